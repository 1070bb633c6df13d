// Sleeping until the next due time: on X11 on the X server's socket, waking
// as soon as an event comes; elsewhere in SDL's own wait.
#pragma once

#include <SDL_video.h>

#include "run/realtime_driver.h"

namespace host {

class WindowSleeper {
 public:
  explicit WindowSleeper(SDL_Window* window);

  // Events may wait in a queue the socket does not show: a sleep on the
  // socket looks there first (SDL's own wait always does).
  bool watches_socket() const { return x_socket_ >= 0; }
  // Shorter than a microsecond: no sleep at all.
  static bool TooShort(pc98::Ticks ticks);
  // Sleeps up to ticks, ending early when input comes.
  SleepResult Sleep(pc98::Ticks ticks) const;
  // Sleeps up to ticks; only a signal (a quit) ends it early.
  static SleepResult SleepIgnoringInput(pc98::Ticks ticks);

 private:
  int x_socket_;  // -1 when not on X11
};

}  // namespace host
