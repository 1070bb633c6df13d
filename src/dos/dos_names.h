// MS-DOS names as the machine's file system sees them: the 11-byte FCB form
// (8 name bytes, 3 extension bytes, blank-padded, upper case) that searches
// compare, wildcard templates, path splitting, and the mapping between DOS
// names and host file names. Pure logic, no file system access.
//
// DOS names hold ASCII letters, digits, the punctuation MS-DOS allows and the
// half-width katakana A1h-DFh; on the host a katakana byte is the UTF-8 form
// of U+FF61-U+FF9F, everything else is ASCII.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc98 {

using FcbName = std::array<char, 11>;

// Half-width katakana: the Shift-JIS bytes 0xA1-0xDF, U+FF61-U+FF9F.
inline constexpr unsigned char kKatakanaFirst = 0xA1;
inline constexpr unsigned char kKatakanaLast = 0xDF;
inline constexpr unsigned kKatakanaFirstCode = 0xFF61;
inline constexpr unsigned kKatakanaLastCode = 0xFF9F;

enum class Wildcards : bool { kRejected, kAllowed };

// The part of a name handed to DOS: up to the first NUL or blank.
std::string_view DosNameText(std::string_view raw);

bool IsDosNameByte(unsigned char c);
bool HasWildcard(std::string_view name);

// A typed name or pattern (one path component) in FCB form. Letters are
// upper-cased; "*" fills the rest of its field with "?" and what follows it in
// that field is ignored; a field longer than its 8 or 3 places is cut, as
// MS-DOS does. Fails on an empty name, a second ".", a byte that may not
// stand in a name, and on wildcards when they are rejected.
std::optional<FcbName> ParseFcbName(std::string_view component, Wildcards wildcards);

// A host file name in FCB form, only when it is a valid 8.3 name as it
// stands (no cutting, no wildcards): other host names are not seen by DOS.
std::optional<FcbName> FcbFromHostName(std::string_view host_name);

// Each byte of the template equals the name's byte or is "?" (which also
// matches the blank padding).
bool MatchFcb(const FcbName& pattern, const FcbName& name);

// "NAME.EXT" (or "NAME" without an extension), as the search returns it.
std::string DosNameFromFcb(const FcbName& fcb);
// The host file name a new file of this DOS name gets.
std::string HostNameFromFcb(const FcbName& fcb);

// A DOS path split into its drive, whether it starts at the root, and its
// components (separated by "\" or "/"; empty components are dropped).
inline constexpr int kNoSuchDrive = 99;  // a prefix that is not a letter

struct DosPath {
  int drive = -1;  // -1: the default drive
  bool absolute = false;
  std::vector<std::string> components;
};
DosPath SplitDosPath(std::string_view name);

// Applies "." and ".." to the components (".." at the root stays at the
// root). Other components are upper-cased FCB names turned back into text;
// fails when one is not a valid name or holds a wildcard.
std::optional<std::vector<std::string>> NormaliseDirectory(const std::vector<std::string>& components);

}  // namespace pc98
