/*
 * Turns SDL scancodes into PC-9801 scan codes and window commands, and writes the key table as
 * text. One binding table feeds both the lookup used for key events and that text, so the two
 * agree. Presses and releases pass through a count of holders for each PC-9801 key, so several PC
 * keys on one PC-9801 key act as one. The laptop keypad is a swap from scancode to scancode, whose
 * result goes through the same lookup as a real keypad key.
 */
#include "window/key_map.h"

#include <SDL_keyboard.h>

#include <array>
#include <utility>

#include "machine/key_names.h"
#include "machine/keyboard.h"
#include "machine/scan_codes.h"

namespace host {
namespace {

// The main block follows the JIS layout key for key, which puts each
// PC-9801 key on the PC key in its place; the few keys a US or ISO board
// lacks (YEN, the RO key "_") get a spare key. The keypad is the PC-9801
// keypad: its seventeen keys are the PC keypad's seventeen, the two the PC
// lacks ("=", ",") on Enter (the "=" place, right of 3) and Num Lock.
// Modifiers and editing keys go by their meaning.
constexpr KeyBinding kBindings[] = {
    {SDL_SCANCODE_ESCAPE, pc98::scan::kEsc, "Esc"},
    {SDL_SCANCODE_1, pc98::scan::kDigit1, "1"},
    {SDL_SCANCODE_2, pc98::scan::kDigit2, "2"},
    {SDL_SCANCODE_3, pc98::scan::kDigit3, "3"},
    {SDL_SCANCODE_4, pc98::scan::kDigit4, "4"},
    {SDL_SCANCODE_5, pc98::scan::kDigit5, "5"},
    {SDL_SCANCODE_6, pc98::scan::kDigit6, "6"},
    {SDL_SCANCODE_7, pc98::scan::kDigit7, "7"},
    {SDL_SCANCODE_8, pc98::scan::kDigit8, "8"},
    {SDL_SCANCODE_9, pc98::scan::kDigit9, "9"},
    {SDL_SCANCODE_0, pc98::scan::kDigit0, "0"},
    {SDL_SCANCODE_MINUS, pc98::scan::kMinus, "-"},
    {SDL_SCANCODE_EQUALS, pc98::scan::kCaret, "= (JIS ^)"},
    {SDL_SCANCODE_INTERNATIONAL3, pc98::scan::kYen, "JIS Yen"},
    {SDL_SCANCODE_GRAVE, pc98::scan::kYen, "` (left of 1)"},
    {SDL_SCANCODE_BACKSPACE, pc98::scan::kBackspace, "Backspace"},
    {SDL_SCANCODE_TAB, pc98::scan::kTab, "Tab"},
    {SDL_SCANCODE_Q, pc98::scan::kQ, "Q"},
    {SDL_SCANCODE_W, pc98::scan::kW, "W"},
    {SDL_SCANCODE_E, pc98::scan::kE, "E"},
    {SDL_SCANCODE_R, pc98::scan::kR, "R"},
    {SDL_SCANCODE_T, pc98::scan::kT, "T"},
    {SDL_SCANCODE_Y, pc98::scan::kY, "Y"},
    {SDL_SCANCODE_U, pc98::scan::kU, "U"},
    {SDL_SCANCODE_I, pc98::scan::kI, "I"},
    {SDL_SCANCODE_O, pc98::scan::kO, "O"},
    {SDL_SCANCODE_P, pc98::scan::kP, "P"},
    {SDL_SCANCODE_LEFTBRACKET, pc98::scan::kAt, "[ (JIS @)"},
    {SDL_SCANCODE_RIGHTBRACKET, pc98::scan::kLeftBracket, "] (JIS [)"},
    {SDL_SCANCODE_RETURN, pc98::scan::kReturn, "Enter"},
    {SDL_SCANCODE_A, pc98::scan::kA, "A"},
    {SDL_SCANCODE_S, pc98::scan::kS, "S"},
    {SDL_SCANCODE_D, pc98::scan::kD, "D"},
    {SDL_SCANCODE_F, pc98::scan::kF, "F"},
    {SDL_SCANCODE_G, pc98::scan::kG, "G"},
    {SDL_SCANCODE_H, pc98::scan::kH, "H"},
    {SDL_SCANCODE_J, pc98::scan::kJ, "J"},
    {SDL_SCANCODE_K, pc98::scan::kK, "K"},
    {SDL_SCANCODE_L, pc98::scan::kL, "L"},
    {SDL_SCANCODE_SEMICOLON, pc98::scan::kSemicolon, ";"},
    {SDL_SCANCODE_APOSTROPHE, pc98::scan::kColon, "' (JIS :)"},
    {SDL_SCANCODE_BACKSLASH, pc98::scan::kRightBracket, "\\ (JIS ])"},
    {SDL_SCANCODE_NONUSHASH, pc98::scan::kRightBracket, "ISO # (left of Enter)"},
    {SDL_SCANCODE_Z, pc98::scan::kZ, "Z"},
    {SDL_SCANCODE_X, pc98::scan::kX, "X"},
    {SDL_SCANCODE_C, pc98::scan::kC, "C"},
    {SDL_SCANCODE_V, pc98::scan::kV, "V"},
    {SDL_SCANCODE_B, pc98::scan::kB, "B"},
    {SDL_SCANCODE_N, pc98::scan::kN, "N"},
    {SDL_SCANCODE_M, pc98::scan::kM, "M"},
    {SDL_SCANCODE_COMMA, pc98::scan::kComma, ","},
    {SDL_SCANCODE_PERIOD, pc98::scan::kPeriod, "."},
    {SDL_SCANCODE_SLASH, pc98::scan::kSlash, "/"},
    {SDL_SCANCODE_INTERNATIONAL1, pc98::scan::kUnderscore, "JIS Ro"},
    {SDL_SCANCODE_NONUSBACKSLASH, pc98::scan::kUnderscore, "ISO \\ (left of Z)"},
    {SDL_SCANCODE_APPLICATION, pc98::scan::kUnderscore, "Menu"},
    {SDL_SCANCODE_SPACE, pc98::scan::kSpace, "Space"},
    {SDL_SCANCODE_INTERNATIONAL4, pc98::scan::kXfer, "JIS Henkan"},
    {SDL_SCANCODE_PAGEDOWN, pc98::scan::kRollUp, "Page Down"},
    {SDL_SCANCODE_PAGEUP, pc98::scan::kRollDown, "Page Up"},
    {SDL_SCANCODE_INSERT, pc98::scan::kIns, "Insert"},
    {SDL_SCANCODE_DELETE, pc98::scan::kDel, "Delete"},
    {SDL_SCANCODE_UP, pc98::scan::kUp, "Up"},
    {SDL_SCANCODE_LEFT, pc98::scan::kLeft, "Left"},
    {SDL_SCANCODE_RIGHT, pc98::scan::kRight, "Right"},
    {SDL_SCANCODE_DOWN, pc98::scan::kDown, "Down"},
    {SDL_SCANCODE_HOME, pc98::scan::kHomeClr, "Home"},
    {SDL_SCANCODE_END, pc98::scan::kHelp, "End"},
    {SDL_SCANCODE_KP_MINUS, pc98::scan::kKeypadMinus, "Keypad -"},
    {SDL_SCANCODE_KP_DIVIDE, pc98::scan::kKeypadSlash, "Keypad /"},
    {SDL_SCANCODE_KP_7, pc98::scan::kKeypad7, "Keypad 7"},
    {SDL_SCANCODE_KP_8, pc98::scan::kKeypad8, "Keypad 8"},
    {SDL_SCANCODE_KP_9, pc98::scan::kKeypad9, "Keypad 9"},
    {SDL_SCANCODE_KP_MULTIPLY, pc98::scan::kKeypadAsterisk, "Keypad *"},
    {SDL_SCANCODE_KP_4, pc98::scan::kKeypad4, "Keypad 4"},
    {SDL_SCANCODE_KP_5, pc98::scan::kKeypad5, "Keypad 5"},
    {SDL_SCANCODE_KP_6, pc98::scan::kKeypad6, "Keypad 6"},
    {SDL_SCANCODE_KP_PLUS, pc98::scan::kKeypadPlus, "Keypad +"},
    {SDL_SCANCODE_KP_1, pc98::scan::kKeypad1, "Keypad 1"},
    {SDL_SCANCODE_KP_2, pc98::scan::kKeypad2, "Keypad 2"},
    {SDL_SCANCODE_KP_3, pc98::scan::kKeypad3, "Keypad 3"},
    {SDL_SCANCODE_KP_ENTER, pc98::scan::kKeypadEquals, "Keypad Enter"},
    {SDL_SCANCODE_KP_EQUALS, pc98::scan::kKeypadEquals, "Keypad ="},
    {SDL_SCANCODE_KP_0, pc98::scan::kKeypad0, "Keypad 0"},
    {SDL_SCANCODE_NUMLOCKCLEAR, pc98::scan::kKeypadComma, "Num Lock"},
    {SDL_SCANCODE_KP_COMMA, pc98::scan::kKeypadComma, "Keypad ,"},
    {SDL_SCANCODE_KP_PERIOD, pc98::scan::kKeypadPeriod, "Keypad ."},
    {SDL_SCANCODE_INTERNATIONAL5, pc98::scan::kNfer, "JIS Muhenkan"},
    {SDL_SCANCODE_PAUSE, pc98::scan::kStop, "Pause"},
    {SDL_SCANCODE_PRINTSCREEN, pc98::scan::kCopy, "Print Screen"},
    {SDL_SCANCODE_F1, pc98::scan::kF1, "F1"},
    {SDL_SCANCODE_F2, pc98::scan::kF2, "F2"},
    {SDL_SCANCODE_F3, pc98::scan::kF3, "F3"},
    {SDL_SCANCODE_F4, pc98::scan::kF4, "F4"},
    {SDL_SCANCODE_F5, pc98::scan::kF5, "F5"},
    {SDL_SCANCODE_F6, pc98::scan::kF6, "F6"},
    {SDL_SCANCODE_F7, pc98::scan::kF7, "F7"},
    {SDL_SCANCODE_F8, pc98::scan::kF8, "F8"},
    {SDL_SCANCODE_F9, pc98::scan::kF9, "F9"},
    {SDL_SCANCODE_F10, pc98::scan::kF10, "F10"},
    {SDL_SCANCODE_LSHIFT, pc98::scan::kShift, "Left Shift"},
    {SDL_SCANCODE_RSHIFT, pc98::scan::kShift, "Right Shift"},
    {SDL_SCANCODE_CAPSLOCK, pc98::scan::kCaps, "Caps Lock"},
    {SDL_SCANCODE_RALT, pc98::scan::kKana, "Right Alt (AltGr)"},
    {SDL_SCANCODE_INTERNATIONAL2, pc98::scan::kKana, "JIS Katakana/Hiragana"},
    {SDL_SCANCODE_LALT, pc98::scan::kGrph, "Left Alt"},
    {SDL_SCANCODE_LCTRL, pc98::scan::kCtrl, "Left Ctrl"},
    {SDL_SCANCODE_RCTRL, pc98::scan::kCtrl, "Right Ctrl"},
};

// Neither this key nor F12 has a row in kBindings, so Pc98KeyFor gives nothing for them and
// HeldKeys never passes them to the machine.
constexpr SDL_Scancode kFullscreenKey = SDL_SCANCODE_F11;

// The laptop keypad: main-row key, keypad key.
constexpr std::pair<SDL_Scancode, SDL_Scancode> kKeypadKeys[] = {
    {SDL_SCANCODE_1, SDL_SCANCODE_KP_1},
    {SDL_SCANCODE_2, SDL_SCANCODE_KP_2},
    {SDL_SCANCODE_3, SDL_SCANCODE_KP_3},
    {SDL_SCANCODE_4, SDL_SCANCODE_KP_4},
    {SDL_SCANCODE_5, SDL_SCANCODE_KP_5},
    {SDL_SCANCODE_6, SDL_SCANCODE_KP_6},
    {SDL_SCANCODE_7, SDL_SCANCODE_KP_7},
    {SDL_SCANCODE_8, SDL_SCANCODE_KP_8},
    {SDL_SCANCODE_9, SDL_SCANCODE_KP_9},
    {SDL_SCANCODE_0, SDL_SCANCODE_KP_0},
    {SDL_SCANCODE_MINUS, SDL_SCANCODE_KP_MINUS},
    {SDL_SCANCODE_EQUALS, SDL_SCANCODE_KP_EQUALS},
    {SDL_SCANCODE_SLASH, SDL_SCANCODE_KP_DIVIDE},
    {SDL_SCANCODE_COMMA, SDL_SCANCODE_KP_COMMA},
    {SDL_SCANCODE_PERIOD, SDL_SCANCODE_KP_PERIOD},
    {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_KP_PLUS},
    {SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_KP_MULTIPLY},
};
constexpr SDL_Scancode kScreenshotKey = SDL_SCANCODE_F12;

// A scancode-indexed lookup, built at compile time; 0xFF marks no key.
constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> BuildLookup() {
  std::array<std::uint8_t, SDL_NUM_SCANCODES> lookup{};
  // The array starts as zeros, which Pc98KeyFor would take for scan code 0 on each unbound key, so
  // the mark has to be filled in before the bindings.
  for (auto& entry : lookup) entry = 0xFF;
  // Several PC keys may share a scan code, but a PC key listed twice would keep only its last row
  // here, while KeyTableText would still go through both.
  for (const KeyBinding& binding : kBindings) lookup[binding.host] = binding.scan_code;
  return lookup;
}
// Because this is a compile-time constant, a binding whose scancode lies outside the array stops
// the build instead of writing past the end.
constexpr auto kLookup = BuildLookup();

// Pads on the right to a column width. "PC-9801" at width 10 gets three spaces; text of ten
// characters or more is neither cut nor followed by a space, so it would touch the next column.
void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  // The sizes are unsigned: without the test, a longer text would make the difference wrap round
  // to a huge count.
  if (text.size() < width) out.append(width - text.size(), ' ');
}

}  // namespace

