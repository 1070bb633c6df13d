/*
 * Translates between key names and scan codes, both ways, by walking one constant table from the
 * top. No index is built and nothing changes at run time, so a new key needs only a new row. The
 * order of the rows is also the order in which AllKeyNames lists them.
 */
#include "key_names.h"

#include <cstddef>

#include "scan_codes.h"

namespace pc98 {
namespace {

// The name views a string literal, so views handed out from the table stay valid for the whole
// run.
struct NamedKey {
  std::string_view name;
  std::uint8_t scan;
};

// Names here must be in upper case, because a lookup folds only the caller's text. STOP, COPY and
// the modifiers have rows too, although they store no key word. If two rows shared a name or a
// scan code, the lookup by that value would find only the first.
constexpr NamedKey kNames[] = {
    {"ESC", scan::kEsc},
    {"1", scan::kDigit1},
    {"2", scan::kDigit2},
    {"3", scan::kDigit3},
    {"4", scan::kDigit4},
    {"5", scan::kDigit5},
    {"6", scan::kDigit6},
    {"7", scan::kDigit7},
    {"8", scan::kDigit8},
    {"9", scan::kDigit9},
    {"0", scan::kDigit0},
    {"-", scan::kMinus},
    {"^", scan::kCaret},
    {"YEN", scan::kYen},
    {"BS", scan::kBackspace},
    {"TAB", scan::kTab},
    {"Q", scan::kQ},
    {"W", scan::kW},
    {"E", scan::kE},
    {"R", scan::kR},
    {"T", scan::kT},
    {"Y", scan::kY},
    {"U", scan::kU},
    {"I", scan::kI},
    {"O", scan::kO},
    {"P", scan::kP},
    {"@", scan::kAt},
    {"[", scan::kLeftBracket},
    {"RETURN", scan::kReturn},
    {"A", scan::kA},
    {"S", scan::kS},
    {"D", scan::kD},
    {"F", scan::kF},
    {"G", scan::kG},
    {"H", scan::kH},
    {"J", scan::kJ},
    {"K", scan::kK},
    {"L", scan::kL},
    {";", scan::kSemicolon},
    {":", scan::kColon},
    {"]", scan::kRightBracket},
    {"Z", scan::kZ},
    {"X", scan::kX},
    {"C", scan::kC},
    {"V", scan::kV},
    {"B", scan::kB},
    {"N", scan::kN},
    {"M", scan::kM},
    {",", scan::kComma},
    {".", scan::kPeriod},
    {"/", scan::kSlash},
    {"_", scan::kUnderscore},
    {"SPACE", scan::kSpace},
    {"XFER", scan::kXfer},
    {"ROLLUP", scan::kRollUp},
    {"ROLLDOWN", scan::kRollDown},
    {"INS", scan::kIns},
    {"DEL", scan::kDel},
    {"UP", scan::kUp},
    {"LEFT", scan::kLeft},
    {"RIGHT", scan::kRight},
    {"DOWN", scan::kDown},
    {"HOMECLR", scan::kHomeClr},
    {"HELP", scan::kHelp},
    {"KP-", scan::kKeypadMinus},
    {"KP/", scan::kKeypadSlash},
    {"KP7", scan::kKeypad7},
    {"KP8", scan::kKeypad8},
    {"KP9", scan::kKeypad9},
    {"KP*", scan::kKeypadAsterisk},
    {"KP4", scan::kKeypad4},
    {"KP5", scan::kKeypad5},
    {"KP6", scan::kKeypad6},
    {"KP+", scan::kKeypadPlus},
    {"KP1", scan::kKeypad1},
    {"KP2", scan::kKeypad2},
    {"KP3", scan::kKeypad3},
    {"KP=", scan::kKeypadEquals},
    {"KP0", scan::kKeypad0},
    {"KP,", scan::kKeypadComma},
    {"KP.", scan::kKeypadPeriod},
    {"NFER", scan::kNfer},
    {"VF1", scan::kVf1},
    {"VF2", scan::kVf2},
    {"VF3", scan::kVf3},
    {"VF4", scan::kVf4},
    {"VF5", scan::kVf5},
    {"STOP", scan::kStop},
    {"COPY", scan::kCopy},
    {"F1", scan::kF1},
    {"F2", scan::kF2},
    {"F3", scan::kF3},
    {"F4", scan::kF4},
    {"F5", scan::kF5},
    {"F6", scan::kF6},
    {"F7", scan::kF7},
    {"F8", scan::kF8},
    {"F9", scan::kF9},
    {"F10", scan::kF10},
    {"SHIFT", scan::kShift},
    {"CAPS", scan::kCaps},
    {"KANA", scan::kKana},
    {"GRPH", scan::kGrph},
    {"CTRL", scan::kCtrl},
};

// Folds ASCII a to z only, whatever the locale; digits, punctuation and other bytes pass through
// unchanged.
constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the first argument is folded, so the second must already be in upper case: "kp5" matches
// "KP5", but swapped they would differ.
bool SameIgnoringCase(std::string_view a, std::string_view upper) {
  // Equal lengths keep the index within both views and stop "F1" from matching "F10".
  if (a.size() != upper.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != upper[i]) return false;
  }
  return true;
}

}  // namespace

// The whole name must match: spaces are not trimmed, and an empty name finds nothing.
std::optional<std::uint8_t> ScanCodeFromName(std::string_view name) {
  for (const NamedKey& key : kNames) {
    if (SameIgnoringCase(name, key.name)) return key.scan;
  }
  return std::nullopt;
}

std::vector<std::string_view> AllKeyNames() {
  std::vector<std::string_view> names;
  for (const NamedKey& key : kNames) names.push_back(key.name);
  return names;
}

// The result can be passed back to ScanCodeFromName to get the same code.
std::string_view KeyName(std::uint8_t scan_code) {
  for (const NamedKey& key : kNames) {
    if (key.scan == scan_code) return key.name;
  }
  return {};
}

}  // namespace pc98
