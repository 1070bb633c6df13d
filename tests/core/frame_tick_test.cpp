// The frame tick: the cursor image and its blink, FrameFlag, and the pacing
// of RepeatWait by the retrace bit and the keypad keys held.
#include "core/frame_tick.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"

namespace {

using velkor_test::EditorFixture;

constexpr int kPreviewSlot1 = 36 * 80 + 52;

// Dots are written straight into the planes, so what the cursor code does to them can be read back
// byte by byte. Tests that depend on ticks call InstallFrameTick first; those that call
// CursorToggle themselves need no tick.
struct FrameTickTest : EditorFixture {
  // Colour 5 (blue and green) at dot (3, 0) of slot 1's preview.
  void PaintPreviewDot() {
    // Dot 3 is bit 80h >> 3 = 10h. Planes 0 and 2 weigh 1 and 4, which makes colour 5.
    Plane(0)[kPreviewSlot1] = 0x10;
    Plane(2)[kPreviewSlot1] = 0x10;
  }
  bool ImageShown() { return At(0, 7, 1) == 0xFF; }  // cursor at (0, 0)
};

TEST_F(FrameTickTest, CursorImageInvertsThePreviewDotAndFramesTheCell) {
  program.editor.CursorX = 3;
  program.editor.CursorY = 0;
  PaintPreviewDot();
  velkor::CursorToggle(program);
  EXPECT_EQ(program.tick.CursorShown, 1);
  // Colour 5 turns into 7 - 5 = 2: only the red plane has the dot.
  EXPECT_EQ(Plane(0)[kPreviewSlot1], 0x00);
  EXPECT_EQ(Plane(1)[kPreviewSlot1], 0x10);
  EXPECT_EQ(Plane(2)[kPreviewSlot1], 0x00);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(At(p, 7, 4), 0xFF) << "top of the frame between grid frame and first row, plane " << p;
    for (int line = 8; line <= 14; ++line) EXPECT_EQ(At(p, line, 4), 0x81) << "line " << line;
    EXPECT_EQ(At(p, 15, 4), 0xFF);
    EXPECT_EQ(At(p, 6, 4), 0x00);
    EXPECT_EQ(At(p, 16, 4), 0x00);
    EXPECT_EQ(At(p, 8, 3), 0x00);
    EXPECT_EQ(At(p, 8, 5), 0x00);
  }
  EXPECT_EQ(At(3, 7, 4), 0x00) << "the intensity plane is left alone in 8-colour mode";
  // The second toggle must undo the first exactly, because the image is put on and taken off over
  // the picture with no redraw in between.
  velkor::CursorToggle(program);
  EXPECT_EQ(program.tick.CursorShown, 0);
  EXPECT_EQ(Plane(0)[kPreviewSlot1], 0x10);
  EXPECT_EQ(Plane(2)[kPreviewSlot1], 0x10);
  for (int p = 0; p < 3; ++p) {
    for (int line = 7; line <= 15; ++line) EXPECT_EQ(At(p, line, 4), 0x00);
  }
}

// In 16-colour mode the image covers the intensity plane too: colour c
// shows as 15 - c, and the frame in colour 15.
TEST_F(FrameTickTest, SixteenColourCursorImageIsFifteenMinusTheColour) {
  program.editor.ColourMode = velkor::kColourMode16;
  program.editor.CursorX = 3;
  PaintPreviewDot();
  // Planes 0, 2 and 3 give 1 + 4 + 8 = 13. The inverse, 2, has its dot in plane 1 alone, so this
  // bit changes in all four planes.
  Plane(3)[kPreviewSlot1] = 0x10;  // colour 13
  velkor::CursorToggle(program);
  EXPECT_EQ(Plane(0)[kPreviewSlot1], 0x00);
  EXPECT_EQ(Plane(1)[kPreviewSlot1], 0x10);
  EXPECT_EQ(Plane(2)[kPreviewSlot1], 0x00);
  EXPECT_EQ(Plane(3)[kPreviewSlot1], 0x00) << "15 - 13 = 2";
  for (int p = 0; p < 4; ++p) EXPECT_EQ(At(p, 7, 4), 0xFF) << p;
  velkor::CursorToggle(program);
  EXPECT_EQ(Plane(3)[kPreviewSlot1], 0x10);
  EXPECT_EQ(At(3, 7, 4), 0x00);
}

