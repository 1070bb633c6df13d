#include "run/realtime_driver.h"

#include <algorithm>

namespace host {

pc98::Ticks RealTimeDriver::Now(const pc98::Machine& machine) const {
  const pc98::Ticks wall = port_.WallTicks();
  return std::max(machine.now(), wall > kMaxLagTicks ? wall - kMaxLagTicks : 0);
}

void RealTimeDriver::Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) {
  SleepResult slept = SleepResult::kUnwatched;
  // The last sleep went past `until`, through frames that run nothing.
  bool overslept = false;
  for (;;) {
    const pc98::Ticks wall = port_.WallTicks();
    const pc98::Ticks ahead = reason == pc98::WaitReason::kPoll ? kPollSlackTicks : 0;
    pc98::Ticks target = std::min(until, wall + ahead);
    if (overslept) target = std::max(target, wall);
    if (target > machine.now()) machine.AdvanceTo(target);
    // Input is taken in when a sleep woke for it, and otherwise once a
    // millisecond has passed unwatched (polls that come back to back).
    if (slept == SleepResult::kQuiet) watched_until_ = wall;
    if (slept == SleepResult::kInput || wall >= watched_until_ + kPumpIntervalTicks) {
      watched_until_ = wall;
      if (port_.PumpInput(machine)) return;
    }
    if (machine.now() >= until) return;
    // A poll with a long way to go (to the retrace, say) is as good a moment
    // as a wait for a key: the answer to a key is shown now, not at the
    // next frame. Polls of the key state, a line apart, are not.
    if (reason != pc98::WaitReason::kPoll || until - machine.now() > kPresentBeforeSleepTicks) port_.Idle(machine);
    const pc98::Ticks wake = WakeTime(machine, until, reason, wall);
    overslept = wake > until;
    slept = port_.Sleep(wake - std::min(wake, wall));
  }
}

pc98::Ticks RealTimeDriver::WakeTime(const pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason,
                                     pc98::Ticks wall) const {
  // A held key repeats at its own times.
  if (reason != pc98::WaitReason::kKey || machine.keyboard().NextRepeat()) return until;
  return std::max(until, std::min(port_.QuietUntil(machine), wall + kMaxQuietSleepTicks));
}

}  // namespace host
