// Interrupt delivery, the retrace bit and the waiting services of the
// machine, in machine time.
#include "machine/machine.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "machine/ports.h"

namespace {

// Moves machine time straight to whatever the machine waits for.
class StepDriver : public pc98::Driver {
 public:
  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) override {
    ++waits;
    if (reason == pc98::WaitReason::kKey && key_at_frame >= 0 &&
        machine.frame() + 1 >= static_cast<std::uint64_t>(key_at_frame)) {
      machine.keyboard().Press(0x1D, machine.now());  // A
      machine.keyboard().Release(0x1D, machine.now());
      key_at_frame = -1;
      return;
    }
    machine.AdvanceTo(until);
  }
  int waits = 0;
  int key_at_frame = -1;
};

struct MachineTest : ::testing::Test {
  StepDriver driver;
  pc98::Machine machine{&driver};
  int calls = 0;

  void InstallCountingHandler(bool end_of_interrupt, bool rearm) {
    machine.SetVector(pc98::kVsyncVector, [this, end_of_interrupt, rearm] {
      ++calls;
      EXPECT_FALSE(machine.interrupts_enabled()) << "handlers run with interrupts disabled";
      if (end_of_interrupt) machine.Out(pc98::port::kPicCommand, 0x20);
      if (rearm) machine.Out(pc98::port::kVsyncArm, 0);
    });
  }
  void Unmask() { machine.Out(pc98::port::kPicMask, machine.In(pc98::port::kPicMask) & ~0x04); }
  void RunFrames(int n) { machine.AdvanceTo(pc98::FrameStart(machine.frame() + n)); }
};

TEST_F(MachineTest, HandlerRunsOncePerFrameWhenArmedUnmaskedAndEnabled) {
  InstallCountingHandler(true, true);
  Unmask();
  machine.Out(pc98::port::kVsyncArm, 0);
  RunFrames(10);
  EXPECT_EQ(calls, 10);
}

TEST_F(MachineTest, NoHandlerWithoutEachCondition) {
  struct Case {
    const char* name;
    bool arm, unmask, end_of_interrupt, rearm;
    int expected_calls;
  };
  const Case cases[] = {
      {"every frame", true, true, true, true, 8},
      {"never armed", false, true, true, true, 0},
      {"masked", true, false, true, true, 0},
      {"not re-armed: one shot", true, true, true, false, 1},
      {"no end of interrupt: stays in service", true, true, false, true, 1},
  };
  for (const auto& c : cases) {
    StepDriver d;
    pc98::Machine m(&d);
    int count = 0;
    m.SetVector(pc98::kVsyncVector, [&] {
      ++count;
      if (c.end_of_interrupt) m.Out(pc98::port::kPicCommand, 0x20);
      if (c.rearm) m.Out(pc98::port::kVsyncArm, 0);
    });
    if (c.unmask) m.Out(pc98::port::kPicMask, m.In(pc98::port::kPicMask) & ~0x04);
    if (c.arm) m.Out(pc98::port::kVsyncArm, 0);
    m.AdvanceTo(pc98::FrameStart(8));
    EXPECT_EQ(count, c.expected_calls) << c.name;
    // Whether the frames to come run the handler is what they then do.
    const bool runs = m.FrameHandlerRuns();
    m.AdvanceTo(pc98::FrameStart(16));
    EXPECT_EQ(runs, count != c.expected_calls) << c.name;
  }
}

TEST_F(MachineTest, RequestWhileDisabledWaitsForEnable) {
  InstallCountingHandler(true, false);
  Unmask();
  machine.Out(pc98::port::kVsyncArm, 0);
  machine.DisableInterrupts();
  RunFrames(3);
  EXPECT_EQ(calls, 0);
  machine.EnableInterrupts();
  EXPECT_EQ(calls, 1) << "the latched request is served once, when interrupts are enabled again";
}

TEST_F(MachineTest, RetraceBitPollingTakesOneFramePerLoop) {
  // The loop of a retrace counter: wait for bit 5 to rise, then to fall.
  const std::uint64_t start = machine.frame();
  for (int n = 0; n < 30; ++n) {
    while ((machine.In(pc98::port::kGdcStatus) & 0x20) == 0) {
    }
    while ((machine.In(pc98::port::kGdcStatus) & 0x20) != 0) {
    }
  }
  EXPECT_EQ(machine.frame() - start, 30u);
}

TEST_F(MachineTest, HaltWaitsForTheNextFrame) {
  machine.AdvanceTo(pc98::FrameStart(4) + 100);
  machine.Halt();
  EXPECT_EQ(machine.now(), pc98::FrameStart(5));
}

TEST_F(MachineTest, KeyWaitSleepsFrameByFrameUntilAKeyArrives) {
  driver.key_at_frame = 6;
  machine.WaitKeyWord();
  EXPECT_EQ(machine.frame(), 5u);
}

TEST_F(MachineTest, PaletteWritesReachTheDigitalPalette) {
  machine.Out(pc98::port::kPalette37, 0x70);  // colour 3 shown as white, colour 7 as black
  EXPECT_EQ(machine.graphics().digital_entry(3), 7);
  EXPECT_EQ(machine.graphics().digital_entry(7), 0);
  machine.Out(pc98::port::kPalette04, 0x04);
  EXPECT_EQ(machine.graphics().digital_entry(0), 0);
  EXPECT_EQ(machine.graphics().digital_entry(4), 4);
}

