#include "window/window_sleeper.h"

#include <SDL.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>

#include "window/x11_socket.h"

namespace host {
namespace {

std::int64_t Microseconds(pc98::Ticks ticks) {
  return static_cast<std::int64_t>(ticks * 1'000'000 / pc98::kTicksPerSecond);
}

timespec Timeout(std::int64_t us) {
  return timespec{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1000};
}

}  // namespace

WindowSleeper::WindowSleeper(SDL_Window* window) : x_socket_(X11Socket(window)) {}

bool WindowSleeper::TooShort(pc98::Ticks ticks) { return Microseconds(ticks) <= 0; }

SleepResult WindowSleeper::Sleep(pc98::Ticks ticks) const {
  const std::int64_t us = Microseconds(ticks);
  if (us <= 0) return SleepResult::kUnwatched;
  if (x_socket_ >= 0) {
    // Events that SDL or Xlib took in already do not show on the socket.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return SleepResult::kInput;
    pollfd watch{x_socket_, POLLIN, 0};
    const timespec timeout = Timeout(us);
    // Data on the socket, or a signal (SDL makes SIGINT a quit event).
    return ppoll(&watch, 1, &timeout, nullptr) != 0 ? SleepResult::kInput : SleepResult::kQuiet;
  }
  if (us >= 1000) {
    // Whole milliseconds, waking at once when an event arrives; the rest
    // is slept by the next call.
    const bool event = SDL_WaitEventTimeout(nullptr, static_cast<int>(us / 1000)) != 0;
    return event ? SleepResult::kInput : SleepResult::kQuiet;
  }
  std::this_thread::sleep_for(std::chrono::microseconds(us));
  return SleepResult::kUnwatched;
}

SleepResult WindowSleeper::SleepIgnoringInput(pc98::Ticks ticks) {
  const std::int64_t us = Microseconds(ticks);
  if (us <= 0) return SleepResult::kUnwatched;
  // Without a file to watch, only a signal ends it early.
  const timespec timeout = Timeout(us);
  ppoll(nullptr, 0, &timeout, nullptr);
  return SleepResult::kUnwatched;
}

}  // namespace host
