/*
 * Translates the browser's key names into scan codes and keeps the machine's key matrix in step
 * with the keys held on the page. Several browser keys can share one machine key, so WebHeldKeys
 * works on two levels: code_down_ remembers each browser key by its place in kBindings, and
 * holders_ counts, per scan code, how many of them are down. The matrix is touched only when a
 * count leaves or returns to zero. A key must be released under the same name it was pressed with,
 * so keypad substitution through KeypadCodeFor must not change while keys are held.
 */
#include "web/web_keys.h"

#include "machine/keyboard.h"
#include "machine/scan_codes.h"

namespace host {
namespace {

// One browser key name and the machine key it stands for. Names are unique in the table, while
// scan codes may repeat.
struct CodeBinding {
  std::string_view code;
  std::uint8_t scan_code;
};

// The window's bindings (window/key_map.cpp), by the browser's names of the
// same keys. The ISO key left of Enter reports "Backslash" in browsers.
constexpr CodeBinding kBindings[] = {
    {"Escape", pc98::scan::kEsc},
    {"Digit1", pc98::scan::kDigit1},
    {"Digit2", pc98::scan::kDigit2},
    {"Digit3", pc98::scan::kDigit3},
    {"Digit4", pc98::scan::kDigit4},
    {"Digit5", pc98::scan::kDigit5},
    {"Digit6", pc98::scan::kDigit6},
    {"Digit7", pc98::scan::kDigit7},
    {"Digit8", pc98::scan::kDigit8},
    {"Digit9", pc98::scan::kDigit9},
    {"Digit0", pc98::scan::kDigit0},
    {"Minus", pc98::scan::kMinus},
    {"Equal", pc98::scan::kCaret},
    {"IntlYen", pc98::scan::kYen},
    {"Backquote", pc98::scan::kYen},
    {"Backspace", pc98::scan::kBackspace},
    {"Tab", pc98::scan::kTab},
    {"KeyQ", pc98::scan::kQ},
    {"KeyW", pc98::scan::kW},
    {"KeyE", pc98::scan::kE},
    {"KeyR", pc98::scan::kR},
    {"KeyT", pc98::scan::kT},
    {"KeyY", pc98::scan::kY},
    {"KeyU", pc98::scan::kU},
    {"KeyI", pc98::scan::kI},
    {"KeyO", pc98::scan::kO},
    {"KeyP", pc98::scan::kP},
    {"BracketLeft", pc98::scan::kAt},
    {"BracketRight", pc98::scan::kLeftBracket},
    {"Enter", pc98::scan::kReturn},
    {"KeyA", pc98::scan::kA},
    {"KeyS", pc98::scan::kS},
    {"KeyD", pc98::scan::kD},
    {"KeyF", pc98::scan::kF},
    {"KeyG", pc98::scan::kG},
    {"KeyH", pc98::scan::kH},
    {"KeyJ", pc98::scan::kJ},
    {"KeyK", pc98::scan::kK},
    {"KeyL", pc98::scan::kL},
    {"Semicolon", pc98::scan::kSemicolon},
    {"Quote", pc98::scan::kColon},
    {"Backslash", pc98::scan::kRightBracket},
    {"KeyZ", pc98::scan::kZ},
    {"KeyX", pc98::scan::kX},
    {"KeyC", pc98::scan::kC},
    {"KeyV", pc98::scan::kV},
    {"KeyB", pc98::scan::kB},
    {"KeyN", pc98::scan::kN},
    {"KeyM", pc98::scan::kM},
    {"Comma", pc98::scan::kComma},
    {"Period", pc98::scan::kPeriod},
    {"Slash", pc98::scan::kSlash},
    {"IntlRo", pc98::scan::kUnderscore},
    {"IntlBackslash", pc98::scan::kUnderscore},
    {"ContextMenu", pc98::scan::kUnderscore},
    {"Space", pc98::scan::kSpace},
    {"Convert", pc98::scan::kXfer},
    {"PageDown", pc98::scan::kRollUp},
    {"PageUp", pc98::scan::kRollDown},
    {"Insert", pc98::scan::kIns},
    {"Delete", pc98::scan::kDel},
    {"ArrowUp", pc98::scan::kUp},
    {"ArrowLeft", pc98::scan::kLeft},
    {"ArrowRight", pc98::scan::kRight},
    {"ArrowDown", pc98::scan::kDown},
    {"Home", pc98::scan::kHomeClr},
    {"End", pc98::scan::kHelp},
    {"NumpadSubtract", pc98::scan::kKeypadMinus},
    {"NumpadDivide", pc98::scan::kKeypadSlash},
    {"Numpad7", pc98::scan::kKeypad7},
    {"Numpad8", pc98::scan::kKeypad8},
    {"Numpad9", pc98::scan::kKeypad9},
    {"NumpadMultiply", pc98::scan::kKeypadAsterisk},
    {"Numpad4", pc98::scan::kKeypad4},
    {"Numpad5", pc98::scan::kKeypad5},
    {"Numpad6", pc98::scan::kKeypad6},
    {"NumpadAdd", pc98::scan::kKeypadPlus},
    {"Numpad1", pc98::scan::kKeypad1},
    {"Numpad2", pc98::scan::kKeypad2},
    {"Numpad3", pc98::scan::kKeypad3},
    {"NumpadEnter", pc98::scan::kKeypadEquals},
    {"NumpadEqual", pc98::scan::kKeypadEquals},
    {"Numpad0", pc98::scan::kKeypad0},
    {"NumLock", pc98::scan::kKeypadComma},
    {"NumpadComma", pc98::scan::kKeypadComma},
    {"NumpadDecimal", pc98::scan::kKeypadPeriod},
    {"NonConvert", pc98::scan::kNfer},
    {"Pause", pc98::scan::kStop},
    {"PrintScreen", pc98::scan::kCopy},
    {"F1", pc98::scan::kF1},
    {"F2", pc98::scan::kF2},
    {"F3", pc98::scan::kF3},
    {"F4", pc98::scan::kF4},
    {"F5", pc98::scan::kF5},
    {"F6", pc98::scan::kF6},
    {"F7", pc98::scan::kF7},
    {"F8", pc98::scan::kF8},
    {"F9", pc98::scan::kF9},
    {"F10", pc98::scan::kF10},
    {"ShiftLeft", pc98::scan::kShift},
    {"ShiftRight", pc98::scan::kShift},
    {"CapsLock", pc98::scan::kCaps},
    {"AltRight", pc98::scan::kKana},
    {"KanaMode", pc98::scan::kKana},
    {"AltLeft", pc98::scan::kGrph},
    {"ControlLeft", pc98::scan::kCtrl},
    {"ControlRight", pc98::scan::kCtrl},
};

// The laptop keypad: main-row key, keypad key.
constexpr std::pair<std::string_view, std::string_view> kKeypadCodes[] = {
    {"Digit1", "Numpad1"},       {"Digit2", "Numpad2"},    {"Digit3", "Numpad3"},       {"Digit4", "Numpad4"},
    {"Digit5", "Numpad5"},       {"Digit6", "Numpad6"},    {"Digit7", "Numpad7"},       {"Digit8", "Numpad8"},
    {"Digit9", "Numpad9"},       {"Digit0", "Numpad0"},    {"Minus", "NumpadSubtract"}, {"Equal", "NumpadEqual"},
    {"Slash", "NumpadDivide"},   {"Comma", "NumpadComma"}, {"Period", "NumpadDecimal"}, {"Semicolon", "NumpadAdd"},
    {"Quote", "NumpadMultiply"},
};

// Returns the place in the table rather than the scan code, because code_down_ needs to tell apart
// keys that share a scan code. Names are compared exactly, including case; an unknown name gives
// nullopt.
std::optional<std::size_t> BindingOf(std::string_view code) {
  for (std::size_t i = 0; i < std::size(kBindings); ++i) {
    if (kBindings[i].code == code) return i;
  }
  return std::nullopt;
}

}  // namespace

// Also serves as the test of whether a browser key means anything to the machine: nullopt says it
// does not.
std::optional<std::uint8_t> Pc98KeyForCode(std::string_view code) {
  const auto binding = BindingOf(code);
  if (!binding) return std::nullopt;
  return kBindings[*binding].scan_code;
}

// Names without a keypad partner come back unchanged, so "Digit1" gives "Numpad1" but "KeyA" stays
// "KeyA". In that case the view still points at the caller's text, which must outlive it.
std::string_view KeypadCodeFor(std::string_view code) {
  for (const auto& [main_row, keypad] : kKeypadCodes) {
    if (main_row == code) return keypad;
  }
  return code;
}

// Returns true only when the machine key goes down in the matrix.
bool WebHeldKeys::Down(std::string_view code, pc98::Keyboard& keyboard, std::uint64_t now) {
  const auto binding = BindingOf(code);
  // Browsers repeat the down event while a key is held. Counting repeats would raise the holder
  // count above what a single Up takes back, and the key would stick.
  if (!binding || code_down_[*binding]) return false;
  code_down_[*binding] = true;
  const std::uint8_t key = kBindings[*binding].scan_code;
  // ShiftLeft then ShiftRight takes the count from 0 to 1 to 2; only the first step presses SHIFT.
  if (holders_[key]++ != 0) return false;
  keyboard.Press(key, now);
  return true;
}

bool WebHeldKeys::Up(std::string_view code, pc98::Keyboard& keyboard, std::uint64_t now) {
  const auto binding = BindingOf(code);
  // An Up without a matching Down is ignored, for instance after ReleaseAll. This also keeps the
  // holder count from dropping below zero.
  if (!binding || !code_down_[*binding]) return false;
  code_down_[*binding] = false;
  const std::uint8_t key = kBindings[*binding].scan_code;
  // With both SHIFT keys down, letting go of one leaves the count at 1 and SHIFT stays pressed;
  // the second release brings it to 0.
  if (--holders_[key] != 0) return false;
  keyboard.Release(key, now);
  return true;
}

// Releases each held machine key once, however many browser keys hold it.
void WebHeldKeys::ReleaseAll(pc98::Keyboard& keyboard, std::uint64_t now) {
  for (std::size_t key = 0; key < holders_.size(); ++key) {
    if (holders_[key] != 0) keyboard.Release(static_cast<std::uint8_t>(key), now);
  }
  // Both records are emptied together so that they keep agreeing. A key still under the user's
  // finger now counts as up, and its later Up event does nothing.
  holders_.fill(0);
  code_down_.fill(false);
}

}  // namespace host
