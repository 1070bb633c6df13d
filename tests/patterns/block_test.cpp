// The block rectangle, its row mask and alignment, and the worked cases of
// move, filled box and the flips.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pattern_fixture.h"
#include "patterns/blocks.h"

namespace {

using velkor_test::Dot;
using Bytes = std::vector<std::uint8_t>;

// Checks the block commands against results worked out dot by dot. A test sets two markers, and
// for a move also the cursor, runs one block function, then looks at the Block fields or compares
// a Snapshot with a copy edited through DotIn and SetDotIn, so a stray change to a plane or mask
// byte fails too. The markers name the source slot and the cursor the destination, so both must be
// set before a move. The alignment tests pin the bit shift and skipped byte that move and mirror
// both leave in the pattern state.
struct BlockTest : velkor_test::PatternTest {
  void Mark(int slot, int zx, int zy, int xx, int xy) {
    state().MarkerSlot = static_cast<std::uint8_t>(slot);
    state().MarkerZ = {static_cast<std::uint8_t>(zx), static_cast<std::uint8_t>(zy)};
    state().MarkerX = {static_cast<std::uint8_t>(xx), static_cast<std::uint8_t>(xy)};
  }
  void CursorAt(int slot, int x, int y) {
    state().CurrentSlot = static_cast<std::uint8_t>(slot);
    state().CursorX = static_cast<std::uint8_t>(x);
    state().CursorY = static_cast<std::uint8_t>(y);
  }
  // Cuts the mask to BlockMaskBytes, so a comparison also fails when the number of byte columns is
  // wrong, not just their bits.
  Bytes RowMask() const {
    return {program.editor.BlockRowMask.begin(), program.editor.BlockRowMask.begin() + program.editor.BlockMaskBytes};
  }
  // Fills the planes to their full size, outside the slot previews too, so that a write beyond the
  // block has random data to disturb.
  void FillRandom(std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    for (int p = 0; p < pc98::kPlaneCount; ++p) {
      std::uint8_t* plane = machine.graphics().plane(p);
      for (int i = 0; i < pc98::kPlaneBytes; ++i) plane[i] = static_cast<std::uint8_t>(byte(random));
    }
    for (auto& b : program.patterns.SlotMask) b = static_cast<std::uint8_t>(byte(random));
  }
};

TEST_F(BlockTest, NormaliseOrdersTheMarkers) {
  // Z holds the right edge and the top, X the left edge and the bottom, so the two axes have to be
  // ordered separately. Both ends belong to the block: 1..5 is 5 dots wide and 2..7 is 6 lines
  // high.
  Mark(1, 5, 2, 1, 7);
  const velkor::BlockSize size = velkor::NormaliseBlock(program);
  EXPECT_EQ(state().BlockLeft, 1);
  EXPECT_EQ(state().BlockTop, 2);
  EXPECT_EQ(state().BlockRight, 5);
  EXPECT_EQ(state().BlockBottom, 7);
  EXPECT_EQ(size.width, 5);
  EXPECT_EQ(size.height, 6);
  Mark(1, 9, 9, 9, 9);
  EXPECT_EQ(velkor::NormaliseBlock(program).width, 1);
}

TEST_F(BlockTest, RowMaskCoversTheBlockDotsOfEachByteColumn) {
  struct Case {
    int left, right;
    Bytes mask;
  };
  // The leftmost dot of a byte is bit 0x80. Dots 6..9 take the last two bits of byte 0 (0x03) and
  // the first two of byte 1 (0xC0); a block that ends on dot 7 needs no second byte.
  const Case cases[] = {
      {3, 4, {0x18}},
      {6, 9, {0x03, 0xC0}},
      {0, 7, {0xFF}},
      {8, 15, {0xFF}},
      {7, 8, {0x01, 0x80}},
      {5, 5, {0x04}},
      {4, 19, {0x0F, 0xFF, 0xF0}},
      {1, 46, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
      {0, 47, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  SetSize(48, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << ".." << c.right);
    Mark(1, c.right, 3, c.left, 10);
    velkor::PrepareBlock(program);
    EXPECT_EQ(RowMask(), c.mask);
    EXPECT_EQ(state().BlockLines, 8);
  }
}

TEST_F(BlockTest, MoveAlignment) {
  struct Case {
    int left, right, cursor_x;
    Bytes mask;  // the shifted mask, BlockMaskBytes bytes
    int shift;
    bool skip;
  };
  // The shift is to the right, by cursor minus left modulo 8, and the mask gains one byte for the
  // spill. For 5..6 to x = 2 it is -3, so 5: 0x06 0x00 becomes 0x00 0x30. The dots now lie one
  // byte too far right, so the first byte is skipped; this happens when the cursor's bit position
  // is below that of the left edge.
  const Case cases[] = {
      {5, 6, 2, {0x00, 0x30}, 5, true},
      {0, 7, 4, {0x0F, 0xF0}, 4, false},
      {3, 4, 3, {0x18, 0x00}, 0, false},
      {6, 9, 0, {0x00, 0xF0, 0x00}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << ".." << c.right << " to " << c.cursor_x);
    Mark(1, c.left, 0, c.right, 0);
    CursorAt(1, c.cursor_x, 5);
    velkor::PrepareMove(program);
    EXPECT_EQ(RowMask(), c.mask);
    EXPECT_EQ(program.patterns.BlockShift, c.shift);
    EXPECT_EQ(program.patterns.BlockSkipByte, c.skip);
  }
}

TEST_F(BlockTest, MovesToAnotherBitPosition) {
  std::mt19937 random(1);
  PaintRandom(1, random);
  PaintRandom(2, random);
  // Dots 5..6 to x = 2, and a whole byte to x = 4 (across two bytes).
  Mark(1, 5, 0, 6, 0);
  CursorAt(2, 2, 1);
  // Dots 1 and 4 share the destination byte with the two moved dots and must survive the masked
  // write, so they are read before the copy.
  const Dot d5 = DotAt(1, 5, 0), d6 = DotAt(1, 6, 0), d1 = DotAt(2, 1, 1), d4 = DotAt(2, 4, 1);
  velkor::CopyBlockToCursor(program);
  EXPECT_EQ(DotAt(2, 2, 1), d5);
  EXPECT_EQ(DotAt(2, 3, 1), d6);
  EXPECT_EQ(DotAt(2, 1, 1), d1);
  EXPECT_EQ(DotAt(2, 4, 1), d4);

  // A whole byte moved to x = 4 lands on dots 4..11, half in each of two bytes; dots 3 and 12 are
  // the neighbours to keep.
  Mark(1, 0, 4, 7, 4);
  CursorAt(2, 4, 9);
  std::vector<Dot> source;
  for (int x = 0; x < 8; ++x) source.push_back(DotAt(1, x, 4));
  const Dot d3 = DotAt(2, 3, 9), d12 = DotAt(2, 12, 9);
  velkor::CopyBlockToCursor(program);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(DotAt(2, 4 + x, 9), source[x]) << x;
  EXPECT_EQ(DotAt(2, 3, 9), d3);
  EXPECT_EQ(DotAt(2, 12, 9), d12);
}

TEST_F(BlockTest, MoveIsClippedAtTheLastColumnAndLine) {
  std::mt19937 random(2);
  PaintRandom(1, random);
  Mark(1, 4, 4, 9, 8);
  CursorAt(1, 31, 10);  // last column of a 32-dot pattern
  Bytes before = Snapshot();
  velkor::CopyBlockToCursor(program);
  EXPECT_EQ(state().BlockRight, 4);
  Bytes expected = before;
  for (int dy = 0; dy < 5; ++dy) SetDotIn(expected, 1, 31, 10 + dy, DotIn(before, 1, 4, 4 + dy));
  EXPECT_TRUE(Snapshot() == expected);

  // The markers are not set again: the full width of six dots must come back from them, although
  // the copy before cut BlockRight to 4.
  CursorAt(1, 20, 31);  // last line
  before = Snapshot();
  velkor::CopyBlockToCursor(program);
  EXPECT_EQ(state().BlockBottom, 4);
  EXPECT_EQ(state().BlockLines, 1);
  expected = before;
  for (int dx = 0; dx < 6; ++dx) SetDotIn(expected, 1, 20 + dx, 31, DotIn(before, 1, 4 + dx, 4));
  EXPECT_TRUE(Snapshot() == expected);
}

TEST_F(BlockTest, OverlappingMoveCopiesFromASnapshot) {
  std::mt19937 random(3);
  PaintRandom(6, random);
  Mark(6, 0, 0, 7, 7);
  CursorAt(6, 2, 2);
  const Bytes before = Snapshot();
  velkor::CopyBlockToCursor(program);
  Bytes expected = before;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) SetDotIn(expected, 6, x + 2, y + 2, DotIn(before, 6, x, y));
  }
  EXPECT_TRUE(Snapshot() == expected);
}

TEST_F(BlockTest, FillInColourZeroAndInTheTransparentColour) {
  struct Case {
    int colour;
    Dot dot;
  };
  // Colour 8 is the transparent one: it sets the mask bit and shows display colour 5. Colours 0
  // and 3 must clear mask bits left by the random fill.
  const Case cases[] = {{0, {0, false}}, {8, {5, true}}, {3, {3, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    std::mt19937 random(4);
    FillRandom(random);
    program.tools.TransparentDisplayColour = 5;
    state().CurrentColour = static_cast<std::uint8_t>(c.colour);
    Mark(3, 6, 1, 13, 4);  // markers in slot 3, the current slot is 5
    CursorAt(5, 0, 0);
    const Bytes before = Snapshot();
    velkor::FillBlock(program);
    Bytes expected = before;
    for (int y = 1; y <= 4; ++y) {
      for (int x = 6; x <= 13; ++x) SetDotIn(expected, 3, x, y, c.dot);
    }
    EXPECT_TRUE(Snapshot() == expected);
  }
}

TEST_F(BlockTest, MoveTakesTheMarkerSlotIntoTheCurrentSlot) {
  std::mt19937 random(5);
  PaintRandom(3, random);
  PaintRandom(5, random);
  Mark(3, 0, 0, 3, 3);
  CursorAt(5, 10, 10);
  const Bytes before = Snapshot();
  velkor::CopyBlockToCursor(program);
  Bytes expected = before;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) SetDotIn(expected, 5, 10 + x, 10 + y, DotIn(before, 3, x, y));
  }
  EXPECT_TRUE(Snapshot() == expected);
}

TEST_F(BlockTest, MirrorAlignment) {
  struct Case {
    int left, right;
    int shift;
    bool skip;
  };
  // Dots 2..12 sit at 3..13 after mirroring and are moved back to 2..12;
  // dots 0..3 of one byte sit at 4..7.
  const Case cases[] = {{2, 12, 7, true}, {0, 3, 4, true}, {0, 7, 0, false}, {7, 16, 0, false}, {5, 10, 0, false}};
  // The shift brings the reversed bytes back to the block's own columns. Dots 2..12 must go one
  // dot left, which is 7 to the right with a byte skipped; 7..16 in three bytes reverse onto
  // themselves (23 - 7 = 16), so nothing shifts.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << ".." << c.right);
    std::mt19937 random(6);
    PaintRandom(2, random);
    Mark(2, c.left, 0, c.right, 2);
    const Bytes before = Snapshot();
    velkor::MirrorBlockColumns(program);
    EXPECT_EQ(program.patterns.BlockShift, c.shift);
    EXPECT_EQ(program.patterns.BlockSkipByte, c.skip);
    Bytes expected = before;
    for (int y = 0; y <= 2; ++y) {
      for (int x = c.left; x <= c.right; ++x) SetDotIn(expected, 2, c.left + c.right - x, y, DotIn(before, 2, x, y));
    }
    EXPECT_TRUE(Snapshot() == expected);
  }
}

TEST_F(BlockTest, FlipsOfNarrowAndShortBlocks) {
  std::mt19937 random(7);
  FillRandom(random);
  const Bytes before = Snapshot();
  Mark(4, 3, 6, 20, 6);  // one row
  EXPECT_FALSE(velkor::FlipBlockRows(program));
  EXPECT_TRUE(Snapshot() == before);
  Mark(4, 9, 0, 9, 30);  // one dot wide
  velkor::MirrorBlockColumns(program);
  EXPECT_TRUE(Snapshot() == before);

  // Rows 10 and 14 trade places, as do 11 and 13, so a row y lands on 24 - y.
  Mark(4, 9, 10, 11, 14);  // five rows: 0-4 and 1-3 exchanged, 2 stays
  EXPECT_TRUE(velkor::FlipBlockRows(program));
  Bytes expected = before;
  for (int y = 10; y <= 14; ++y) {
    for (int x = 9; x <= 11; ++x) SetDotIn(expected, 4, x, 24 - y, DotIn(before, 4, x, y));
  }
  EXPECT_TRUE(Snapshot() == expected);
}

}  // namespace
