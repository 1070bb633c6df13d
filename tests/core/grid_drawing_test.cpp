// The grid frame with its ruler marks, the colour strip, the full grid
// redraw and the slot frame, checked dot by dot against the screen layout.
#include <gtest/gtest.h>

#include "core/grid.h"
#include "editor_fixture.h"
#include "screen_layout.h"

namespace {

using velkor_test::EditorFixture;

using velkor_test::DotSet;
using velkor_test::ExpectedGridFrame;

// The helpers write preview dots and mask bits straight into memory and read grid cells back, with
// the screen positions worked out here. A wrong address in the drawing code therefore shows up as
// a difference and is not repeated by the test.
struct GridDrawingTest : EditorFixture {
  void SetSize(int height, int width_bytes) {
    program.editor.SlotHeight = static_cast<std::uint8_t>(height);
    program.editor.SlotWidthBytes = static_cast<std::uint8_t>(width_bytes);
  }
  // Colour c at dot (x, y) of a slot's preview.
  void PreviewDot(int slot, int x, int y, int colour) {
    const int top = 36 + 95 * ((slot - 1) / 4);
    const int left = 8 * (52 + 7 * ((slot - 1) % 4));
    for (int p = 0; p < 3; ++p) {
      std::uint8_t& byte = Plane(p)[(top + y) * 80 + (left + x) / 8];
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      // A plane whose colour bit is 0 has its dot cleared, so a new colour replaces the old one
      // and does not mix with it.
      byte = (colour >> p & 1) ? (byte | bit) : (byte & ~bit);
    }
  }
  void MaskDot(int slot, int x, int y) {
    // A slot's mask is 288 bytes, 48 rows of 6, whatever the pattern size. Dot (3, 2) of slot 6 is
    // byte 5 * 288 + 2 * 6 = 1452, bit 10h. Bits are only added here, never cleared.
    program.patterns.SlotMask[(slot - 1) * 288 + y * 6 + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  // The seven colour lines of grid cell (x, y) in plane p.
  std::vector<int> Cell(int p, int x, int y) {
    std::vector<int> bytes;
    // Cells are 8 lines apart, but the eighth line is the gap that carries the ruler marks, so
    // seven are read.
    for (int line = 0; line < 7; ++line) bytes.push_back(At(p, 8 + 8 * y + line, 1 + x));
    return bytes;
  }
};

// 7Eh is the middle six dots of the byte. The two outer dots belong to the ruler marks and the
// cursor's frame.
const std::vector<int> kSolid(7, 0x7E);
const std::vector<int> kHollow = {0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E};
const std::vector<int> kEmpty(7, 0x00);

TEST_F(GridDrawingTest, GridFrameAndRulerMarksForEachSize) {
  // One row has no gap line between rows and so no ruler marks. 48 by 6 is the largest size, and 9
  // and 17 rows go just past a multiple of eight, where a full line of marks appears.
  const std::pair<int, int> sizes[] = {{32, 4}, {1, 1}, {48, 6}, {9, 1}, {16, 3}, {17, 2}};
  for (const auto& [height, width_bytes] : sizes) {
    // A fill that is neither blank nor solid shows both faults at once: old dots left standing
    // inside the grid's area and dots changed to the right of it.
    for (int p = 0; p < 3; ++p) std::fill_n(Plane(p), 32000, 0xA5);
    SetSize(height, width_bytes);
    velkor::DrawGridFrame(program);
    const std::set<velkor_test::Dot> expected = ExpectedGridFrame(height, width_bytes);
    int wrong = 0;
    for (int p = 0; p < 3; ++p) {
      for (int line = 0; line < 400; ++line) {
        for (int dot = 0; dot < 400; ++dot) {
          // The count goes up for each wrong dot, but only the first three are reported. A badly
          // placed frame could otherwise print up to 3 * 400 * 400 failures for one size.
          if (DotSet(Plane(p), line, dot) != (expected.count({line, dot}) != 0) && ++wrong <= 3) {
            ADD_FAILURE() << height << "x" << width_bytes << " plane " << p << " line " << line << " dot " << dot;
          }
        }
        EXPECT_EQ(At(p, line, 50), 0xA5) << "dots from 400 on are not the grid's";
      }
    }
    EXPECT_EQ(wrong, 0) << height << "x" << width_bytes;
  }
}

TEST_F(GridDrawingTest, LargestFrameStaysInsideTheClearedArea) {
  SetSize(48, 6);
  velkor::DrawGridFrame(program);
  // The frame runs from dot 3 to dot 8 * 48 + 12 = 396. Dot 3 begins 1Fh in byte 0, and dots 392
  // to 396 are F8h in byte 49.
  EXPECT_EQ(At(0, 395, 0), 0x1F);
  EXPECT_EQ(At(0, 395, 49), 0xF8) << "right border ends on dot 396";
  EXPECT_EQ(At(0, 392, 25), 0xFF);
  EXPECT_EQ(At(0, 396, 25), 0x00);
  // Beside the cells the right border starts one dot later, at 393, because dot 392 is part of the
  // gap. Dots 393 to 396 are 78h.
  EXPECT_EQ(At(0, 391, 49), 0x78);
}

TEST_F(GridDrawingTest, ColourStripHasEightSwatchesAndTheHollowTransparentCell) {
  velkor::DrawColourStrip(program);
  for (int c = 0; c < 8; ++c) {
    for (int p = 0; p < 3; ++p) {
      for (int line = 325; line <= 332; ++line) {
        EXPECT_EQ(At(p, line, 53 + c), (c >> p & 1) ? 0x7E : 0x00) << "colour " << c << " plane " << p;
      }
      EXPECT_EQ(At(p, 324, 53 + c), 0);
      EXPECT_EQ(At(p, 333, 53 + c), 0);
    }
  }
  // Transparent dots show in colour 4 (green) at start-up.
  const int expected[] = {0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E};
  for (int line = 325; line <= 332; ++line) {
    EXPECT_EQ(At(2, line, 61), expected[line - 325]) << line;
    EXPECT_EQ(At(0, line, 61), 0);
    EXPECT_EQ(At(1, line, 61), 0);
  }
  // Colour 3 lies in planes 0 and 1, so the second drawing must also clear the outline that the
  // first left in plane 2.
  program.tools.TransparentDisplayColour = 3;
  velkor::DrawColourStrip(program);
  EXPECT_EQ(At(0, 326, 61), 0x42);
  EXPECT_EQ(At(1, 326, 61), 0x42);
  EXPECT_EQ(At(2, 326, 61), 0x00);
}

TEST_F(GridDrawingTest, RedrawShowsPreviewColoursAndHollowTransparentDots) {
  program.editor.CurrentSlot = 6;
  SetSize(8, 1);
  PreviewDot(6, 0, 0, 5);
  PreviewDot(6, 7, 7, 2);
  // A transparent dot is stored twice, as colour 4 in the preview and as a set mask bit. The mask
  // bit is what makes the cell hollow, as colour 4 alone would be solid.
  PreviewDot(6, 3, 2, 4);
  MaskDot(6, 3, 2);
  MaskDot(1, 1, 1);                                         // another slot's mask is not read
  for (int p = 0; p < 3; ++p) Plane(p)[8 * 80 + 9] = 0x99;  // cell (8, 0), outside the size
  velkor::RedrawEditGrid(program);
  EXPECT_EQ(Cell(0, 0, 0), kSolid);
  EXPECT_EQ(Cell(1, 0, 0), kEmpty);
  EXPECT_EQ(Cell(2, 0, 0), kSolid);
  EXPECT_EQ(Cell(1, 7, 7), kSolid);
  EXPECT_EQ(Cell(0, 7, 7), kEmpty);
  EXPECT_EQ(Cell(2, 3, 2), kHollow) << "transparent dots are hollow in green";
  EXPECT_EQ(Cell(0, 3, 2), kEmpty);
  EXPECT_EQ(Cell(2, 1, 1), kEmpty);
  EXPECT_EQ(At(0, 8, 9), 0x99) << "cells beyond the pattern size are not touched";
  EXPECT_EQ(At(0, 15, 1), 0x00) << "the gap line below a cell is not written";
}

TEST_F(GridDrawingTest, BrgShowsTransparentDotsSolid) {
  // With three data planes the set mask bit is ignored, and the dot is drawn from its preview
  // colour alone.
  program.editor.DataPlaneCount = 3;
  PreviewDot(1, 2, 2, 4);
  MaskDot(1, 2, 2);
  velkor::RedrawEditGrid(program);
  EXPECT_EQ(Cell(2, 2, 2), kSolid);
}

TEST_F(GridDrawingTest, RedrawReadsTheMaskSourceWhenPointedElsewhere) {
  std::array<std::uint8_t, 288> scratch{};
  scratch[0] = 0x80;  // dot (0, 0)
  MaskDot(1, 1, 0);
  // The redraw must take the mask from scratch and not from slot 1. Preview dot (0, 0) was not
  // painted, so its hollow green cell comes from the mask bit alone, while slot 1's own bit at (1,
  // 0) has no effect.
  program.patterns.GridMaskSource = scratch.data();
  velkor::RedrawEditGrid(program);
  EXPECT_EQ(Cell(2, 0, 0), kHollow);
  EXPECT_EQ(Cell(2, 1, 0), kEmpty);
}

TEST_F(GridDrawingTest, SlotFrameOrsTwoDotsAroundThePreviewAndClearsOnlyThem) {
  SetSize(32, 4);
  for (int p = 0; p < 3; ++p) std::fill_n(Plane(p), 32000, 0x00);
  // The frame's left side uses 03h of this byte. Drawing must give A0h | 03h = A3h, and erasing
  // must take away just those two dots.
  Plane(1)[35 * 80 + 51] = 0xA0;  // a neighbouring dot in the byte before the frame
  velkor::SetSlotFrame(program, velkor::FrameSwitch::kOn);
  for (int p = 0; p < 3; ++p) {
    for (const int line : {35, 68}) {
      EXPECT_EQ(At(p, line, 51) & 0x03, 0x03);
      for (int b = 52; b < 56; ++b) EXPECT_EQ(At(p, line, b), 0xFF) << line << " " << b;
      EXPECT_EQ(At(p, line, 56), 0xC0);
    }
    for (int line = 36; line < 68; ++line) {
      EXPECT_EQ(At(p, line, 51), 0x03) << line;
      EXPECT_EQ(At(p, line, 52), 0x00) << "the preview itself is not touched";
      EXPECT_EQ(At(p, line, 56), 0xC0) << line;
    }
    EXPECT_EQ(At(p, 34, 52), 0);
    EXPECT_EQ(At(p, 69, 52), 0);
  }
  EXPECT_EQ(At(1, 35, 51), 0xA3);
  velkor::SetSlotFrame(program, velkor::FrameSwitch::kOff);
  EXPECT_EQ(At(1, 35, 51), 0xA0) << "other dots of the byte survive the erase";
  for (int line = 35; line <= 68; ++line) EXPECT_EQ(At(0, line, 56), 0) << line;
}

TEST_F(GridDrawingTest, NeighbouringSlotFramesDoNotDisturbEachOther) {
  SetSize(48, 6);
  program.editor.CurrentSlot = 1;
  velkor::SetSlotFrame(program, velkor::FrameSwitch::kOn);
  program.editor.CurrentSlot = 2;
  velkor::SetSlotFrame(program, velkor::FrameSwitch::kOn);
  // SetSlotFrame works on CurrentSlot, so slot 1 has to be current again before its frame can be
  // erased.
  program.editor.CurrentSlot = 1;
  velkor::SetSlotFrame(program, velkor::FrameSwitch::kOff);
  // Slot 1 ends at byte 57, its frame's right side is 58 C0h; slot 2's left
  // side is byte 58 03h.
  EXPECT_EQ(At(0, 50, 58), 0x03);
  EXPECT_EQ(At(0, 50, 51), 0x00);
  program.editor.CurrentSlot = 4;
  velkor::SetSlotFrame(program, velkor::FrameSwitch::kOn);
  EXPECT_EQ(At(0, 50, 79), 0xC0) << "slot 4 at full width ends at dot 631, its frame inside the line";
  EXPECT_EQ(At(0, 36 + 48, 79), 0xC0);
}

TEST_F(GridDrawingTest, PutCellByteWritesEveryColourPlane) {
  velkor::PutCellByte(program, 100, 10, 6, 0x3C);
  EXPECT_EQ(At(0, 100, 10), 0x00);
  EXPECT_EQ(At(1, 100, 10), 0x3C);
  EXPECT_EQ(At(2, 100, 10), 0x3C);
  // Colour 1 over colour 6 must clear planes 1 and 2 as well as set plane 0; the call replaces the
  // byte in each colour plane.
  velkor::PutCellByte(program, 100, 10, 1, 0xFF);
  EXPECT_EQ(At(0, 100, 10), 0xFF);
  EXPECT_EQ(At(1, 100, 10), 0x00);
  EXPECT_EQ(At(2, 100, 10), 0x00);
}

}  // namespace
