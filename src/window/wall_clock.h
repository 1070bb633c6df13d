// The wall clock of the run in machine ticks, from the window's start.
#pragma once

#include <chrono>

#include "machine/clock.h"

namespace host {

class WallClock {
 public:
  WallClock() : start_(std::chrono::steady_clock::now()) {}

  pc98::Ticks Now() const {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    const auto us = static_cast<pc98::Ticks>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
    return us / 1'000'000 * pc98::kTicksPerSecond + us % 1'000'000 * pc98::kTicksPerSecond / 1'000'000;
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace host