TEST_F(FrameTickTest, CursorFrameFollowsTheCursorInOtherSlots) {
  program.editor.CurrentSlot = 7;  // row 1, column 2: line 131, byte 66
  program.editor.CursorX = 10;
  program.editor.CursorY = 5;
  velkor::CursorToggle(program);
  EXPECT_EQ(Plane(0)[(131 + 5) * 80 + 66 + 1], 0x20) << "dot 10 is bit 20h of the preview's second byte";
  EXPECT_EQ(At(1, 47, 11), 0xFF);
  EXPECT_EQ(At(1, 48, 11), 0x81);
  EXPECT_EQ(At(1, 55, 11), 0xFF);
}

TEST_F(FrameTickTest, ImageShowsOnTheFirstFrameAfterBlinkStartThenEveryTenFrames) {
  InstallFrameTick();
  // These frames pass before the blink starts, so the string below shows that the period counts
  // from BlinkStart and not from the installation of the tick.
  RunFrames(3);
  velkor::BlinkStart(program);
  std::string seen;
  for (int frame = 1; frame <= 40; ++frame) {
    RunFrames(1);
    seen += ImageShown() ? '#' : '.';
    EXPECT_EQ(program.tick.CursorShown, ImageShown() ? 1 : 0);
  }
  EXPECT_EQ(seen, "##########..........##########..........");
}

TEST_F(FrameTickTest, TicksUntilScreenChangeCountsTheTicksThatChangeNothing) {
  InstallFrameTick();
  velkor::BlinkStart(program);
  // Copies 3 * 32000 bytes from plane 0 onward, 400 lines of 80 bytes per plane. The copy covers
  // planes 1 and 2 on the condition that the three lie one after another in memory.
  const auto planes = [&] { return std::string(reinterpret_cast<const char*>(Plane(0)), 3 * 32000); };
  for (int start = 0; start < 25; ++start) {
    const auto ticks = velkor::TicksUntilScreenChange(program);
    ASSERT_TRUE(ticks.has_value()) << "frame " << start;
    const std::string before = planes();
    // Runs one tick fewer than the count, and none of these may change a byte; the tick after the
    // loop must. With a count of 1 the loop body does not run at all.
    for (int tick = 1; tick < *ticks; ++tick) {
      RunFrames(1);
      ASSERT_EQ(planes(), before) << "tick " << tick << " of " << *ticks << " from frame " << start;
    }
    RunFrames(1);
    EXPECT_NE(planes(), before) << "tick " << *ticks << " from frame " << start;
    RunFrames(start % 4);  // start the next count elsewhere in the period
  }
  velkor::BlinkStop(program);
  EXPECT_FALSE(velkor::TicksUntilScreenChange(program).has_value());
  const std::string stopped = planes();
  RunFrames(30);
  EXPECT_EQ(planes(), stopped);
}

TEST_F(FrameTickTest, BlinkStopTakesTheImageOffAndKeepsItOff) {
  InstallFrameTick();
  velkor::BlinkStart(program);
  RunFrames(1);
  ASSERT_TRUE(ImageShown());
  velkor::BlinkStop(program);
  EXPECT_FALSE(ImageShown());
  EXPECT_EQ(program.tick.BlinkEnabled, 0);
  // BlinkStop has to look at whether the image is shown before it toggles. A plain toggle here
  // would draw the image again with no tick left to remove it.
  velkor::BlinkStop(program);
  EXPECT_FALSE(ImageShown()) << "a second stop does not toggle the image back on";
  RunFrames(25);
  EXPECT_FALSE(ImageShown()) << "no tick touches the planes while the blink is stopped";
  EXPECT_TRUE(machine.interrupts_enabled());
}

TEST_F(FrameTickTest, BlinkStopWhileHiddenLeavesPlanesAlone) {
  InstallFrameTick();
  velkor::BlinkStart(program);
  RunFrames(12);  // shown for frames 1-10, hidden again at 11
  ASSERT_FALSE(ImageShown());
  velkor::BlinkStop(program);
  EXPECT_FALSE(ImageShown());
  velkor::BlinkStart(program);
  RunFrames(1);
  EXPECT_TRUE(ImageShown());
}

TEST_F(FrameTickTest, EveryTickRaisesFrameFlagAndWaitFrameFlagClearsIt) {
  InstallFrameTick();
  RunFrames(1);
  EXPECT_EQ(program.tick.FrameFlag, 1);
  // Cleared by hand so that the wait starts with no tick pending and has to let one frame pass.
  program.tick.FrameFlag = 0;
  const auto before = machine.frame();
  velkor::WaitFrameFlag(program);
  EXPECT_EQ(machine.frame(), before + 1);
  EXPECT_EQ(program.tick.FrameFlag, 0);
  for (int i = 0; i < 5; ++i) velkor::WaitFrameFlag(program);
  EXPECT_EQ(machine.frame(), before + 6);
}

