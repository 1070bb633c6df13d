// The address functions against the screen layout: where each slot's
// preview lies, the mask's fixed 6-byte rows, grid cells, labels and the
// size of a slot's made data.
#include "core/geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(GeometryTest, PreviewsLieInThreeRowsOfFour) {
  struct Case {
    int slot, top_line, left_dot;
  };
  const Case cases[] = {{1, 36, 416},  {2, 36, 472},  {4, 36, 584},  {5, 131, 416},
                        {8, 131, 584}, {9, 226, 416}, {12, 226, 584}};
  for (const Case& c : cases) {
    EXPECT_EQ(velkor::PreviewBase(c.slot), c.top_line * 80 + c.left_dot / 8) << c.slot;
  }
  // Slot 4 at the largest width ends at dot 631; slots 9-12 at the largest
  // height end on line 273, inside the area the work-plane clear keeps.
  const auto last = velkor::PreviewPixel(4, 47, 0);
  EXPECT_EQ((last.offset % 80) * 8 + 7, 631);
  EXPECT_EQ(last.bit, 0x01);
  EXPECT_EQ(velkor::PreviewPixel(12, 0, 47).offset / 80, 273);
}

TEST(GeometryTest, MaskRowsAreAlwaysSixBytes) {
  EXPECT_EQ(velkor::MaskPixel(1, 0, 1).offset, 6) << "at 8 dots wide only the first byte of a row is used";
  const auto dot = velkor::MaskPixel(3, 13, 2);
  EXPECT_EQ(dot.offset, 2 * 288 + 2 * 6 + 1);
  EXPECT_EQ(dot.bit, 0x04);
  EXPECT_EQ(velkor::MaskPixel(12, 47, 47).offset, 12 * 288 - 1);
}

TEST(GeometryTest, GridCellsAndLabels) {
  EXPECT_EQ(velkor::GridCellOffset(0, 0), 8 * 80 + 1);
  EXPECT_EQ(velkor::GridCellOffset(47, 47), 384 * 80 + 48) << "the largest grid ends at dot 391, line 391";
  EXPECT_EQ(velkor::SlotLabel(1), '1');
  EXPECT_EQ(velkor::SlotLabel(9), '9');
  EXPECT_EQ(velkor::SlotLabel(10), 'A');
  EXPECT_EQ(velkor::SlotLabel(12), 'C');
}

TEST(GeometryTest, SlotDataSizeAndOffset) {
  velkor::EditorState state;
  EXPECT_EQ(velkor::SlotDataSize(state), 0x200) << "32 x 32 dots, four planes";
  EXPECT_EQ(velkor::SlotDataOffset(state, 12), 11 * 0x200);
  state.SlotHeight = 48;
  state.SlotWidthBytes = 6;
  state.DataPlaneCount = 3;
  EXPECT_EQ(velkor::SlotDataSize(state), 864);
  state.ColourMode = velkor::kColourMode16;
  state.DataPlaneCount = 4;
  EXPECT_EQ(velkor::SlotDataSize(state) * 12, 17280) << "the largest fills the pattern store";
}

}  // namespace
