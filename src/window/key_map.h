// Which host keys give which PC-9801 keys. Keys are matched by SDL scancode,
// that is by their position on the keyboard, so a non-US layout still finds
// each key where it sits; the host's Num Lock and Caps Lock states play no
// part. Two host keys reserved for the window itself (fullscreen and
// screenshot) give no PC-9801 key.
#pragma once

#include <SDL_scancode.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host {

struct KeyBinding {
  SDL_Scancode host;
  std::uint8_t scan_code;       // the PC-9801 key it gives
  std::string_view host_label;  // the key top on a PC keyboard
};

enum class WindowKey : std::uint8_t { kNone, kFullscreen, kScreenshot, kKeyHelp, kKeypadDigits, kSound, kUndo, kRedo };

// Every binding, in PC-9801 scan-code order; a PC-9801 key may sit on more
// than one host key.
std::span<const KeyBinding> KeyBindings();

// The PC-9801 key on a host key, if any.
std::optional<std::uint8_t> Pc98KeyFor(SDL_Scancode host);

// The window function of a host key with the host's modifier state
// (fullscreen toggle, screenshot; key help and the laptop keypad switch on
// SHIFT and CTRL with the fullscreen key; looking for a sound device again
// on CTRL with the screenshot key; undo and redo on CTRL+SHIFT with the
// fullscreen and the screenshot key).
WindowKey WindowKeyFor(SDL_Scancode host, std::uint16_t modifiers = 0);

// With the laptop keypad switch on, the main-row keys that stand for keypad
// keys: the digits, "-", "=", "/", ",", "." and, where JIS has "+" and "*"
// over the main row, ";" and ":" ("'" on US). Other keys stay as they are.
SDL_Scancode KeypadKeyFor(SDL_Scancode host);

// The table printed by --keys and shown in the README.
std::string KeyTableText();

}  // namespace host

namespace pc98 {
class Keyboard;
}

namespace host {

// The host keys held down and the PC-9801 keys they hold in the machine's
// key matrix. A PC-9801 key on two host keys (both SHIFT keys) stays down
// until both are up.
class HeldKeys {
 public:
  // True when the PC-9801 key went down or up by it.
  bool Down(SDL_Scancode host, pc98::Keyboard& keyboard, std::uint64_t now);
  bool Up(SDL_Scancode host, pc98::Keyboard& keyboard, std::uint64_t now);
  // Lets every key go (the window lost the keyboard; no key-up will come).
  void ReleaseAll(pc98::Keyboard& keyboard, std::uint64_t now);

 private:
  std::array<bool, SDL_NUM_SCANCODES> host_down_{};
  std::array<std::uint8_t, 128> holders_{};
};

}  // namespace host
