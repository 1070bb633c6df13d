// The machine-time driver: when each trigger lets its event happen, the
// program's chance to see a key, the end of the input, and a restart.
#include "machine/machine_time_driver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using pc98::EventAction;
using pc98::EventTrigger;
using pc98::TimedEvent;

constexpr pc98::Ticks kFrame = pc98::kTicksPerFrame;
// Key 1Dh (29) is bit 5 of key group 3, from 29 % 8 and 29 / 8, which is where the polling loop
// further down looks for it.
constexpr std::uint8_t kScanA = 0x1D;

// Records the machine time of each mark.
class RecordingDriver : public pc98::MachineTimeDriver {
 public:
  using pc98::MachineTimeDriver::MachineTimeDriver;
  std::vector<std::pair<std::size_t, pc98::Ticks>> marks;

 private:
  // The time is read while the event happens, so the stored tick is the moment the driver let the
  // mark through, and the order of the vector is the order of the events.
  void OnMark(pc98::Machine& machine, std::size_t mark) override { marks.emplace_back(mark, machine.now()); }
};

TimedEvent Mark(EventTrigger trigger, std::uint64_t frames, std::size_t mark) {
  return {trigger, frames, EventAction::kMark, 0, mark};
}
TimedEvent Key(EventTrigger trigger, std::uint64_t frames, EventAction action) {
  return {trigger, frames, action, kScanA};
}

// The program of these tests: two frames of work, then a key wait, which
// ends the run once the events are over.
void WorkThenWaitForAKey(pc98::Machine& machine) {
  // On a fresh machine this work ends at tick 2 * kFrame, so an event held for the key wait gets
  // exactly that time, while one due at frame 1 falls inside the work.
  machine.Busy(2 * kFrame);
  machine.WaitKeyWord();
}

TEST(MachineTimeDriver, EachTriggerLetsItsEventHappenAtItsMoment) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> timeout_frames;
    std::vector<TimedEvent> events;
    std::vector<pc98::Ticks> times;  // of the marks 0, 1, ...
  };
  // A kAfterFrames event counts from the event before it, or from the start if it is the first:
  // after a key-wait event at frame 2, an event of 2 frames comes at frame 4, during the wait. A
  // timeout of 1 frame forces the key-wait event at frame 1; one of 600 is not reached, as the
  // wait comes at frame 2.
  const Case cases[] = {
      {"on the key wait, not during the work", {}, {Mark(EventTrigger::kOnKeyWait, 0, 0)}, {2 * kFrame}},
      {"frames after the start", {}, {Mark(EventTrigger::kAfterFrames, 5, 0)}, {5 * kFrame}},
      {"frames after the event before, during the work",
       {},
       {Mark(EventTrigger::kAfterFrames, 1, 0), Mark(EventTrigger::kAfterFrames, 1, 1)},
       {kFrame, 2 * kFrame}},
      {"at a frame, then at once",
       {},
       {Mark(EventTrigger::kAtFrame, 3, 0), Mark(EventTrigger::kAfterFrames, 0, 1)},
       {3 * kFrame, 3 * kFrame}},
      {"frames count from a key-wait event",
       {},
       {Mark(EventTrigger::kOnKeyWait, 0, 0), Mark(EventTrigger::kAfterFrames, 2, 1)},
       {2 * kFrame, 4 * kFrame}},
      {"a timeout brings a key-wait event during the work", 1, {Mark(EventTrigger::kOnKeyWait, 0, 0)}, {kFrame}},
      {"a long timeout waits for the key wait", 600, {Mark(EventTrigger::kOnKeyWait, 0, 0)}, {2 * kFrame}},
  };
  for (const Case& c : cases) {
    // Driver and machine are new for each case, so time starts at 0 and no event is left from the
    // case before.
    RecordingDriver driver(c.timeout_frames);
    for (const TimedEvent& event : c.events) driver.Add(event);
    pc98::Machine machine(&driver);
    EXPECT_THROW(WorkThenWaitForAKey(machine), pc98::InputOver) << c.name;
    // Stops the test on a wrong count, as the loop below indexes the marks by the expected times.
    ASSERT_EQ(driver.marks.size(), c.times.size()) << c.name;
    for (std::size_t i = 0; i < c.times.size(); ++i) {
      EXPECT_EQ(driver.marks[i].first, i) << c.name;
      EXPECT_EQ(driver.marks[i].second, c.times[i]) << c.name << ", mark " << i;
    }
    EXPECT_EQ(driver.pending(), 0u) << c.name;
  }
}

