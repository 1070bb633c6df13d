// The window's input: SDL key events into the machine's key matrix (by
// position, through the laptop keypad switch), the window's own keys into
// actions, and mouse buttons and motion into the editor's hands.
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "machine/machine.h"
#include "run/edit_hands.h"
#include "window/key_map.h"
#include "window/lamp_panel.h"
#include "window/presenter.h"

namespace host {

// What an event asks of the window beyond the machine's keys.
enum class HostAction : std::uint8_t {
  kNone,
  kFullscreen,
  kScreenshot,
  kPalette,       // SHIFT with the screenshot key: the palette in 16-colour mode, else a screenshot
  kKeypadDigits,  // the switch turned (and every key let go of)
  kOpenHelp,
  kCloseHelp,
  kUndo,
  kRedo,
  kSound,
};

class WindowInput {
 public:
  // The lamps tell where the strip's undo and redo marks are.
  WindowInput(SDL_Window* window, const Presenter& presenter, const LampPanel& lamps, bool keypad_digits)
      : window_(window), presenter_(presenter), lamps_(lamps), keypad_digits_(keypad_digits) {}

  struct KeyOutcome {
    bool machine_keys = false;  // a key of the machine went down or up
    HostAction action = HostAction::kNone;
  };
  // While the help is open any key closes it and none reaches the machine.
  // hands may be null.
  KeyOutcome Key(pc98::Machine& machine, const SDL_KeyboardEvent& key, bool help_open, EditHands* hands);
  // A click on the strip's marks undoes or redoes; one on the picture
  // starts a stroke of the hands, a button let go of ends it.
  HostAction Button(const SDL_MouseButtonEvent& button, bool help_open, EditHands* hands) const;
  void Motion(const SDL_MouseMotionEvent& motion, EditHands* hands) const;
  void ReleaseAll(pc98::Machine& machine);

  bool keypad_digits() const { return keypad_digits_; }
  bool key_pressed() const { return key_pressed_; }

 private:
  // The picture dot under a window pixel, if the picture is there.
  std::optional<std::pair<int, int>> PictureDot(int x, int y) const;

  SDL_Window* window_;
  const Presenter& presenter_;
  const LampPanel& lamps_;
  HeldKeys held_;
  bool keypad_digits_;
  bool key_pressed_ = false;
};

}  // namespace host
