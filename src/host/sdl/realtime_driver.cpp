#include "host/sdl/realtime_driver.h"

#include <algorithm>

namespace host {

pc98::Ticks RealTimeDriver::Now(const pc98::Machine& machine) const {
  const pc98::Ticks wall = port_.WallTicks();
  return std::max(machine.now(), wall > kMaxLagTicks ? wall - kMaxLagTicks : 0);
}

void RealTimeDriver::Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) {
  bool input_possible = true;
  for (;;) {
    const pc98::Ticks wall = port_.WallTicks();
    const pc98::Ticks target = std::min(until, wall);
    if (target > machine.now()) machine.AdvanceTo(target);
    const bool done = machine.now() >= until;
    // Input is looked at before each sleep that may have missed some, and
    // every millisecond while short polls come back to back.
    if ((!done && input_possible) || wall >= last_pump_ + kPumpIntervalTicks) {
      last_pump_ = wall;
      if (port_.PumpInput(machine)) return;
    }
    if (done) return;
    if (reason != pc98::WaitReason::kPoll) port_.Idle(machine);
    input_possible = port_.Sleep(until - wall);
  }
}

}  // namespace host
