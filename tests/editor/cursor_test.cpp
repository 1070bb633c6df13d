// Cursor steps and their clamping, painting and erasing into preview, mask
// and grid cell, painting while keys are held, the jumps and slot switching.
#include "editor/cursor.h"

#include <gtest/gtest.h>

#include "core/editor_fixture.h"
#include "core/frame_tick.h"
#include "core/grid.h"

namespace {

using velkor_test::EditorFixture;

constexpr std::uint8_t kShift = 0x70;
// A lock: one press puts it on and the next takes it off. Shift, Space and Grph count only while
// they are held.
constexpr std::uint8_t kKana = 0x72;
constexpr std::uint8_t kGrph = 0x73;
constexpr std::uint8_t kSpace = 0x34;
constexpr std::uint8_t kHomeClr = 0x3E;
constexpr std::uint8_t kKeypadPeriod = 0x50;

const std::vector<int> kSolid(7, 0x7E);
const std::vector<int> kHollow = {0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E};
const std::vector<int> kEmpty(7, 0x00);

struct CursorTest : EditorFixture {
  // Steps end in RepeatWait, so a delay of 2 keeps each one short.
  CursorTest() { program.tick.RepeatDelay = 2; }

  void SetSize(int height, int width_bytes) {
    program.editor.SlotHeight = static_cast<std::uint8_t>(height);
    program.editor.SlotWidthBytes = static_cast<std::uint8_t>(width_bytes);
  }
  void SetCursor(int x, int y) {
    program.editor.CursorX = static_cast<std::uint8_t>(x);
    program.editor.CursorY = static_cast<std::uint8_t>(y);
  }
  // The colour of preview dot (x, y) of a slot, from the three planes.
  int PreviewColour(int slot, int x, int y) {
    const int offset = (36 + 95 * ((slot - 1) / 4) + y) * 80 + 52 + 7 * ((slot - 1) % 4) + x / 8;
    int colour = 0;
    for (int p = 0; p < 3; ++p) {
      if (Plane(p)[offset] & (0x80 >> (x % 8))) colour |= 1 << p;
    }
    return colour;
  }
  // Mask rows are 6 bytes apart even for narrow patterns, unlike the preview, whose rows are 80
  // bytes apart.
  bool Masked(int slot, int x, int y) {
    return (program.patterns.SlotMask[(slot - 1) * 288 + y * 6 + x / 8] & (0x80 >> (x % 8))) != 0;
  }
  std::vector<int> Cell(int p, int x, int y) {
    std::vector<int> bytes;
    for (int line = 0; line < 7; ++line) bytes.push_back(At(p, 8 + 8 * y + line, 1 + x));
    return bytes;
  }
  bool FrameAroundSlot(int slot) {
    const int top = 36 + 95 * ((slot - 1) / 4);
    const int left = 52 + 7 * ((slot - 1) % 4);
    // Looks at one byte of the top line and at the left side's two dots. The other bits of that
    // byte are masked off, since they may hold dots of the slot to the left.
    return At(0, top - 1, left) == 0xFF && (At(0, top, left - 1) & 0x03) == 0x03;
  }
};

TEST_F(CursorTest, StepsMoveByOneOrFourAndStopAtTheEdges) {
  struct Case {
    int height, width_bytes, x, y, dx, dy;
    bool shift;
    int want_x, want_y;
  };
  // A step with Shift is 4 dots and is cut off at the edge, not refused: 46 + 4 = 50 becomes 47 at
  // 48 dots wide, and 2 - 4 becomes 0. The two directions are limited separately, so a diagonal
  // step can still slide along an edge.
  const Case cases[] = {
      {32, 4, 0, 0, -1, -1, false, 0, 0}, {32, 4, 5, 5, -1, 1, false, 4, 6}, {32, 4, 31, 31, 1, 1, false, 31, 31},
      {48, 6, 46, 0, 1, 0, true, 47, 0},  {48, 6, 0, 2, 0, -1, true, 0, 0},  {32, 4, 10, 10, 1, -1, true, 14, 6},
      {8, 1, 7, 0, 1, 0, false, 7, 0},    {8, 1, 7, 7, 0, 1, true, 7, 7},    {1, 1, 3, 0, 0, 1, false, 3, 0},
  };
  for (const Case& c : cases) {
    SetSize(c.height, c.width_bytes);
    SetCursor(c.x, c.y);
    if (c.shift) Press(kShift);
    velkor::CursorStep(program, c.dx, c.dy);
    if (c.shift) Release(kShift);
    EXPECT_EQ(program.editor.CursorX, c.want_x) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
    EXPECT_EQ(program.editor.CursorY, c.want_y) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
  }
}

TEST_F(CursorTest, StepsWithSpaceHeldPaintOnlyTheDotsLandedOn) {
  Press(kSpace);
  Press(kShift);
  // The step moves first and paints afterwards. From 0 the cursor lands on 4 and then 8, so the
  // starting dot and the dots jumped over stay blank.
  velkor::CursorStep(program, 1, 0);
  velkor::CursorStep(program, 1, 0);
  for (int x = 0; x <= 9; ++x) {
    const bool landed = x == 4 || x == 8;
    EXPECT_EQ(PreviewColour(1, x, 0), landed ? 7 : 0) << x;
    EXPECT_EQ(Cell(1, x, 0), landed ? kSolid : kEmpty) << x;
  }
}

TEST_F(CursorTest, AStepAtTheEdgeStillPaintsAndWaits) {
  Press(kSpace);
  const auto before = machine.frame();
  // The cursor cannot move from (0, 0), yet the rest of the step runs. Space can therefore paint a
  // corner dot, and a held key keeps its pace at the edge.
  velkor::CursorStep(program, -1, -1);
  EXPECT_EQ(PreviewColour(1, 0, 0), 7);
  EXPECT_GE(machine.frame() - before, 2u) << "RepeatWait ran";
}

TEST_F(CursorTest, SpaceAndGrphTogetherLeaveColourZero) {
  SetCursor(0, 0);
  // Both dots are made transparent first, so the mask bit shows which action came last at (1, 0).
  // Had painting in colour 8 won over erasing, the bit would still be set.
  program.editor.CurrentColour = 8;
  velkor::PlotPixel(program);
  SetCursor(1, 0);
  velkor::PlotPixel(program);
  SetCursor(0, 0);
  Press(kSpace);
  Press(kGrph);
  velkor::CursorStep(program, 1, 0);
  EXPECT_EQ(PreviewColour(1, 1, 0), 0);
  EXPECT_FALSE(Masked(1, 1, 0));
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Cell(p, 1, 0), kEmpty);
  EXPECT_TRUE(Masked(1, 0, 0)) << "the starting dot is not touched";
  // Erasing uses colour 0 for the one dot and must not leave it as the chosen colour.
  EXPECT_EQ(program.editor.CurrentColour, 8);
}