// A full wait lasts RepeatDelay frames and then shortens the delay to 2. A wait cut short by one
// of the odd keypad keys ends within a frame and leaves the delay at 30.
TEST_F(FrameTickTest, RepeatWaitLastsRepeatDelayUnlessOddKeypadKeysAreHeld) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> held;
    bool full_length;
  };
  // A scan code divided by eight gives its key group, so 49h, 4Dh and 4Fh lie in group 09h and 40h
  // in group 08h. The short wait needs exactly one of those three held with nothing else in the
  // group: 49h with 48h already waits in full.
  const Case cases[] = {
      {"nothing held", {}, true},
      {"keypad + alone", {0x49}, false},
      {"keypad = alone", {0x4D}, false},
      {"keypad , alone", {0x4F}, false},
      {"keypad + and = together", {0x49, 0x4D}, true},
      {"keypad + with a keypad digit", {0x49, 0x48}, true},
      {"a keypad digit", {0x4A}, true},
      {"keypad - (not in group 09h)", {0x40}, true},
  };
  for (const Case& c : cases) {
    // A driver, machine and program per case keep held keys and the changed RepeatDelay from
    // reaching the next case.
    velkor_test::EventDriver driver_for_case;
    pc98::Machine m(&driver_for_case);
    velkor::Program p(m);
    for (const std::uint8_t key : c.held) m.keyboard().Press(key, m.now());
    // The wait starts part of the way into a frame, so the difference in frame numbers may be 30
    // or 31.
    m.AdvanceTo(pc98::FrameStart(5) + 1234);
    p.tick.RepeatDelay = 30;
    const auto before = m.frame();
    velkor::RepeatWait(p);
    const auto elapsed = m.frame() - before;
    if (c.full_length) {
      EXPECT_GE(elapsed, 30u) << c.name;
      EXPECT_LE(elapsed, 31u) << c.name;
      EXPECT_EQ(p.tick.RepeatDelay, 2) << c.name;
    } else {
      EXPECT_LE(elapsed, 1u) << c.name;
      EXPECT_EQ(p.tick.RepeatDelay, 30) << c.name;
    }
  }
}

TEST_F(FrameTickTest, LaterWaitsAreTwoFramesAndTheFixedCountIgnoresRepeatDelay) {
  velkor::RepeatWait(program);
  ASSERT_EQ(program.tick.RepeatDelay, 2);
  auto before = machine.frame();
  velkor::RepeatWait(program);
  EXPECT_GE(machine.frame() - before, 2u);
  EXPECT_LE(machine.frame() - before, 3u);
  // Set back to 30 so that a wait that used RepeatDelay would break the limit of 3 frames. The
  // fixed count still leaves the delay at 2 afterwards.
  program.tick.RepeatDelay = 30;
  before = machine.frame();
  velkor::RepeatWaitFrames(program, 2);
  EXPECT_LE(machine.frame() - before, 3u);
  EXPECT_EQ(program.tick.RepeatDelay, 2);
}

TEST_F(FrameTickTest, KeypadDigitHeldSeesTheTenDigitsOnly) {
  // The digits lie in two key groups, 42h to 47h in group 08h and 48h to 4Eh in group 09h, mixed
  // with the other keypad keys listed below. A test of whole groups would therefore not do.
  const std::uint8_t digits[] = {0x4E, 0x4A, 0x4B, 0x4C, 0x46, 0x47, 0x48, 0x42, 0x43, 0x44};
  const std::uint8_t others[] = {0x40, 0x41, 0x45, 0x49, 0x4D, 0x4F, 0x50, 0x05, 0x34};
  EXPECT_FALSE(velkor::KeypadDigitHeld(program));
  for (const std::uint8_t key : digits) {
    Press(key);
    EXPECT_TRUE(velkor::KeypadDigitHeld(program)) << std::hex << int{key};
    // Each key is let go before the next, or a digit still held would answer for it.
    Release(key);
  }
  for (const std::uint8_t key : others) {
    Press(key);
    EXPECT_FALSE(velkor::KeypadDigitHeld(program)) << std::hex << int{key};
    Release(key);
  }
}

}  // namespace
