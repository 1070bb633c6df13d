// Which browser keys give which PC-9801 keys: by KeyboardEvent.code, the
// key's position on the keyboard (the same USB usages the window's SDL
// scancodes name), so the page puts every PC-9801 key where the window
// does, whatever the layout. F11 and F12 stay with the page.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc98 {
class Keyboard;
}

namespace host {

// The PC-9801 key on a browser key (KeyboardEvent.code), if any.
std::optional<std::uint8_t> Pc98KeyForCode(std::string_view code);

// With the laptop keypad switch on, the keypad key a main-row key stands
// for (the window's choice of keys); other keys stay as they are.
std::string_view KeypadCodeFor(std::string_view code);

// The browser keys held down and the PC-9801 keys they hold: a PC-9801 key
// on two browser keys (both SHIFT keys) stays down until both are up.
class WebHeldKeys {
 public:
  // True when the PC-9801 key went down or up by it.
  bool Down(std::string_view code, pc98::Keyboard& keyboard, std::uint64_t now);
  bool Up(std::string_view code, pc98::Keyboard& keyboard, std::uint64_t now);
  // Lets every key go (the page lost the keyboard; no key-up will come).
  void ReleaseAll(pc98::Keyboard& keyboard, std::uint64_t now);

 private:
  static constexpr std::size_t kSlots = 128;
  std::array<bool, kSlots> code_down_{};  // by binding number
  std::array<std::uint8_t, 128> holders_{};
};

}  // namespace host