std::span<const KeyBinding> KeyBindings() { return kBindings; }

std::optional<std::uint8_t> Pc98KeyFor(SDL_Scancode host) {
  // The range test must come before the array is read. HeldKeys leans on it too, since it uses a
  // scancode as an index only after a key was found here.
  if (host < 0 || host >= SDL_NUM_SCANCODES || kLookup[host] == 0xFF) return std::nullopt;
  return kLookup[host];
}

WindowKey WindowKeyFor(SDL_Scancode host, std::uint16_t modifiers) {
  if (host == kFullscreenKey) {
    // Both modifiers are tested before either alone; otherwise CTRL+SHIFT+F11 would be taken for
    // SHIFT+F11 and open the help. KMOD_CTRL and KMOD_SHIFT each cover the left and the right key,
    // so left Ctrl with right Shift also gives undo.
    if ((modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_SHIFT) != 0) return WindowKey::kUndo;
    if ((modifiers & KMOD_SHIFT) != 0) return WindowKey::kKeyHelp;
    if ((modifiers & KMOD_CTRL) != 0) return WindowKey::kKeypadDigits;
    return WindowKey::kFullscreen;
  }
  if (host == kScreenshotKey) {
    if ((modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_SHIFT) != 0) return WindowKey::kRedo;
    // SHIFT alone makes no difference here: SHIFT+F12 comes back as kScreenshot just as plain F12
    // does, so a caller that treats it otherwise has to look at the modifiers itself.
    return (modifiers & KMOD_CTRL) != 0 ? WindowKey::kSound : WindowKey::kScreenshot;
  }
  return WindowKey::kNone;
}

