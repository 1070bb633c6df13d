/*
 * Translates SDL scancodes, which name key positions, into PC-9801 key codes, and tracks which
 * keys are held. One table, kBindings, feeds both the lookup and the printed key help, so a change
 * there reaches both. Keys for the window itself and the laptop keypad substitution work on host
 * scancodes, apart from that table. HeldKeys sits on top of the lookup and turns host presses and
 * releases into single ones on the emulated keyboard, even where several host keys share one code.
 */
#include "host/sdl/key_map.h"

#include <SDL_keyboard.h>

#include <array>
#include <utility>

#include "platform/key_names.h"
#include "platform/keyboard.h"

namespace host {
namespace {

// The main block follows the JIS layout key for key, which puts each
// PC-9801 key on the PC key in its place; the few keys a US or ISO board
// lacks (YEN, the RO key "_") get a spare key. The keypad is the PC-9801
// keypad: its seventeen keys are the PC keypad's seventeen, the two the PC
// lacks ("=", ",") on Enter (the "=" place, right of 3) and Num Lock.
// Modifiers and editing keys go by their meaning.
constexpr KeyBinding kBindings[] = {
    {SDL_SCANCODE_ESCAPE, 0x00, "Esc"},
    {SDL_SCANCODE_1, 0x01, "1"},
    {SDL_SCANCODE_2, 0x02, "2"},
    {SDL_SCANCODE_3, 0x03, "3"},
    {SDL_SCANCODE_4, 0x04, "4"},
    {SDL_SCANCODE_5, 0x05, "5"},
    {SDL_SCANCODE_6, 0x06, "6"},
    {SDL_SCANCODE_7, 0x07, "7"},
    {SDL_SCANCODE_8, 0x08, "8"},
    {SDL_SCANCODE_9, 0x09, "9"},
    {SDL_SCANCODE_0, 0x0A, "0"},
    {SDL_SCANCODE_MINUS, 0x0B, "-"},
    {SDL_SCANCODE_EQUALS, 0x0C, "= (JIS ^)"},
    {SDL_SCANCODE_INTERNATIONAL3, 0x0D, "JIS Yen"},
    {SDL_SCANCODE_GRAVE, 0x0D, "` (left of 1)"},
    {SDL_SCANCODE_BACKSPACE, 0x0E, "Backspace"},
    {SDL_SCANCODE_TAB, 0x0F, "Tab"},
    {SDL_SCANCODE_Q, 0x10, "Q"},
    {SDL_SCANCODE_W, 0x11, "W"},
    {SDL_SCANCODE_E, 0x12, "E"},
    {SDL_SCANCODE_R, 0x13, "R"},
    {SDL_SCANCODE_T, 0x14, "T"},
    {SDL_SCANCODE_Y, 0x15, "Y"},
    {SDL_SCANCODE_U, 0x16, "U"},
    {SDL_SCANCODE_I, 0x17, "I"},
    {SDL_SCANCODE_O, 0x18, "O"},
    {SDL_SCANCODE_P, 0x19, "P"},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, "[ (JIS @)"},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, "] (JIS [)"},
    {SDL_SCANCODE_RETURN, 0x1C, "Enter"},
    {SDL_SCANCODE_A, 0x1D, "A"},
    {SDL_SCANCODE_S, 0x1E, "S"},
    {SDL_SCANCODE_D, 0x1F, "D"},
    {SDL_SCANCODE_F, 0x20, "F"},
    {SDL_SCANCODE_G, 0x21, "G"},
    {SDL_SCANCODE_H, 0x22, "H"},
    {SDL_SCANCODE_J, 0x23, "J"},
    {SDL_SCANCODE_K, 0x24, "K"},
    {SDL_SCANCODE_L, 0x25, "L"},
    {SDL_SCANCODE_SEMICOLON, 0x26, ";"},
    {SDL_SCANCODE_APOSTROPHE, 0x27, "' (JIS :)"},
    {SDL_SCANCODE_BACKSLASH, 0x28, "\\ (JIS ])"},
    {SDL_SCANCODE_NONUSHASH, 0x28, "ISO # (left of Enter)"},
    {SDL_SCANCODE_Z, 0x29, "Z"},
    {SDL_SCANCODE_X, 0x2A, "X"},
    {SDL_SCANCODE_C, 0x2B, "C"},
    {SDL_SCANCODE_V, 0x2C, "V"},
    {SDL_SCANCODE_B, 0x2D, "B"},
    {SDL_SCANCODE_N, 0x2E, "N"},
    {SDL_SCANCODE_M, 0x2F, "M"},
    {SDL_SCANCODE_COMMA, 0x30, ","},
    {SDL_SCANCODE_PERIOD, 0x31, "."},
    {SDL_SCANCODE_SLASH, 0x32, "/"},
    {SDL_SCANCODE_INTERNATIONAL1, 0x33, "JIS Ro"},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x33, "ISO \\ (left of Z)"},
    {SDL_SCANCODE_APPLICATION, 0x33, "Menu"},
    {SDL_SCANCODE_SPACE, 0x34, "Space"},
    {SDL_SCANCODE_INTERNATIONAL4, 0x35, "JIS Henkan"},
    {SDL_SCANCODE_PAGEDOWN, 0x36, "Page Down"},
    {SDL_SCANCODE_PAGEUP, 0x37, "Page Up"},
    {SDL_SCANCODE_INSERT, 0x38, "Insert"},
    {SDL_SCANCODE_DELETE, 0x39, "Delete"},
    {SDL_SCANCODE_UP, 0x3A, "Up"},
    {SDL_SCANCODE_LEFT, 0x3B, "Left"},
    {SDL_SCANCODE_RIGHT, 0x3C, "Right"},
    {SDL_SCANCODE_DOWN, 0x3D, "Down"},
    {SDL_SCANCODE_HOME, 0x3E, "Home"},
    {SDL_SCANCODE_END, 0x3F, "End"},
    {SDL_SCANCODE_KP_MINUS, 0x40, "Keypad -"},
    {SDL_SCANCODE_KP_DIVIDE, 0x41, "Keypad /"},
    {SDL_SCANCODE_KP_7, 0x42, "Keypad 7"},
    {SDL_SCANCODE_KP_8, 0x43, "Keypad 8"},
    {SDL_SCANCODE_KP_9, 0x44, "Keypad 9"},
    {SDL_SCANCODE_KP_MULTIPLY, 0x45, "Keypad *"},
    {SDL_SCANCODE_KP_4, 0x46, "Keypad 4"},
    {SDL_SCANCODE_KP_5, 0x47, "Keypad 5"},
    {SDL_SCANCODE_KP_6, 0x48, "Keypad 6"},
    {SDL_SCANCODE_KP_PLUS, 0x49, "Keypad +"},
    {SDL_SCANCODE_KP_1, 0x4A, "Keypad 1"},
    {SDL_SCANCODE_KP_2, 0x4B, "Keypad 2"},
    {SDL_SCANCODE_KP_3, 0x4C, "Keypad 3"},
    {SDL_SCANCODE_KP_ENTER, 0x4D, "Keypad Enter"},
    {SDL_SCANCODE_KP_EQUALS, 0x4D, "Keypad ="},
    {SDL_SCANCODE_KP_0, 0x4E, "Keypad 0"},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x4F, "Num Lock"},
    {SDL_SCANCODE_KP_COMMA, 0x4F, "Keypad ,"},
    {SDL_SCANCODE_KP_PERIOD, 0x50, "Keypad ."},
    {SDL_SCANCODE_INTERNATIONAL5, 0x51, "JIS Muhenkan"},
    {SDL_SCANCODE_PAUSE, 0x60, "Pause"},
    {SDL_SCANCODE_PRINTSCREEN, 0x61, "Print Screen"},
    {SDL_SCANCODE_F1, 0x62, "F1"},
    {SDL_SCANCODE_F2, 0x63, "F2"},
    {SDL_SCANCODE_F3, 0x64, "F3"},
    {SDL_SCANCODE_F4, 0x65, "F4"},
    {SDL_SCANCODE_F5, 0x66, "F5"},
    {SDL_SCANCODE_F6, 0x67, "F6"},
    {SDL_SCANCODE_F7, 0x68, "F7"},
    {SDL_SCANCODE_F8, 0x69, "F8"},
    {SDL_SCANCODE_F9, 0x6A, "F9"},
    {SDL_SCANCODE_F10, 0x6B, "F10"},
    {SDL_SCANCODE_LSHIFT, 0x70, "Left Shift"},
    {SDL_SCANCODE_RSHIFT, 0x70, "Right Shift"},
    {SDL_SCANCODE_CAPSLOCK, 0x71, "Caps Lock"},
    {SDL_SCANCODE_RALT, 0x72, "Right Alt (AltGr)"},
    {SDL_SCANCODE_INTERNATIONAL2, 0x72, "JIS Katakana/Hiragana"},
    {SDL_SCANCODE_LALT, 0x73, "Left Alt"},
    {SDL_SCANCODE_LCTRL, 0x74, "Left Ctrl"},
    {SDL_SCANCODE_RCTRL, 0x74, "Right Ctrl"},
};