TEST(MachineTimeDriver, APressAndReleaseAtOnceTypeAKeyAtTheKeyWait) {
  pc98::MachineTimeDriver driver;
  driver.Add(Key(EventTrigger::kOnKeyWait, 0, EventAction::kPress));
  driver.Add(Key(EventTrigger::kAfterFrames, 0, EventAction::kRelease));
  pc98::Machine machine(&driver);
  machine.Busy(kFrame / 2);
  EXPECT_EQ(machine.WaitKeyWord() >> 8, kScanA);
  EXPECT_EQ(machine.now(), kFrame / 2) << "the key came at the wait, without time passing";
  EXPECT_FALSE(machine.keyboard().IsDown(kScanA)) << "both events happened before the program went on";
  EXPECT_THROW(machine.WaitKeyWord(), pc98::InputOver);
}

TEST(MachineTimeDriver, TheProgramSeesAKeyBeforeItsLaterRelease) {
  pc98::MachineTimeDriver driver;
  driver.Add(Key(EventTrigger::kOnKeyWait, 0, EventAction::kPress));
  driver.Add(Key(EventTrigger::kAfterFrames, 3, EventAction::kRelease));
  pc98::Machine machine(&driver);
  machine.WaitKeyWord();
  EXPECT_EQ(machine.now(), 0u);
  EXPECT_TRUE(machine.keyboard().IsDown(kScanA));
  // Polls of the key state let time pass up to the release, not beyond.
  while ((machine.KeyGroupState(kScanA / 8) & (1 << (kScanA % 8))) != 0) {
  }
  // The press came at tick 0, so the release three frames after it is due at 3 * kFrame, and the
  // last poll must not run past that.
  EXPECT_EQ(machine.now(), 3 * kFrame);
}

TEST(MachineTimeDriver, InputEndsAtAKeyWaitOrAtTheTimeout) {
  {
    pc98::MachineTimeDriver driver;  // no timeout: work goes on
    pc98::Machine machine(&driver);
    machine.Busy(1000 * kFrame);
    EXPECT_EQ(machine.now(), 1000 * kFrame);
    EXPECT_THROW(machine.WaitKeyWord(), pc98::InputOver);
  }
  {
    pc98::MachineTimeDriver driver(10);
    driver.Add(Mark(EventTrigger::kAfterFrames, 4, 0));
    pc98::Machine machine(&driver);
    // The timeout counts from the mark at frame 4, not from the start: 4 + 10 = 14, and the work
    // is cut off there.
    EXPECT_THROW(machine.Busy(1000 * kFrame), pc98::InputOver);
    EXPECT_EQ(machine.now(), 14 * kFrame) << "ten frames after the last event";
  }
}

TEST(MachineTimeDriver, RestartDropsWhatIsToComeAndCountsFromNow) {
  RecordingDriver driver;
  driver.Add(Mark(EventTrigger::kAfterFrames, 50, 0));
  pc98::Machine machine(&driver);
  machine.Busy(3 * kFrame);
  EXPECT_EQ(driver.pending(), 1u);
  driver.Restart(machine.now());
  EXPECT_EQ(driver.pending(), 0u);
  driver.Add(Mark(EventTrigger::kAfterFrames, 2, 1));
  // The work starts at frame 3, where the restart began the new count, so an event 2 frames later
  // falls on frame 5, the last moment of the work. Mark 0, due at frame 50, must not come.
  EXPECT_THROW(WorkThenWaitForAKey(machine), pc98::InputOver);
  ASSERT_EQ(driver.marks.size(), 1u);
  EXPECT_EQ(driver.marks[0], std::make_pair(std::size_t{1}, 5 * kFrame));
}

}  // namespace
