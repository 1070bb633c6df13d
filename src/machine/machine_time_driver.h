// The machine-time driver: a queue of timed input events played into the
// machine, with no wall clock. The script runner and the tests drive the
// program with it, so that a run is the same on every computer.
//
// Events happen in the order they were added. Each has a trigger:
//   kOnKeyWait    as soon as the program waits for a key with an empty key
//                 buffer (or, with a timeout, that long after the event
//                 before at the latest)
//   kAfterFrames  a number of frames after the event before (0: at once)
//   kAtFrame      at the start of a frame, counted from the machine's start
// and an action: a key pressed or let go in the key matrix, or a mark that
// only tells the driver's owner (OnMark) that its moment has come.
//
// While the program works between waits, time stands still. When a key has
// gone down or up the driver returns, so that the program can see it, unless
// the next event is due at the same moment. A run whose input is over ends
// with InputOver: when the program waits for a key that no event will bring,
// or, with a timeout, that long after the last event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "clock.h"
#include "machine.h"

namespace pc98 {

// Thrown by the machine-time driver when its input is over; it unwinds the
// program, which never catches it, and ends the run.
struct InputOver {};

enum class EventTrigger : std::uint8_t { kOnKeyWait, kAfterFrames, kAtFrame };
enum class EventAction : std::uint8_t { kPress, kRelease, kMark };

struct TimedEvent {
  EventTrigger trigger = EventTrigger::kOnKeyWait;
  std::uint64_t frames = 0;  // kAfterFrames: frames after the event before; kAtFrame: the frame
  EventAction action = EventAction::kMark;
  std::uint8_t scan_code = 0;  // kPress, kRelease
  std::size_t mark = 0;        // kMark: the owner's own number, handed to OnMark
};

class MachineTimeDriver : public Driver {
 public:
  // Without a timeout a run goes on as long as the program does not wait
  // for a key that no event brings.
  explicit MachineTimeDriver(std::optional<std::uint64_t> timeout_frames = std::nullopt);

  void Add(const TimedEvent& event) { events_.push_back(event); }
  // Drops the events still to come; kAfterFrames and the timeout count
  // from `now` again.
  void Restart(Ticks now);
  // How many events have not happened yet.
  std::size_t pending() const { return events_.size() - next_; }

  void Wait(Machine& machine, Ticks until, WaitReason reason) override;

 protected:
  // A kMark event's moment has come (machine time is at it).
  virtual void OnMark(Machine& /*machine*/, std::size_t /*mark*/) {}
  // An event is about to happen (machine time is at it): the owner may look
  // at the machine as the event finds it.
  virtual void BeforeEvent(Machine& /*machine*/) {}
  // From OnMark: these events come next, before those added earlier.
  void InsertNext(const std::vector<TimedEvent>& events);
  // Every event added has happened: the owner may Add the next ones (a
  // source read as it is played), or leave the input over.
  virtual void NeedEvents() {}

 private:
  Ticks DueTime(const Machine& machine, const TimedEvent& event, WaitReason reason) const;
  // The time the run ends at when no event is left, or none.
  std::optional<Ticks> Deadline() const;
  void Apply(Machine& machine, const TimedEvent& event);
  // Whether an event is to come, asking the owner for more when none is left
  // (the events that happened are dropped then).
  bool HasNext();

  std::optional<Ticks> timeout_ticks_;
  std::vector<TimedEvent> events_;
  std::size_t next_ = 0;
  Ticks last_event_time_ = 0;
};

}  // namespace pc98
