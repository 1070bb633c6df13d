#include "run/realtime_driver.h"

#include <algorithm>
#include <optional>

namespace host {

pc98::Ticks RealTimeDriver::Now(const pc98::Machine& machine) const {
  const pc98::Ticks wall = port_.WallTicks();
  return std::max(machine.now(), wall > kMaxLagTicks ? wall - kMaxLagTicks : 0);
}

void RealTimeDriver::Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) {
  SleepResult slept = SleepResult::kUnwatched;
  // The last sleep went past `until`, through frames that run nothing.
  bool overslept = false;
  // The last sleep ignored input, which is taken in just before this time.
  std::optional<pc98::Ticks> ignored_until;
  for (;;) {
    const pc98::Ticks wall = port_.WallTicks();
    const pc98::Ticks ahead = reason == pc98::WaitReason::kPoll ? kPollSlackTicks : 0;
    pc98::Ticks target = std::min(until, wall + ahead);
    if (overslept) target = std::max(target, wall);
    if (ignored_until && TakeIgnoredInput(machine, std::min(target, *ignored_until - 1), wall)) return;
    ignored_until.reset();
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
    slept = SleepUntil(machine, wake, wall, &ignored_until);
  }
}

bool RealTimeDriver::TakeIgnoredInput(pc98::Machine& machine, pc98::Ticks before, pc98::Ticks wall) {
  if (before > machine.now()) machine.AdvanceTo(before);
  watched_until_ = wall;
  return port_.PumpInput(machine);
}

SleepResult RealTimeDriver::SleepUntil(const pc98::Machine& machine, pc98::Ticks wake, pc98::Ticks wall,
                                       std::optional<pc98::Ticks>* ignored_until) {
  const pc98::Ticks ticks = wake - std::min(wake, wall);
  if (!IgnoresInput(machine, wake, wall)) return port_.Sleep(ticks);
  *ignored_until = std::min(wake, *machine.keyboard().NextRepeat());
  return port_.SleepIgnoringInput(ticks);
}

bool RealTimeDriver::IgnoresInput(const pc98::Machine& machine, pc98::Ticks wake, pc98::Ticks wall) {
  const auto repeat = machine.keyboard().NextRepeat();
  return repeat && wake > wall && *repeat > wall && *repeat - wall <= pc98::Keyboard::kRepeatPeriod &&
         wake <= FirstFrameStartFrom(*repeat);
}

pc98::Ticks RealTimeDriver::FirstFrameStartFrom(pc98::Ticks t) {
  return t == 0 ? 0 : pc98::FrameStart(pc98::FrameAt(t - 1) + 1);
}

pc98::Ticks RealTimeDriver::WakeTime(const pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason,
                                     pc98::Ticks wall) const {
  if (reason != pc98::WaitReason::kKey) return until;
  const pc98::Ticks wake = std::max(until, std::min(port_.QuietUntil(machine), wall + kMaxQuietSleepTicks));
  const auto repeat = machine.keyboard().NextRepeat();
  if (!repeat) return wake;
  // A held key's repeat is read at the frame that follows it: the program's
  // answer shows at that frame all the same, and the program, polling the
  // retrace next, meets it at once instead of sleeping again.
  return std::min(wake, std::max(until, FirstFrameStartFrom(*repeat)));
}

}  // namespace host