// Neither F11 nor F12 has an entry in kBindings, so a window key has no PC-9801 key; a binding
// added for one of them would give it two meanings.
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
  // Zero cannot mark an unbound key because 0x00 is the code of Esc. The highest code in the table
  // is 0x74, which leaves 0xFF free.
  for (auto& entry : lookup) entry = 0xFF;
  // Several host keys may lead to one code, as both Shift keys do to 0x70. A host key listed twice
  // would silently keep its later entry.
  for (const KeyBinding& binding : kBindings) lookup[binding.host] = binding.scan_code;
  return lookup;
}
constexpr auto kLookup = BuildLookup();

// Text of the full width or longer is added whole and gets no space after it; "ABC" at width 10
// gets seven.
void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

}  // namespace

// The span looks into a constant with static lifetime, so callers may keep it.
std::span<const KeyBinding> KeyBindings() { return kBindings; }

std::optional<std::uint8_t> Pc98KeyFor(SDL_Scancode host) {
  // The range test must come first, since it guards the array index.
  if (host < 0 || host >= SDL_NUM_SCANCODES || kLookup[host] == 0xFF) return std::nullopt;
  return kLookup[host];
}

// Shift is tested before Ctrl, so Ctrl+Shift+F11 gives the key help. F12 gives kScreenshot
// whatever the modifiers, so Shift+F12 is not told apart here.
WindowKey WindowKeyFor(SDL_Scancode host, std::uint16_t modifiers) {
  if (host == kFullscreenKey) {
    if ((modifiers & KMOD_SHIFT) != 0) return WindowKey::kKeyHelp;
    if ((modifiers & KMOD_CTRL) != 0) return WindowKey::kKeypadDigits;
    return WindowKey::kFullscreen;
  }
  if (host == kScreenshotKey) return WindowKey::kScreenshot;
  return WindowKey::kNone;
}

