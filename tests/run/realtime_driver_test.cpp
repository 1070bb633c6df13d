// The real-time driver against a fake host: a wall clock the test moves, a
// sleep that may overshoot, and keys that arrive at given wall times.
#include "run/realtime_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"
#include "machine/ports.h"

namespace {

using pc98::kTicksPerFrame;
using pc98::Ticks;

struct TimedKey {
  Ticks at;
  std::uint8_t scan_code;
  bool down = true;
};

class FakePort : public host::HostPort {
 public:
  Ticks WallTicks() const override { return wall; }
  bool PumpInput(pc98::Machine& machine) override {
    ++pumps;
    bool any = false;
    while (next_key < keys.size() && keys[next_key].at <= wall) {
      const TimedKey& key = keys[next_key];
      if (key.down) {
        machine.keyboard().Press(key.scan_code, machine.now());
      } else {
        machine.keyboard().Release(key.scan_code, machine.now());
      }
      ++next_key;
      any = true;
    }
    return any;
  }
  host::SleepResult Sleep(Ticks ticks) override {
    ++sleeps;
    const Ticks end = wall + ticks + overshoot;
    // Wakes early when a key comes during the sleep; like the window, it
    // watches for input only in sleeps of a millisecond or more.
    if (next_key < keys.size() && keys[next_key].at < end) {
      wall = std::max(wall, keys[next_key].at);
      return host::SleepResult::kInput;
    }
    wall = end;
    return ticks >= pc98::TicksFromMilliseconds(1) ? host::SleepResult::kQuiet : host::SleepResult::kUnwatched;
  }
  host::SleepResult SleepIgnoringInput(Ticks ticks) override {
    ++sleeps;
    ++ignoring_sleeps;
    wall += ticks + overshoot;
    return host::SleepResult::kUnwatched;
  }
  void Idle(pc98::Machine& /*machine*/) override { ++idles; }
  // The picture changes every `blink_frames` frames by itself (the cursor).
  // It cannot tell what a frame handler draws.
  Ticks QuietUntil(const pc98::Machine& machine) const override {
    if (blink_frames == 0 || machine.FrameHandlerRuns()) return 0;
    return pc98::FrameStart((machine.frame() / blink_frames + 1) * blink_frames);
  }