// Port 6Ah is a set of mode flip-flops: only 00h and 01h (flip-flop 0)
// switch between the digital 8-colour and the analog 16-colour palette.
TEST_F(MachineTest, PortSixAhSwitchesTheAnalogModeWithFlipFlopZeroOnly) {
  const struct {
    std::uint8_t value;
    bool analog_after;
  } kCases[] = {{0x01, true}, {0x02, true}, {0x41, true}, {0x00, false}, {0x03, false}, {0x01, true}};
  for (const auto& c : kCases) {
    machine.Out(pc98::port::kModeFlipFlop, c.value);
    EXPECT_EQ(machine.graphics().analog_mode(), c.analog_after) << "after " << int{c.value};
  }
}

// In analog mode A8h selects the entry; AAh, ACh and AEh set its green, red
// and blue level (low nibble), and the digital palette is left alone.
TEST_F(MachineTest, AnalogPaletteRegistersTakeTheEntryThenItsLevels) {
  machine.Out(pc98::port::kPalette37, 0x70);  // digital: colour 3 white, 7 black
  machine.Out(pc98::port::kModeFlipFlop, 0x01);
  machine.Out(pc98::port::kPalette37, 0x0C);
  machine.Out(pc98::port::kPalette15, 0x03);
  machine.Out(pc98::port::kPalette26, 0xF9);  // only the low nibble counts
  machine.Out(pc98::port::kPalette04, 0x0E);
  machine.Out(pc98::port::kPalette15, 0x05);  // the entry stays selected
  machine.Out(pc98::port::kPalette37, 0x1D);  // entry 13: only the low nibble selects
  machine.Out(pc98::port::kPalette04, 0x01);
  const auto twelve = machine.graphics().analog_entry(12);
  EXPECT_EQ(twelve.green, 5);
  EXPECT_EQ(twelve.red, 9);
  EXPECT_EQ(twelve.blue, 14);
  EXPECT_EQ(machine.graphics().analog_entry(13).blue, 1);
  EXPECT_EQ(machine.graphics().digital_entry(3), 7);
  EXPECT_EQ(machine.graphics().digital_entry(7), 0);
  // Back in 8-colour mode the same ports are the digital palette again, and
  // the analog entries keep their levels.
  machine.Out(pc98::port::kModeFlipFlop, 0x00);
  machine.Out(pc98::port::kPalette37, 0x37);
  EXPECT_EQ(machine.graphics().digital_entry(3), 3);
  EXPECT_EQ(machine.graphics().analog_entry(12).red, 9);
}

// Hosts see every palette port write, digital or analog, with its frame.
TEST_F(MachineTest, ObserverSeesEveryPaletteWriteInBothModes) {
  struct Recorder : pc98::MachineObserver {
    std::vector<std::array<int, 3>> writes;
    void OnPaletteWrite(std::uint64_t frame, std::uint8_t port, std::uint8_t value) override {
      writes.push_back({static_cast<int>(frame), port, value});
    }
  } recorder;
  machine.SetObserver(&recorder);
  machine.Out(pc98::port::kPalette04, 0x04);
  machine.Out(pc98::port::kModeFlipFlop, 0x01);
  RunFrames(2);
  machine.Out(pc98::port::kPalette37, 0x05);
  machine.Out(pc98::port::kPalette26, 0x0F);
  machine.Out(pc98::port::kVsyncArm, 0x00);  // not a palette port
  machine.SetObserver(nullptr);
  const std::vector<std::array<int, 3>> expected{{0, 0xAE, 0x04}, {2, 0xA8, 0x05}, {2, 0xAC, 0x0F}};
  EXPECT_EQ(recorder.writes, expected);
}

TEST_F(MachineTest, ExitEndsTheProgramWithItsCode) {
  try {
    machine.Exit(0);
    FAIL() << "Exit returned";
  } catch (const pc98::ProgramEnded& ended) {
    EXPECT_EQ(ended.exit_code, 0);
  }
}

TEST_F(MachineTest, VectorsCanBeSavedAndRestored) {
  const pc98::InterruptHandler saved = machine.GetVector(pc98::kStopVector);
  bool replaced_ran = false;
  machine.SetVector(pc98::kStopVector, [&] { replaced_ran = true; });
  machine.RaiseInterrupt(pc98::kStopVector);
  EXPECT_TRUE(replaced_ran);
  machine.SetVector(pc98::kStopVector, saved);
  EXPECT_THROW(machine.RaiseInterrupt(pc98::kStopVector), pc98::ProgramEnded);
}

// A host that forgot the driver learns it at the first wait, in every build
// type, rather than finding the program hanging or running on garbage.
// (Death tests need a process of their own: none under node.)
#if GTEST_HAS_DEATH_TEST
TEST(MachineDeathTest, AWaitWithoutADriverEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  pc98::Machine machine;
  EXPECT_DEATH(machine.WaitKeyWord(), "without a driver");
}
#endif

}  // namespace