// The result is still a host key, to be passed on to the lookup: SDL_SCANCODE_1 becomes
// SDL_SCANCODE_KP_1, which Pc98KeyFor turns into 0x4A instead of 0x01. A key that went down
// through this mapping has to come up through it too; otherwise HeldKeys ignores the release and
// the keypad key stays held.
SDL_Scancode KeypadKeyFor(SDL_Scancode host) {
  for (const auto& [main_row, keypad] : kKeypadKeys) {
    if (main_row == host) return keypad;
  }
  return host;
}

// Goes through the bindings twice with the same label test: those named alike on both keyboards go
// into one line, the others into the table below it, so each binding is printed once.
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
    // Only neighbours are merged, so bindings with the same code must stay next to each other in
    // kBindings. The three entries for 0x33 can thus share a row, while one moved elsewhere would
    // start a second row for the same key.
    if (previous != nullptr && previous->scan_code == binding.scan_code) {
      out += ", ";
    } else {
      // The line break comes before each row but the first; the text after the loop ends the last
      // one.
      if (previous != nullptr) out += '\n';
      AppendPadded(out, pc98::KeyName(binding.scan_code), kNameWidth);
    }
    out += binding.host_label;
    // Set only for printed bindings, so a skipped one in between does not split a row.
    previous = &binding;
  }
  out +=
      "\n\nWindow    F11 fullscreen on and off, F12 screenshot (PNG of the screen in the current folder),\n"
      "          SHIFT+F12 with --colours 16: the analog palette as .gpl beside the pattern files (for --palette)\n"
      "          SHIFT+F11 key help over the picture for the screen in use (any key closes it; the\n"
      "          program sees none of those keys)\n"
      "          CTRL+F11 laptop keypad on and off (also --keypad-digits): the main-row 0-9 - = / , . ; '\n"
      "          (JIS + : for ; ') act as the keypad keys 0-9 - = / , . + *; the KEYPAD lamp shows it\n";
  return out;
}

// Returns true only if the emulated key really went down. With both Shifts: Left down makes the
// count 1 and presses 0x70, Right down makes it 2 and does nothing, Left up makes it 1 and does
// nothing, Right up makes it 0 and releases 0x70.
bool HeldKeys::Down(SDL_Scancode host, pc98::Keyboard& keyboard, std::uint64_t now) {
  const auto scan_code = Pc98KeyFor(host);
  // A host key already down is ignored, so auto-repeat neither presses again nor raises the count.
  if (!scan_code || host_down_[host]) return false;
  host_down_[host] = true;
  if (holders_[*scan_code]++ != 0) return false;
  keyboard.Press(*scan_code, now);
  return true;
}

bool HeldKeys::Up(SDL_Scancode host, pc98::Keyboard& keyboard, std::uint64_t now) {
  const auto scan_code = Pc98KeyFor(host);
  // Ignores the release of a key not recorded as down, for example one still held across
  // ReleaseAll. This keeps the holder count from dropping below zero.
  if (!scan_code || !host_down_[host]) return false;
  host_down_[host] = false;
  if (--holders_[*scan_code] != 0) return false;
  keyboard.Release(*scan_code, now);
  return true;
}

// Both records are cleared together with the emulated keyboard; leaving either behind would make
// later presses or releases go unnoticed.
void HeldKeys::ReleaseAll(pc98::Keyboard& keyboard, std::uint64_t now) {
  host_down_.fill(false);
  holders_.fill(0);
  keyboard.ReleaseAll(now);
}

}  // namespace host
