// The window's title: "VELKOR" with the lit lamps, or for a few seconds a
// message (where a screenshot went, say), after which the lamps come back.
#pragma once

#include <SDL_video.h>

#include <optional>
#include <string>

#include "machine/clock.h"
#include "window/lamp_strip.h"

namespace host {

class WindowTitle {
 public:
  static constexpr pc98::Ticks kMessageTicks = pc98::TicksFromMilliseconds(4000);

  explicit WindowTitle(SDL_Window* window) : window_(window) {}

  // A message in the title from `now` for kMessageTicks.
  void ShowMessage(const std::string& text, pc98::Ticks now);
  // The lamps as they are: shown unless a message is.
  void ShowLamps(const Lamps& lamps);
  // The message is over at `now`: the lamps come back. True when the
  // title changed.
  bool EndMessageIfDue(pc98::Ticks now);
  // When the message ends, if one is shown.
  std::optional<pc98::Ticks> message_ends() const { return message_ends_; }

 private:
  SDL_Window* window_;
  Lamps lamps_;
  std::optional<pc98::Ticks> message_ends_;
};

}  // namespace host