TEST_F(CursorTest, PlotPixelWritesPreviewMaskAndCellForEveryColour) {
  program.editor.CurrentSlot = 11;
  SetCursor(13, 20);
  // The same dot is painted over and over, so each colour must also clear what the one before it
  // left in the planes, the mask and the cell.
  for (int colour = 0; colour <= 8; ++colour) {
    for (const int planes : {4, 3}) {
      program.editor.DataPlaneCount = static_cast<std::uint8_t>(planes);
      program.editor.CurrentColour = static_cast<std::uint8_t>(colour);
      velkor::PlotPixel(program);
      const bool transparent = colour == 8;
      // Transparent dots are kept in the preview as colour 4. The cell is hollow with three data
      // planes too, because PlotPixel draws by the chosen colour.
      const int shown = transparent ? 4 : colour;
      EXPECT_EQ(PreviewColour(11, 13, 20), shown) << colour;
      EXPECT_EQ(Masked(11, 13, 20), transparent) << colour;
      for (int p = 0; p < 3; ++p) {
        const std::vector<int>& image = (shown >> p & 1) ? (transparent ? kHollow : kSolid) : kEmpty;
        EXPECT_EQ(Cell(p, 13, 20), image) << "colour " << colour << " plane " << p << " planes " << planes;
      }
    }
  }
  EXPECT_EQ(PreviewColour(11, 12, 20), 0);
  EXPECT_EQ(PreviewColour(11, 14, 20), 0);
  // Byte 14 is cell column 13. The eighth line belongs to the ruler marks, which painting must not
  // wipe out.
  EXPECT_EQ(At(2, 8 + 8 * 20 + 7, 14), 0) << "the cell's eighth line is not written";
}

TEST_F(CursorTest, ErasePixelPaintsOpaqueColourZeroAndKeepsTheColour) {
  // Starts from a transparent dot, so that the erase has a mask bit to clear as well as a colour.
  program.editor.CurrentColour = 8;
  velkor::PlotPixel(program);
  ASSERT_TRUE(Masked(1, 0, 0));
  velkor::ErasePixel(program);
  EXPECT_FALSE(Masked(1, 0, 0));
  EXPECT_EQ(PreviewColour(1, 0, 0), 0);
  EXPECT_EQ(Cell(2, 0, 0), kEmpty);
  EXPECT_EQ(program.editor.CurrentColour, 8);
}