  Ticks wall = 0;
  Ticks overshoot = 0;
  std::uint64_t blink_frames = 0;  // none: the picture may change at every frame
  std::vector<TimedKey> keys;
  std::size_t next_key = 0;
  int pumps = 0;
  int sleeps = 0;
  int ignoring_sleeps = 0;
  int idles = 0;
};

class RealTimeDriverTest : public ::testing::Test {
 protected:
  FakePort port;
  host::RealTimeDriver driver{port};
  pc98::Machine machine{&driver};
};

TEST_F(RealTimeDriverTest, NowFollowsTheWallClockTrailingByAtMostOneFrame) {
  struct Case {
    Ticks wall;
    Ticks expected;
  };
  const Case cases[] = {
      {0, 0},
      {kTicksPerFrame / 2, 0},  // within a frame: the machine keeps its own time
      {kTicksPerFrame, 0},
      {10 * kTicksPerFrame + 7, 9 * kTicksPerFrame + 7},
  };
  for (const Case& c : cases) {
    port.wall = c.wall;
    EXPECT_EQ(driver.Now(machine), c.expected) << "wall " << c.wall;
  }
}

TEST_F(RealTimeDriverTest, WaitSleepsUntilTheTimeAskedAndNeverBeyond) {
  port.overshoot = 300;  // a host sleep that returns late
  const Ticks until = 3 * kTicksPerFrame + 123;
  driver.Wait(machine, until, pc98::WaitReason::kKey);
  EXPECT_EQ(machine.now(), until);
  EXPECT_GE(port.wall, until);
  EXPECT_LE(port.sleeps, 2) << "a wait sleeps, it does not spin";
  EXPECT_GE(port.idles, 1);
}

TEST_F(RealTimeDriverTest, WaitThatIsAlreadyDueDoesNotSleep) {
  port.wall = 5 * kTicksPerFrame;
  driver.Wait(machine, 2 * kTicksPerFrame, pc98::WaitReason::kKey);
  EXPECT_EQ(machine.now(), 2 * kTicksPerFrame);
  EXPECT_EQ(port.sleeps, 0);
}

TEST_F(RealTimeDriverTest, KeyArrivingDuringTheSleepEndsTheWaitAtItsTime) {
  port.keys = {{kTicksPerFrame / 3, pc98::scan::kSpace}};
  driver.Wait(machine, kTicksPerFrame, pc98::WaitReason::kKey);
  EXPECT_EQ(machine.now(), kTicksPerFrame / 3);
  EXPECT_TRUE(machine.keyboard().IsDown(pc98::scan::kSpace));
}

TEST_F(RealTimeDriverTest, KeyWaitOfTheMachineReturnsTheKeyPressedInRealTime) {
  port.keys = {{5 * kTicksPerFrame + 40, pc98::scan::kReturn}};
  const pc98::KeyWord word = machine.WaitKeyWord();
  EXPECT_EQ(word >> 8, pc98::scan::kReturn);
  EXPECT_EQ(machine.now(), 5 * kTicksPerFrame + 40);
}

TEST_F(RealTimeDriverTest, PollsOfTheRetraceBitMeetItsEdgesExactlyDespiteLateSleeps) {
  // A program waiting for the retrace polls port A0h: each read gives the
  // bit at that moment and lets time run to the bit's next edge. Host sleeps
  // here return 0.5 ms late, longer than the whole pulse: reads taken at the
  // wall clock would never see it. Every read must fall on an edge, as in
  // machine time.
  port.overshoot = pc98::TicksFromMilliseconds(1) / 2;
  ASSERT_GT(port.overshoot, pc98::kRetraceTicks);
  const auto poll_until = [&](bool set) {
    for (int reads = 0; reads < 10; ++reads) {
      if (((machine.In(pc98::port::kGdcStatus) & 0x20) != 0) == set) return true;
    }
    return false;
  };
  for (std::uint64_t frame = 1; frame <= 3; ++frame) {
    ASSERT_TRUE(poll_until(false));
    ASSERT_TRUE(poll_until(true)) << "the pulse of frame " << frame << " was missed";
    EXPECT_EQ(machine.now(), pc98::FrameStart(frame) + pc98::kRetraceTicks);
  }
}

TEST_F(RealTimeDriverTest, KeyStatePollsMoveTimeByTheirOwnStepAndLookAtInputEveryMillisecond) {
  port.wall = 0;
  constexpr int kPolls = 2000;
  for (int i = 0; i < kPolls; ++i) machine.KeyGroupState(pc98::KeyGroup(pc98::scan::kShift));
  EXPECT_EQ(machine.now(), Ticks{kPolls} * pc98::kTicksPerLine);
  const Ticks elapsed_ms = machine.now() * 1000 / pc98::kTicksPerSecond;
  EXPECT_LE(port.pumps, static_cast<int>(elapsed_ms) + 2);
  EXPECT_EQ(port.idles, 0) << "a poll is no moment to present";
}

TEST_F(RealTimeDriverTest, PollAboutToSleepLongerThanAMillisecondIsAMomentToPresent) {
  // Just after a retrace the next one is most of a frame away: the read
  // sleeps until it, and the host may show what the program drew before.
  port.wall = pc98::kRetraceTicks + 1;
  machine.AdvanceTo(port.wall);
  EXPECT_EQ(machine.In(pc98::port::kGdcStatus) & 0x20, 0);
  EXPECT_EQ(machine.now(), kTicksPerFrame);
  EXPECT_EQ(port.idles, 1);
  // Within a millisecond of the edge, the poll sleeps without presenting.
  port.wall = 2 * kTicksPerFrame - pc98::TicksFromMilliseconds(1) / 2;
  machine.AdvanceTo(port.wall);
  machine.In(pc98::port::kGdcStatus);
  EXPECT_EQ(machine.now(), 2 * kTicksPerFrame);
  EXPECT_EQ(port.idles, 1);
}

TEST_F(RealTimeDriverTest, FramesHappenAsTheWallClockPassesThem) {
  int frames = 0;
  machine.Out(pc98::port::kPicMask, 0xFB);  // unmask the vertical sync
  machine.SetVector(pc98::kVsyncVector, [&] {
    ++frames;
    machine.Out(pc98::port::kPicCommand, 0x20);
    machine.Out(pc98::port::kVsyncArm, 0);
  });
  machine.Out(pc98::port::kVsyncArm, 0);
  for (int i = 0; i < 10; ++i) machine.Halt();
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(machine.frame(), 10u);
  EXPECT_LE(port.sleeps, 20);
}

TEST_F(RealTimeDriverTest, KeyWaitInFramesThatRunNothingSleepsUntilThePictureChangesAndKeysKeepTheirTimes) {
  // The main menu: no frame handler, no key held; the host's picture
  // changes every 16 frames (the cursor blinks).
  port.blink_frames = 16;
  port.keys = {{pc98::FrameStart(20) + 77, pc98::scan::kReturn}};
  struct Frames : pc98::MachineObserver {
    void OnFrame(std::uint64_t /*frame*/) override { ++seen; }
    int seen = 0;
  } frames;
  machine.SetObserver(&frames);
  const pc98::KeyWord word = machine.WaitKeyWord();
  EXPECT_EQ(word >> 8, pc98::scan::kReturn);
  EXPECT_EQ(machine.now(), pc98::FrameStart(20) + 77)
      << "the key comes at its own time, after the frames slept through";
  EXPECT_EQ(frames.seen, 20) << "every frame still happens";
  EXPECT_LE(port.sleeps, 3) << "to the blink and on to the key, not one sleep a frame";
}

TEST_F(RealTimeDriverTest, FramesThatRunAHandlerTheHostCannotSeeThroughAreSleptOneByOne) {
  port.blink_frames = 50;
  port.keys = {{pc98::FrameStart(10) + 5, pc98::scan::kSpace}};
  Ticks latest = 0;  // the wall clock's lead over machine time at a handler
  machine.Out(pc98::port::kPicMask, 0xFB);
  machine.SetVector(pc98::kVsyncVector, [&] {
    latest = std::max(latest, port.wall - machine.now());
    machine.Out(pc98::port::kPicCommand, 0x20);
    machine.Out(pc98::port::kVsyncArm, 0);
  });
  machine.Out(pc98::port::kVsyncArm, 0);
  EXPECT_EQ(machine.WaitKeyWord() >> 8, pc98::scan::kSpace);
  EXPECT_EQ(machine.now(), pc98::FrameStart(10) + 5);
  EXPECT_LT(latest, kTicksPerFrame) << "each frame runs in its own time";
  EXPECT_GE(port.sleeps, 9);
}

// A held key: the program reads each of the keyboard's repeats (500 ms, then
// every 60 ms) at the frame that follows it, and none after the key is let
// go of or another key is pressed, while the window sleeps from repeat to
// repeat (and to the cursor blinks), not once a frame, and ignores the
// host's input between repeats: what came meanwhile is taken in just before
// the next repeat.
TEST_F(RealTimeDriverTest, AHeldKeyGivesEachRepeatAtTheFrameAfterItWithOneSleepARepeat) {
  using pc98::TicksFromMilliseconds;
  namespace scan = pc98::scan;
  struct Word {
    std::uint8_t scan_code;
    Ticks at;
    bool operator==(const Word&) const = default;
  };
  // RIGHT's repeats up to 830 ms: at 500, 560, ... 800 ms, each read at the
  // start of the frame after it.
  const auto repeat_at = [](int n) { return pc98::Keyboard::kRepeatDelay + n * pc98::Keyboard::kRepeatPeriod; };
  const auto frame_after = [](Ticks t) { return (t + kTicksPerFrame - 1) / kTicksPerFrame * kTicksPerFrame; };
  std::vector<Word> right_repeats;
  for (int n = 0; n <= 5; ++n) right_repeats.push_back({scan::kRight, frame_after(repeat_at(n))});
  struct Case {
    const char* what;
    std::vector<TimedKey> keys;
    std::vector<Word> expected;  // after RIGHT's own word at 0
  };
  std::vector<Word> let_go = right_repeats;
  let_go.push_back({scan::kReturn, TicksFromMilliseconds(1000)});
  std::vector<Word> other_key(right_repeats.begin(), right_repeats.begin() + 4);  // 500 to 680 ms
  other_key.push_back({scan::kLeft, repeat_at(4) - 1});                           // just before RIGHT's next repeat
  other_key.push_back({scan::kReturn, TicksFromMilliseconds(1000)});
  const Case cases[] = {
      {"let go of between two repeats",
       {{TicksFromMilliseconds(830), scan::kRight, false}, {TicksFromMilliseconds(1000), scan::kReturn}},
       let_go},
      {"another key pressed between two repeats",
       {{TicksFromMilliseconds(730), scan::kLeft},
        {TicksFromMilliseconds(830), scan::kRight, false},
        {TicksFromMilliseconds(900), scan::kLeft, false},
        {TicksFromMilliseconds(1000), scan::kReturn}},
       other_key},
  };
  for (const Case& c : cases) {
    FakePort p;
    host::RealTimeDriver d{p};
    pc98::Machine m{&d};
    p.blink_frames = 16;
    p.keys = c.keys;
    m.keyboard().Press(scan::kRight, 0);
    EXPECT_EQ(m.WaitKeyWord() >> 8, scan::kRight);
    std::vector<Word> words;
    while (words.empty() || words.back().scan_code != scan::kReturn) {
      const auto scan_code = static_cast<std::uint8_t>(m.WaitKeyWord() >> 8);
      words.push_back({scan_code, m.now()});
      ASSERT_LT(words.size(), 20u) << c.what;
    }
    ASSERT_EQ(words.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(words[i], c.expected[i]) << c.what << ": word " << i << " at " << words[i].at;
    }
    // 1000 ms are 56 frames: a sleep to each repeat, to each blink and to
    // each key, no more.
    EXPECT_LE(p.sleeps, 18) << c.what;
    EXPECT_GE(p.ignoring_sleeps, 4) << c.what;
  }
}

}  // namespace
