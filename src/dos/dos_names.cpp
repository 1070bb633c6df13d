/*
 * Translates names between typed DOS text, the 11-place FCB form and host UTF-8, with the FCB form
 * in the middle. Typed components and host names both end in ParseFcbName, which checks and fills
 * the two fields; the way back runs from FCB to DOS text and then to UTF-8. SplitDosPath only cuts
 * a path up, so its components stay unchecked until NormaliseDirectory or ParseFcbName sees them.
 * No state is kept between calls, and a name that cannot be converted gives an empty result.
 */
#include "dos_names.h"

namespace pc98 {

namespace {

constexpr std::string_view kDosPunctuation = "!#$%&'()-@^_`{}~";

bool IsKatakana(unsigned char c) { return c >= kKatakanaFirst && c <= kKatakanaLast; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Fills one field (8 or 3 places) from text; false on a bad byte.
bool FillField(std::string_view text, char* field, std::size_t places, Wildcards wildcards) {
  std::size_t at = 0;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '*' || c == '?') {
      if (wildcards == Wildcards::kRejected) return false;
      // Returning at once also skips the byte check for the rest of the field: "A*+" gives A and
      // seven "?".
      if (c == '*') {
        while (at < places) field[at++] = '?';
        return true;
      }
    } else if (!IsDosNameByte(c)) {
      return false;
    }
    // Bytes past the end of the field are dropped but have still been checked: "ABCDEFGHI" is cut
    // to ABCDEFGH, while "ABCDEFGH+" fails.
    if (at < places) field[at++] = Upper(ch);
  }
  return true;
}

// Host UTF-8 to DOS bytes: ASCII stays, U+FF61-U+FF9F become A1h-DFh.
std::optional<std::string> HostToDosBytes(std::string_view host_name) {
  std::string out;
  for (std::size_t i = 0; i < host_name.size(); ++i) {
    const auto c = static_cast<unsigned char>(host_name[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (i + 2 >= host_name.size() || c != 0xEF) return std::nullopt;
    const auto b1 = static_cast<unsigned char>(host_name[i + 1]);
    const auto b2 = static_cast<unsigned char>(host_name[i + 2]);
    // Rebuilds the code point from the three bytes: EF BD B1 gives F40h, 31h and F000h, together
    // U+FF71, which is stored as A1h + 10h = B1h.
    const unsigned code = ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu) | 0xF000u;
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80 || code < 0xFF61 || code > 0xFF9F) return std::nullopt;
    out.push_back(static_cast<char>(kKatakanaFirst + (code - kKatakanaFirstCode)));
    i += 2;
  }
  return out;
}

}  // namespace

std::string_view DosNameText(std::string_view raw) {
  // The length 2 is needed because the set starts with a NUL, which would otherwise end the
  // literal and leave the set empty.
  const auto end = raw.find_first_of(std::string_view("\0 ", 2));
  return end == std::string_view::npos ? raw : raw.substr(0, end);
}

bool IsDosNameByte(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (IsKatakana(c)) return true;
  return c != 0 && kDosPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

std::optional<FcbName> ParseFcbName(std::string_view component, Wildcards wildcards) {
  if (component.empty()) return std::nullopt;
  const auto dot = component.find('.');
  const std::string_view base = component.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
  // "NAME." passes with a blank extension, while ".EXT" and "A.B.C" fail here.
  if (base.empty() || extension.find('.') != std::string_view::npos) return std::nullopt;
  FcbName fcb;
  fcb.fill(' ');
  if (!FillField(base, fcb.data(), 8, wildcards)) return std::nullopt;
  if (!FillField(extension, fcb.data() + 8, 3, wildcards)) return std::nullopt;
  return fcb;
}

std::optional<FcbName> FcbFromHostName(std::string_view host_name) {
  const auto bytes = HostToDosBytes(host_name);
  if (!bytes) return std::nullopt;
  const std::string_view name = *bytes;
  const auto dot = name.find('.');
  const std::size_t base_length = dot == std::string_view::npos ? name.size() : dot;
  const std::size_t extension_length = dot == std::string_view::npos ? 0 : name.size() - dot - 1;
  // Lengths are counted in DOS bytes, so a katakana character takes one place and not its three
  // UTF-8 bytes.
  if (base_length == 0 || base_length > 8 || extension_length > 3) return std::nullopt;
  // ParseFcbName would accept "NAME." and give it the same FCB form as "NAME", so it is refused
  // here.
  if (dot != std::string_view::npos && extension_length == 0) return std::nullopt;
  return ParseFcbName(name, Wildcards::kRejected);
}

bool MatchFcb(const FcbName& pattern, const FcbName& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

std::string DosNameFromFcb(const FcbName& fcb) {
  std::string out;
  for (int i = 0; i < 8 && fcb[i] != ' '; ++i) out.push_back(fcb[i]);
  if (fcb[8] != ' ') {
    out.push_back('.');
    for (int i = 8; i < 11 && fcb[i] != ' '; ++i) out.push_back(fcb[i]);
  }
  return out;
}

std::string HostNameFromFcb(const FcbName& fcb) {
  std::string out;
  for (const char ch : DosNameFromFcb(fcb)) {
    const auto c = static_cast<unsigned char>(ch);
    if (!IsKatakana(c)) {
      out.push_back(ch);
      continue;
    }
    const unsigned code = kKatakanaFirstCode + (c - kKatakanaFirst);
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return out;
}

DosPath SplitDosPath(std::string_view name) {
  DosPath path;
  if (name.size() >= 2 && name[1] == ':') {
    const char letter = Upper(name[0]);
    path.drive = (letter >= 'A' && letter <= 'Z') ? letter - 'A' : kNoSuchDrive;
    name.remove_prefix(2);
  }
  // Looked at after the drive prefix is gone, so "A:\X" is absolute and "A:X" is relative.
  path.absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  while (!name.empty()) {
    const auto end = name.find_first_of("\\/");
    const std::string_view part = name.substr(0, end);
    if (!part.empty()) path.components.emplace_back(part);
    if (end == std::string_view::npos) break;
    name.remove_prefix(end + 1);
  }
  return path;
}

std::optional<std::vector<std::string>> NormaliseDirectory(const std::vector<std::string>& components) {
  std::vector<std::string> out;
  for (const std::string& part : components) {
    if (part == ".") continue;
    if (part == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    const auto fcb = ParseFcbName(part, Wildcards::kRejected);
    if (!fcb) return std::nullopt;
    // Going through the FCB form gives one spelling per folder: "longdirname" becomes "LONGDIRN".
    out.push_back(DosNameFromFcb(*fcb));
  }
  return out;
}

}  // namespace pc98