TEST_F(CursorTest, PaintAndEraseDoNothingWithTheKanaLockOn) {
  program.editor.CurrentColour = 3;
  velkor::Paint(program);
  ASSERT_EQ(PreviewColour(1, 0, 0), 3);
  // Painting normally ends with the blink running. With it stopped beforehand, a call that went as
  // far as restarting it would be seen below.
  velkor::BlinkStop(program);
  Press(kKana);
  program.editor.CurrentColour = 7;
  velkor::Paint(program);
  velkor::Erase(program);
  EXPECT_EQ(PreviewColour(1, 0, 0), 3);
  EXPECT_EQ(program.tick.BlinkEnabled, 0) << "nothing at all happens";
}

TEST_F(CursorTest, PaintingNeverLeavesTheCursorImageBehind) {
  InstallFrameTick();
  velkor::BlinkStart(program);
  RunFrames(1);
  // The image must be on the screen at this point. Painting 7 over the inverted dot and taking the
  // image off afterwards would turn it into 7 - 7 = 0, so Paint has to remove the image first.
  ASSERT_EQ(program.tick.CursorShown, 1);
  velkor::Paint(program);
  EXPECT_EQ(program.tick.CursorShown, 0);
  EXPECT_EQ(PreviewColour(1, 0, 0), 7) << "the dot has the painted colour, not its inverse";
  EXPECT_EQ(At(0, 7, 1), 0x00);
  EXPECT_EQ(At(0, 15, 1), 0x00);
  EXPECT_EQ(Cell(0, 0, 0), kSolid);
  EXPECT_EQ(program.tick.BlinkEnabled, 1);
  // Painting starts the blink anew, so the image returns on the very next frame.
  RunFrames(1);
  EXPECT_EQ(program.tick.CursorShown, 1) << "the blink goes on";
  velkor::Erase(program);
  EXPECT_EQ(PreviewColour(1, 0, 0), 0);
  EXPECT_EQ(At(0, 7, 1), 0x00);
}

TEST_F(CursorTest, SwitchingAndSteppingTakeTheCursorImageAlong) {
  InstallFrameTick();
  velkor::BlinkStart(program);
  RunFrames(1);
  ASSERT_EQ(program.tick.CursorShown, 1);
  Press(kKana);
  // With the lock on, this step switches from slot 1 to slot 2. The image must come off while slot
  // 1 is still current, or the next toggle would invert a dot of slot 2 and leave slot 1's wrong.
  velkor::CursorStep(program, 1, 0);
  EXPECT_EQ(PreviewColour(1, 0, 0), 0) << "slot 1's dot is not left inverted";
  EXPECT_EQ(At(0, 7, 1), 0x00);
  EXPECT_EQ(At(0, 15, 1), 0x00);
  RunFrames(1);
  EXPECT_EQ(PreviewColour(2, 0, 0), 7) << "the image now inverts slot 2's dot";
  Press(kKana);  // the lock goes off
  velkor::CursorStep(program, 1, 1);
  EXPECT_EQ(PreviewColour(2, 0, 0), 0);
  EXPECT_EQ(At(0, 7, 1), 0x00);
  EXPECT_EQ(At(0, 15, 2), 0xFF) << "shown again at (1, 1) once the step's wait has run";
}

TEST_F(CursorTest, KanaDirectionsSwitchSlotsInTheThreeByFourArrangement) {
  struct Case {
    int slot, dx, dy;
    bool shift;
    int want;
  };
  // The new slot is slot + dx + 4 * dy, and the switch is dropped if that falls outside 1 to 12.
  // Slot 4 to the right gives 5, on the next row; 8 - 1 + 4 gives 11; 5 - 1 - 4 gives 0, so slot 5
  // stays. Shift does not lengthen the move.
  const Case cases[] = {
      {12, 1, 0, false, 12}, {4, 1, 0, false, 5},   {9, 0, 1, false, 9},   {9, -1, 0, false, 8},
      {1, -1, 0, false, 1},  {5, -1, -1, false, 5}, {6, -1, -1, false, 1}, {1, 1, 1, false, 6},
      {8, -1, 1, false, 11}, {2, 0, -1, false, 2},  {1, 1, 0, true, 2},    {7, 1, -1, false, 4},
  };
  Press(kKana);
  SetCursor(5, 6);
  for (const Case& c : cases) {
    program.editor.CurrentSlot = static_cast<std::uint8_t>(c.slot);
    // CurrentSlot is set directly here, so the frame a switch expects to erase has to be drawn by
    // hand. It is removed again at the end of the case, from whichever slot is current by then.
    velkor::SetSlotFrame(program, velkor::FrameSwitch::kOn);
    const auto beeps = driver.beeps.size();
    if (c.shift) Press(kShift);
    velkor::CursorStep(program, c.dx, c.dy);
    if (c.shift) Release(kShift);
    const bool moved = c.want != c.slot;
    EXPECT_EQ(program.editor.CurrentSlot, c.want) << c.slot << " by " << c.dx << "," << c.dy;
    EXPECT_EQ(driver.beeps.size() - beeps, moved ? 1u : 0u) << c.slot << " by " << c.dx << "," << c.dy;
    EXPECT_TRUE(FrameAroundSlot(c.want));
    if (moved) {
      EXPECT_FALSE(FrameAroundSlot(c.slot)) << "the old frame is erased";
    }
    EXPECT_EQ(program.tick.BlinkEnabled, 1);
    velkor::SetSlotFrame(program, velkor::FrameSwitch::kOff);
  }
  EXPECT_EQ(program.editor.CursorX, 5) << "a switch keeps the cursor";
  EXPECT_EQ(program.editor.CursorY, 6);
}