// The result is again an SDL scancode: ";" becomes SDL_SCANCODE_KP_PLUS, which Pc98KeyFor then
// turns into kKeypadPlus. A key's press and release must reach HeldKeys as the same scancode, even
// when the keypad switch changes in between; a release under the other one is ignored and the
// PC-9801 key stays down.
SDL_Scancode KeypadKeyFor(SDL_Scancode host) {
  for (const auto& [main_row, keypad] : kKeypadKeys) {
    if (main_row == host) return keypad;
  }
  // Real keypad keys, letters and other keys outside the table come back unchanged.
  return host;
}

// Goes through the bindings twice with the same comparison: the first pass lists the keys whose
// label equals the PC-9801 name, the second gives the others a table, so each binding appears
// exactly once.
std::string KeyTableText() {
  constexpr std::size_t kNameWidth = 10;
  std::string out = "PC-9801 keys on a PC keyboard, by position (Num Lock and Caps Lock states do not matter).\n";
  out += "On the PC key of the same name:";
  for (const KeyBinding& binding : kBindings) {
    if (binding.host_label == pc98::KeyName(binding.scan_code)) {
      out += ' ';
      out += binding.host_label;
    }
  }
  out += "\n\n";
  AppendPadded(out, "PC-9801", kNameWidth);
  out += "PC keyboard\n";
  const KeyBinding* previous = nullptr;
  for (const KeyBinding& binding : kBindings) {
    if (binding.host_label == pc98::KeyName(binding.scan_code)) continue;
    // Only the last printed row is compared, so bindings that share a scan code must stay next to
    // each other in kBindings or the key gets a second line. The two kYen rows, for example, end
    // up on one line as "JIS Yen, ` (left of 1)".
    if (previous != nullptr && previous->scan_code == binding.scan_code) {
      out += ", ";
    } else {
      // The line break goes before each new row except the first, so the last row is left open;
      // the text after the loop starts with two breaks, one to end that row and one for a blank
      // line.
      if (previous != nullptr) out += '\n';
      AppendPadded(out, pc98::KeyName(binding.scan_code), kNameWidth);
    }
    out += binding.host_label;
    // Set only for printed rows, so a binding skipped above does not split a group.
    previous = &binding;
  }
  out +=
      "\n\nWindow    F11 fullscreen on and off, F12 screenshot (PNG of the screen in the current folder),\n"
      "          SHIFT+F12 with --colours 16: the analog palette as .gpl beside the pattern files (for --palette)\n"
      "          CTRL+F12 look for a sound device again (without one a beep flashes the lamp strip)\n"
      "          SHIFT+F11 key help over the picture for the screen in use (any key closes it; the\n"
      "          program sees none of those keys)\n"
      "          CTRL+F11 laptop keypad on and off (also --keypad-digits): the main-row 0-9 - = / , . ; '\n"
      "          (JIS + : for ; ') act as the keypad keys 0-9 - = / , . + *; the KEYPAD lamp shows it\n"
      "          CTRL+SHIFT+F11 undo, CTRL+SHIFT+F12 redo (in the editor at rest; also the UNDO and REDO marks\n"
      "          of the lamp strip, which count the steps)\n"
      "Mouse     in the editor: left click or drag paints with the colour, right paints colour 0, a click\n"
      "          on a slot's picture selects it; the keys the editor knows do it, a real key stops them\n";
  return out;
}

