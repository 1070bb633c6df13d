// The window's driver: machine time follows the wall clock. A waiting
// service sleeps until the time the machine asked for, or until host input
// arrives; it never spins. The machine decides how long a wait is, so the
// program sees the same machine as in the script runner; only the moment at
// which keys arrive comes from the host.
//
// Between waits the program's own work takes no machine time unless it falls
// behind the wall clock by more than a frame: then the clock catches up. So a
// poll of the retrace bit meets its edge exactly, as in machine time, however
// late the host's sleep returned.
//
// A key wait sleeps until the host's picture would change (the next blink of
// a cursor), or a held key's next repeat, not frame by frame; on waking, the
// machine passes the frames slept through in one step, their frame handlers
// included, before any key is taken in, so keys keep their times. While a
// key repeats, the host's own repeats would wake the window for nothing:
// sleeps up to the frame after the next repeat ignore input, which is taken
// in just before that repeat (or the sleep's end), so a release or another
// key still stops the repeat and reaches the program in the frame it would
// have seen it in.
#pragma once

#include <optional>

#include "machine/machine.h"

namespace host {

enum class SleepResult : std::uint8_t {
  kInput,      // woke because host input arrived
  kQuiet,      // slept while watching for input, and none came
  kUnwatched,  // too short to watch for input
};

// What the driver needs from the host: the clock, input and sleep.
class HostPort {
 public:
  virtual ~HostPort() = default;
  // Wall-clock time since the start of the run, in machine ticks.
  virtual pc98::Ticks WallTicks() const = 0;
  // Applies host events to the machine (key down and up into the key
  // matrix); true when a key went down or up. May throw to end the run.
  virtual bool PumpInput(pc98::Machine& machine) = 0;
  // Sleeps for at most `ticks` of wall time, waking early on host input
  // (at once when some is already waiting).
  virtual SleepResult Sleep(pc98::Ticks ticks) = 0;
  // Sleeps for `ticks` of wall time whatever input comes (a signal may end
  // it early); a host that cannot watches.
  virtual SleepResult SleepIgnoringInput(pc98::Ticks ticks) { return Sleep(ticks); }
  // The program waits with nothing to do: a good moment to show a change.
  virtual void Idle(pc98::Machine& machine) = 0;
  // The time up to which the frames to come leave the host's picture as it
  // is while the program waits for a key (until the next cursor blink, say,
  // its own or the frame handler's); a key wait sleeps until then, and the
  // frames slept through pass in one step. 0: no such promise.
  virtual pc98::Ticks QuietUntil(const pc98::Machine& /*machine*/) const { return 0; }
};

class RealTimeDriver : public pc98::Driver {
 public:
  // How far the machine may trail the wall clock while the program works.
  static constexpr pc98::Ticks kMaxLagTicks = pc98::kTicksPerFrame;
  // A short poll (of the key state, say) may run ahead of the wall clock by
  // this much before the driver sleeps, so that a polling loop wakes the
  // host about once a millisecond instead of once a poll.
  static constexpr pc98::Ticks kPollSlackTicks = pc98::TicksFromMilliseconds(1);
  // A polling wait with more than this still to go when it sleeps gives
  // the host its moment to present first.
  static constexpr pc98::Ticks kPresentBeforeSleepTicks = pc98::TicksFromMilliseconds(1);
  // Host input that no sleep watched for is looked at this often.
  static constexpr pc98::Ticks kPumpIntervalTicks = pc98::TicksFromMilliseconds(1);
  // The longest sleep through frames that run nothing.
  static constexpr pc98::Ticks kMaxQuietSleepTicks = pc98::TicksFromMilliseconds(500);

  explicit RealTimeDriver(HostPort& port) : port_(port) {}

  pc98::Ticks Now(const pc98::Machine& machine) const override;
  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) override;

 private:
  // When a sleep in this wait should end: at `until`, or later for a key
  // wait in frames that leave the picture as it is.
  pc98::Ticks WakeTime(const pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason,
                       pc98::Ticks wall) const;
  // Whether a sleep until `wake` may ignore input: a key repeats, its next
  // repeat is at most a repeat period away and the sleep ends by the frame
  // that follows it. Input is then taken in just before the repeat or the
  // sleep's end, whichever comes first.
  static bool IgnoresInput(const pc98::Machine& machine, pc98::Ticks wake, pc98::Ticks wall);
  // Sleeps until `wake`, ignoring input when it may; then sets
  // ignored_until to the time just before which input is to be taken in.
  SleepResult SleepUntil(const pc98::Machine& machine, pc98::Ticks wake, pc98::Ticks wall,
                         std::optional<pc98::Ticks>* ignored_until);
  // After a sleep that ignored input: moves the machine to `before` and
  // takes in what came meanwhile (a release, another key), ahead of the
  // repeat it may stop; true when a key went down or up.
  bool TakeIgnoredInput(pc98::Machine& machine, pc98::Ticks before, pc98::Ticks wall);
  // The first frame start at or after t.
  static pc98::Ticks FirstFrameStartFrom(pc98::Ticks t);

  HostPort& port_;
  // Up to this wall time, host input is known to have been taken in.
  pc98::Ticks watched_until_ = 0;
};

}  // namespace host
