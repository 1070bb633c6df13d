/*
 * Builds the quoted text by walking the bytes from the front. Quoted asks Utf8SequenceLength how
 * many bytes the next character takes, copies or escapes them, and removes them before asking
 * again. A byte that starts no valid sequence is escaped alone, so decoding resumes at the very
 * next byte.
 */
#include "run/quoted.h"

#include <cstdint>
#include <cstdio>

namespace host {

std::size_t Utf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  std::uint32_t least = 0;
  // C0 and C1 could only start overlong forms, and F5 upwards only codes past U+10FFFF, so they
  // end in the 0 below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  // E0 80 AF passes the byte checks but decodes to 0x2F, below the 0x800 that three bytes must
  // reach, so it is refused.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

namespace {

void AppendByteEscape(std::string& out, std::uint8_t byte) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
  out += buffer;
}

void AppendAscii(std::string& out, char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\n':
      out += "\\n";
      return;
    default:
      break;
  }
  const auto byte = static_cast<std::uint8_t>(c);
  if (byte < 0x20 || byte == 0x7F) {
    AppendByteEscape(out, byte);
  } else {
    out += c;
  }
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  std::size_t characters = 0;
  while (!text.empty() && characters < kQuotedCharacters) {
    const std::size_t length = Utf8SequenceLength(text);
    const auto lead = static_cast<std::uint8_t>(text[0]);
    // U+0080 to U+009F (C2 80 to C2 9F) are controls too.
    const bool c1_control = length == 2 && lead == 0xC2 && static_cast<std::uint8_t>(text[1]) < 0xA0;
    if (length == 1) {
      AppendAscii(out, text[0]);
    } else if (length == 0 || c1_control) {
      for (std::size_t i = 0; i < (c1_control ? 2u : 1u); ++i)
        AppendByteEscape(out, static_cast<std::uint8_t>(text[i]));
    } else {
      out.append(text.substr(0, length));
    }
    // A length of 0 must still drop one byte, or the loop would never end.
    text.remove_prefix(length == 0 ? 1 : length);
    ++characters;
  }
  out += '"';
  // Bytes are left here only when the character limit stopped the loop.
  if (!text.empty()) out += "...";
  return out;
}

}  // namespace host