// Returns true only when the PC-9801 key itself goes down. Left Shift takes the count for kShift
// from 0 to 1 and presses it; right Shift then takes it to 2 and returns false. Releasing one
// brings it back to 1 with no effect, and releasing the other reaches 0 and lets the key go.
bool HeldKeys::Down(SDL_Scancode host, pc98::Keyboard& keyboard, std::uint64_t now) {
  const auto scan_code = Pc98KeyFor(host);
  // Key repeat sends further downs for a key already held; counting them would leave holders that
  // no key-up takes away.
  if (!scan_code || host_down_[host]) return false;
  // Marked even when another PC key already holds the PC-9801 key, since Up has to find it to
  // lower the count.
  host_down_[host] = true;
  if (holders_[*scan_code]++ != 0) return false;
  keyboard.Press(*scan_code, now);
  return true;
}

bool HeldKeys::Up(SDL_Scancode host, pc98::Keyboard& keyboard, std::uint64_t now) {
  const auto scan_code = Pc98KeyFor(host);
  // A key-up without a counted press, such as one arriving after ReleaseAll, must not lower the
  // count, or it would take away another key's hold.
  if (!scan_code || !host_down_[host]) return false;
  host_down_[host] = false;
  if (--holders_[*scan_code] != 0) return false;
  keyboard.Release(*scan_code, now);
  return true;
}

void HeldKeys::ReleaseAll(pc98::Keyboard& keyboard, std::uint64_t now) {
  // Both arrays are cleared together, because each count equals the number of marked PC keys bound
  // to that scan code. A count left at 1 would make the next press raise it to 2 and never reach
  // the keyboard.
  host_down_.fill(false);
  holders_.fill(0);
  keyboard.ReleaseAll(now);
}

}  // namespace host
