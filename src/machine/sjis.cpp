#include "sjis.h"

#include <cstdint>
#include <optional>

#include "private/sjis_table.h"

namespace pc98 {

namespace {

// The character starting at text[at] and the bytes it takes; nothing when
// the bytes there are no well-formed UTF-8 character of the BMP or above.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  length = 1;
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t code = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0)
    extra = 1, code = lead & 0x1F, smallest = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    extra = 2, code = lead & 0x0F, smallest = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    extra = 3, code = lead & 0x07, smallest = 0x10000;
  else
    return std::nullopt;
  if (text.size() - at <= static_cast<std::size_t>(extra)) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const unsigned next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = code << 6 | (next & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  length = static_cast<std::size_t>(extra) + 1;
  return code;
}

// The Shift-JIS code of a character beyond ASCII: one byte, or lead << 8 |
// trail; nothing when it has none.
std::optional<std::uint16_t> SjisFor(char32_t code) {
  if (code > 0xFFFF) return std::nullopt;
  // Pairs of (character, code): a binary search over the characters.
  const std::uint16_t* table = sjis_table::kUnicodeToSjis;
  int low = 0;
  int high = sjis_table::kCount;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (table[2 * middle] < code) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == sjis_table::kCount || table[2 * low] != code) return std::nullopt;
  return table[2 * low + 1];
}

}  // namespace

std::string Utf8ToSjis(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t length = 1;
    const std::optional<char32_t> code = DecodeUtf8(utf8, at, length);
    const std::optional<std::uint16_t> sjis = !code ? std::nullopt
                                              : *code < 0x80
                                                  ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*code))
                                                  : SjisFor(*code);
    if (!sjis) {
      // One undecodable character: its first byte and the continuation
      // bytes after it become one "?".
      out += '?';
      do ++at;
      while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80);
      continue;
    }
    if (*sjis > 0xFF) out += static_cast<char>(*sjis >> 8);
    out += static_cast<char>(*sjis & 0xFF);
    at += length;
  }
  return out;
}

}  // namespace pc98