TEST_F(CursorTest, SwitchingRedrawsTheGridFromTheNewSlot) {
  program.editor.CurrentSlot = 2;
  program.editor.CurrentColour = 3;
  SetCursor(2, 2);
  velkor::PlotPixel(program);
  // Slot 1 has no dot at (2, 2), so the colour in the cell can only come from slot 2.
  program.editor.CurrentSlot = 1;
  Press(kKana);
  velkor::CursorStep(program, 1, 0);
  EXPECT_EQ(Cell(0, 2, 2), kSolid);
  EXPECT_EQ(Cell(1, 2, 2), kSolid);
  // Back in slot 1 the cell must go empty, which needs blank dots to be redrawn as well as set
  // ones.
  velkor::CursorStep(program, -1, 0);
  EXPECT_EQ(Cell(0, 2, 2), kEmpty);
}

TEST_F(CursorTest, SmallPatternsPauseTwoFramesAfterASwitch) {
  struct Case {
    int height, width_bytes;
    bool pause;
  };
  // The bound lies between 24 and 25 rows at one byte wide. 16 by 3 has fewer rows but 48 bytes to
  // a plane, and it gets no pause.
  for (const Case& c : {Case{8, 1, true}, Case{24, 1, true}, Case{25, 1, false}, Case{16, 3, false}}) {
    SetSize(c.height, c.width_bytes);
    program.editor.CurrentSlot = 1;
    Press(kKana);
    RunFrames(1);
    // Measured in ticks, because a switch shorter than a frame can still cross a frame boundary
    // and would then count as one frame.
    const auto before = machine.now();
    velkor::CursorStep(program, 1, 0);
    const auto elapsed = machine.now() - before;
    if (c.pause) {
      EXPECT_GE(elapsed, 2 * pc98::kTicksPerFrame) << c.height << "x" << c.width_bytes;
    } else {
      EXPECT_LT(elapsed, pc98::kTicksPerFrame) << c.height << "x" << c.width_bytes;
    }
    Release(kKana);
    // Leaves the lock off, so that the press at the start of the next case puts it on again.
    Press(kKana);  // a second press turns the lock off on a real keyboard
    Release(kKana);
  }
}

TEST_F(CursorTest, HomeAndLastPixelJumpBeepAndWaitForTheKeyToBeLetGo) {
  struct Case {
    void (*jump)(velkor::Program&);
    std::uint8_t key;
    int height, width_bytes, want_x, want_y;
  };
  // The last dot is (8 * width in bytes - 1, height - 1): 16 by 3 gives (23, 15).
  const Case cases[] = {
      {velkor::Home, kHomeClr, 32, 4, 0, 0},
      {velkor::LastPixel, kKeypadPeriod, 32, 4, 31, 31},
      {velkor::LastPixel, kKeypadPeriod, 16, 3, 23, 15},
  };
  std::uint64_t frame = 0;
  for (const Case& c : cases) {
    SetSize(c.height, c.width_bytes);
    SetCursor(5, 5);
    // The machine's clock runs on from case to case, so the key times are set from the current
    // frame.
    frame = machine.frame() + 1;
    driver.At(frame, c.key, true);
    driver.At(frame + 40, c.key, false);
    // Lets the frame with the key press arrive, so the jump finds the key down and has to wait for
    // its release 40 frames later.
    RunFrames(1);
    const auto beeps = driver.beeps.size();
    c.jump(program);
    EXPECT_EQ(program.editor.CursorX, c.want_x);
    EXPECT_EQ(program.editor.CursorY, c.want_y);
    EXPECT_EQ(driver.beeps.size() - beeps, 1u);
    EXPECT_GE(machine.frame(), frame + 40) << "returns only once the key is up";
    EXPECT_LE(machine.frame(), frame + 41);
  }
}

TEST_F(CursorTest, JumpsPaintWhileSpaceIsHeld) {
  SetCursor(9, 9);
  Press(kSpace);
  // The jump key itself is not held, so no release is awaited. The dot is painted where the cursor
  // arrives, not at (9, 9) where it started.
  velkor::Home(program);
  EXPECT_EQ(PreviewColour(1, 0, 0), 7);
  EXPECT_EQ(PreviewColour(1, 9, 9), 0);
}

}  // namespace
