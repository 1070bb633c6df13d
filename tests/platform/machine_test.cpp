// Interrupt delivery, the retrace bit and the waiting services of the
// machine, in machine time.
#include "platform/machine.h"

#include <gtest/gtest.h>

namespace {

// Moves machine time straight to whatever the machine waits for.
class StepDriver : public pc98::Driver {
 public:
  // Jumps machine time straight to the asked moment, so no test sleeps. A key wait close enough to
  // key_at_frame puts in the key instead and returns with time unmoved.
  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) override {
    ++waits;
    // A negative key_at_frame means no key is planned. With 6, the key goes in while frame() is 5,
    // as 5 + 1 >= 6; the reset to -1 then keeps it to a single press.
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

// The driver is declared before the machine that holds its address, so it is built first and
// destroyed last.
struct MachineTest : ::testing::Test {
  StepDriver driver;
  pc98::Machine machine{&driver};
  int calls = 0;

  void InstallCountingHandler(bool end_of_interrupt, bool rearm) {
    machine.SetVector(pc98::kVsyncVector, [this, end_of_interrupt, rearm] {
      ++calls;
      EXPECT_FALSE(machine.interrupts_enabled()) << "handlers run with interrupts disabled";
      if (end_of_interrupt) machine.Out(0x00, 0x20);
      if (rearm) machine.Out(0x64, 0);
    });
  }
  // Clears bit 2 alone and writes the rest of the mask back as read, for example FFh becomes FBh.
  void Unmask() { machine.Out(0x02, machine.In(0x02) & ~0x04); }
  // The target is a frame boundary, so a call in mid-frame moves less than n whole frames.
  void RunFrames(int n) { machine.AdvanceTo(pc98::FrameStart(machine.frame() + n)); }
};

// The test arms the first request; each later one depends on the handler's own write to port 64h.
TEST_F(MachineTest, HandlerRunsOncePerFrameWhenArmedUnmaskedAndEnabled) {
  InstallCountingHandler(true, true);
  Unmask();
  machine.Out(0x64, 0);
  RunFrames(10);
  EXPECT_EQ(calls, 10);
}

// Each row breaks one condition and keeps the others. Eight frames pass, so a count of 1 shows
// that the first interrupt came and the later ones were held back.
TEST_F(MachineTest, NoHandlerWithoutEachCondition) {
  struct Case {
    const char* name;
    bool arm, unmask, end_of_interrupt, rearm;
    int expected_calls;
  };
  const Case cases[] = {
      {"never armed", false, true, true, true, 0},
      {"masked", true, false, true, true, 0},
      {"not re-armed: one shot", true, true, true, false, 1},
      {"no end of interrupt: stays in service", true, true, false, true, 1},
  };
  for (const auto& c : cases) {
    // A fresh machine for each row keeps mask and arming from carrying over.
    StepDriver d;
    pc98::Machine m(&d);
    int count = 0;
    m.SetVector(pc98::kVsyncVector, [&] {
      ++count;
      if (c.end_of_interrupt) m.Out(0x00, 0x20);
      if (c.rearm) m.Out(0x64, 0);
    });
    if (c.unmask) m.Out(0x02, m.In(0x02) & ~0x04);
    if (c.arm) m.Out(0x64, 0);
    m.AdvanceTo(pc98::FrameStart(8));
    EXPECT_EQ(count, c.expected_calls) << c.name;
  }
}

TEST_F(MachineTest, RequestWhileDisabledWaitsForEnable) {
  InstallCountingHandler(true, false);
  Unmask();
  machine.Out(0x64, 0);
  machine.DisableInterrupts();
  RunFrames(3);
  EXPECT_EQ(calls, 0);
  machine.EnableInterrupts();
  // No time passes after enabling, so the handler must have run inside EnableInterrupts.
  EXPECT_EQ(calls, 1) << "the latched request is served once, when interrupts are enabled again";
}

TEST_F(MachineTest, RetraceBitPollingTakesOneFramePerLoop) {
  // The loop of a retrace counter: wait for bit 5 to rise, then to fall.
  const std::uint64_t start = machine.frame();
  for (int n = 0; n < 30; ++n) {
    // The body is empty: the port reads themselves must move machine time, or this would never
    // end.
    while ((machine.In(0xA0) & 0x20) == 0) {
    }
    while ((machine.In(0xA0) & 0x20) != 0) {
    }
  }
  EXPECT_EQ(machine.frame() - start, 30u);
}

TEST_F(MachineTest, HaltWaitsForTheNextFrame) {
  // Starting 100 ticks into frame 4 tells "next boundary" from "one frame later".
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
  machine.Out(0xA8, 0x70);  // colour 3 shown as white, colour 7 as black
  EXPECT_EQ(machine.graphics().digital_entry(3), 7);
  EXPECT_EQ(machine.graphics().digital_entry(7), 0);
  // The high digit sets colour 0 and the low digit colour 4.
  machine.Out(0xAE, 0x04);
  EXPECT_EQ(machine.graphics().digital_entry(0), 0);
  EXPECT_EQ(machine.graphics().digital_entry(4), 4);
}

// Exit leaves by throwing, so FAIL is reached only if it returns.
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
  // The saved handler is the machine's initial one, which ends the program by throwing.
  EXPECT_THROW(machine.RaiseInterrupt(pc98::kStopVector), pc98::ProgramEnded);
}

}  // namespace
