/*
 * Sorts key and mouse events into window commands, returned as a HostAction for the host to carry
 * out, keys for the machine, passed on through held_, and mouse strokes for the EditHands. A key
 * meets the filters in order: repeats, the open help, window keys, then the machine. Mouse
 * positions become picture dots through the presenter's fit for the window's size at that moment.
 * With null hands the mouse does nothing.
 */
#include "window/window_input.h"

#include <algorithm>

#include "window/lamp_strip.h"
#include "window/picture_fit.h"

namespace host {

WindowInput::KeyOutcome WindowInput::Key(pc98::Machine& machine, const SDL_KeyboardEvent& key, bool help_open,
                                         EditHands* hands) {
  // The machine's keyboard makes its own repeats; the host's are dropped.
  if (key.repeat != 0) return {};
  const SDL_Scancode scancode = key.keysym.scancode;
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return {};
  const bool down = key.type == SDL_KEYDOWN;
  key_pressed_ = key_pressed_ || down;
  // A press only closes the help. Releases can be dropped, since ReleaseAll ran before the help
  // opened.
  if (help_open) return {false, down ? HostAction::kCloseHelp : HostAction::kNone};
  if (down) {
    switch (WindowKeyFor(scancode, key.keysym.mod)) {
      case WindowKey::kFullscreen:
        return {false, HostAction::kFullscreen};
      case WindowKey::kScreenshot:
        return {false, (key.keysym.mod & KMOD_SHIFT) != 0 ? HostAction::kPalette : HostAction::kScreenshot};
      case WindowKey::kKeypadDigits:
        // Keys held now would be let go of under their other meaning.
        ReleaseAll(machine);
        keypad_digits_ = !keypad_digits_;
        // True makes PumpInput show the machine's answer as soon as the program waits.
        return {true, HostAction::kKeypadDigits};
      case WindowKey::kKeyHelp:
        // The SHIFT of SHIFT+F11 went to the machine: it is let go of there.
        ReleaseAll(machine);
        return {false, HostAction::kOpenHelp};
      case WindowKey::kUndo:
      case WindowKey::kRedo:
        // The CTRL (and SHIFT) of the key went to the machine: let go of
        // there, so that the editor sees no key of the host's.
        ReleaseAll(machine);
        return {true,
                WindowKeyFor(scancode, key.keysym.mod) == WindowKey::kUndo ? HostAction::kUndo : HostAction::kRedo};
      case WindowKey::kSound:
        return {false, HostAction::kSound};
      case WindowKey::kNone:
        break;
    }
  }
  const SDL_Scancode pc98_key = keypad_digits_ ? KeypadKeyFor(scancode) : scancode;
  // Only keys that the PC-98 keyboard has count as real ones, and the hands hear of them before
  // the machine does.
  if (down && hands != nullptr && Pc98KeyFor(pc98_key)) hands->OnRealKey();
  const bool changed = down ? held_.Down(pc98_key, machine.keyboard(), machine.now())
                            : held_.Up(pc98_key, machine.keyboard(), machine.now());
  return {changed, HostAction::kNone};
}

HostAction WindowInput::Button(const SDL_MouseButtonEvent& button, bool help_open, EditHands* hands) const {
  if (hands == nullptr || help_open) return HostAction::kNone;
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  if (button.button != SDL_BUTTON_LEFT && button.button != SDL_BUTTON_RIGHT) return HostAction::kNone;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  // A press in the strip is a click on a mark or nothing; it never starts a stroke.
  if (down && button.y >= height - kLampStripHeight) {
    const auto mark = StripMarkAt(lamps_.lamps(), button.x);
    if (!mark) return HostAction::kNone;
    return *mark == StripMark::kUndo ? HostAction::kUndo : HostAction::kRedo;
  }
  // Tested without regard to place, so a stroke also ends when the button is let go over the strip
  // or beside the picture.
  if (!down) {
    hands->Release();
    return HostAction::kNone;
  }
  if (const auto dot = PictureDot(button.x, button.y)) {
    hands->Press(dot->first, dot->second, button.button == SDL_BUTTON_LEFT ? MouseButton::kLeft : MouseButton::kRight);
  }
  return HostAction::kNone;
}

void WindowInput::Motion(const SDL_MouseMotionEvent& motion, EditHands* hands) const {
  if (hands == nullptr || (motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK)) == 0) return;
  // Beyond the picture the stroke follows the grid's edge.
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const PictureFit fit = presenter_.FitIn(width, height);
  // An empty fit would divide by zero below.
  if (fit.width <= 0 || fit.height <= 0) return;
  // With fit.x 100 and a fit twice the picture's width, window x 105 gives column 2; x 90 gives
  // -5, which is clamped to 0.
  const int x = std::clamp((motion.x - fit.x) * kPictureWidth / fit.width, 0, kPictureWidth - 1);
  const int y = std::clamp((motion.y - fit.y) * kPictureHeight / fit.height, 0, kPictureHeight - 1);
  hands->Move(x, y);
}

std::optional<std::pair<int, int>> WindowInput::PictureDot(int x, int y) const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const PictureFit fit = presenter_.FitIn(width, height);
  // The right and bottom edges are outside, which keeps the dot below the picture's size. An empty
  // fit has no inside, so it returns here before the divisions.
  if (x < fit.x || y < fit.y || x >= fit.x + fit.width || y >= fit.y + fit.height) return std::nullopt;
  return std::pair{(x - fit.x) * kPictureWidth / fit.width, (y - fit.y) * kPictureHeight / fit.height};
}

void WindowInput::ReleaseAll(pc98::Machine& machine) { held_.ReleaseAll(machine.keyboard(), machine.now()); }

}  // namespace host
