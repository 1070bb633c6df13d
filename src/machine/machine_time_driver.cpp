/*
 * Plays a queue of timed events into the machine: Wait takes the event at next_, asks DueTime when
 * it is due, moves the machine there and applies it. Relative triggers and the timeout both count
 * from last_event_time_, which moves on with each applied event. When the queue runs out, HasNext
 * empties it and asks for more through NeedEvents.
 */
#include "machine_time_driver.h"

#include <algorithm>
#include <limits>

namespace pc98 {

namespace {

constexpr Ticks kNever = std::numeric_limits<Ticks>::max();

bool IsKey(const TimedEvent& event) { return event.action != EventAction::kMark; }

}  // namespace

MachineTimeDriver::MachineTimeDriver(std::optional<std::uint64_t> timeout_frames) {
  if (timeout_frames) timeout_ticks_ = *timeout_frames * kTicksPerFrame;
}

void MachineTimeDriver::Restart(Ticks now) {
  events_.clear();
  next_ = 0;
  last_event_time_ = now;
}

void MachineTimeDriver::Wait(Machine& machine, Ticks until, WaitReason reason) {
  for (;;) {
    if (!HasNext()) {
      if (reason == WaitReason::kKey && !machine.keyboard().HasKeyWord()) throw InputOver{};
      // Without a timeout this is kNever, so the min below leaves `until` as it is.
      const Ticks deadline = Deadline().value_or(kNever);
      if (machine.now() >= deadline) throw InputOver{};
      machine.AdvanceTo(std::min(until, deadline));
      return;
    }
    // A copy, because Apply can reach InsertNext through OnMark, and inserting may reallocate
    // events_.
    const TimedEvent event = events_[next_];
    const Ticks due = DueTime(machine, event, reason);
    if (due > until) {
      machine.AdvanceTo(until);
      return;
    }
    // A kAtFrame event whose frame has passed is overdue: it happens now, and time does not go
    // back.
    if (due > machine.now()) machine.AdvanceTo(due);
    BeforeEvent(machine);
    Apply(machine, event);
    last_event_time_ = machine.now();
    ++next_;
    // Give the program a chance to see a key before the next event.
    if (IsKey(event) && (!HasNext() || DueTime(machine, events_[next_], reason) > machine.now())) return;
  }
}

void MachineTimeDriver::InsertNext(const std::vector<TimedEvent>& events) {
  // The event being applied is events_[next_]; the loop moves past it.
  const auto at = static_cast<std::ptrdiff_t>(std::min(next_ + 1, events_.size()));
  // With next_ at 2 of five events, the new ones start at index 3.
  events_.insert(events_.begin() + at, events.begin(), events.end());
}

bool MachineTimeDriver::HasNext() {
  if (next_ < events_.size()) return true;
  events_.clear();
  next_ = 0;
  NeedEvents();
  return next_ < events_.size();
}

Ticks MachineTimeDriver::DueTime(const Machine& machine, const TimedEvent& event, WaitReason reason) const {
  switch (event.trigger) {
    case EventTrigger::kAfterFrames:
      return last_event_time_ + event.frames * kTicksPerFrame;
    case EventTrigger::kAtFrame:
      return FrameStart(event.frames);
    case EventTrigger::kOnKeyWait:
      break;
  }
  // Only kOnKeyWait gets here. In other waits, or with a key word still buffered, it falls due at
  // the deadline, or at kNever without a timeout.
  if (reason == WaitReason::kKey && !machine.keyboard().HasKeyWord()) return machine.now();
  return Deadline().value_or(kNever);
}

std::optional<Ticks> MachineTimeDriver::Deadline() const {
  if (!timeout_ticks_) return std::nullopt;
  return last_event_time_ + *timeout_ticks_;
}

void MachineTimeDriver::Apply(Machine& machine, const TimedEvent& event) {
  switch (event.action) {
    case EventAction::kPress:
      machine.keyboard().Press(event.scan_code, machine.now());
      break;
    case EventAction::kRelease:
      machine.keyboard().Release(event.scan_code, machine.now());
      break;
    case EventAction::kMark:
      OnMark(machine, event.mark);
      break;
  }
}

}  // namespace pc98
