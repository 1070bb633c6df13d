// The lamps as the machine and the window's switches are now, shown in the
// lamp strip below the picture and in the title; and the flash of a muted
// beep or a refused undo.
#pragma once

#include <optional>

#include "machine/machine.h"
#include "run/edit_hands.h"
#include "window/lamp_strip.h"
#include "window/presenter.h"
#include "window/server_traffic.h"
#include "window/window_title.h"

namespace host {

class LampPanel {
 public:
  static constexpr pc98::Ticks kFlashTicks = pc98::TicksFromMilliseconds(100);

  LampPanel(Presenter& presenter, WindowTitle& title, ServerTraffic& traffic)
      : presenter_(presenter), title_(title), traffic_(traffic) {}

  // What the switches of the window are now.
  struct Switches {
    bool keypad_digits = false;
    bool key_pressed = false;  // a key went down since the start: the help hint is gone
  };
  // The lamps as they are now, shown where they changed. hands may be null.
  void Update(const pc98::Machine& machine, Switches switches, const EditHands* hands);
  // Flashes the strip for a moment from now.
  void Flash(pc98::Ticks now) { flash_until_ = now + kFlashTicks; }
  // Ends a flash that is over; the next update shows it.
  void EndFlashIfDue(pc98::Ticks now);
  std::optional<pc98::Ticks> flash_ends() const { return flash_until_; }
  const Lamps& lamps() const { return lamps_; }

 private:
  Presenter& presenter_;
  WindowTitle& title_;
  ServerTraffic& traffic_;
  Lamps lamps_;
  std::optional<pc98::Ticks> flash_until_;
};

}  // namespace host
