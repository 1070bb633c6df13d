// M, F, CTRL+X and CTRL+Y against a plain dot-by-dot model, for random
// pictures, sizes, markers and cursor positions: the block dots change as the
// model says and every other byte and bit of the planes and masks stays.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pattern_fixture.h"
#include "patterns/blocks.h"

namespace {

using velkor_test::Dot;
using Bytes = std::vector<std::uint8_t>;

struct BlockPropertyTest : velkor_test::PatternTest {
  // The fixed seed gives each test the same random numbers on every run, so a reported case number
  // can be reached again.
  std::mt19937 random{20261220};

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  // Random planes and masks everywhere, a random size, markers in a random
  // slot and the cursor in another (or the same) one.
  void RandomCase() {
    // Whole planes are filled, not just the slots, so a write that strays anywhere changes a byte
    // the model expects to keep.
    for (int p = 0; p < pc98::kPlaneCount; ++p) {
      std::uint8_t* plane = machine.graphics().plane(p);
      for (int i = 0; i < pc98::kPlaneBytes; ++i) plane[i] = static_cast<std::uint8_t>(random());
    }
    for (auto& b : program.patterns.SlotMask) b = static_cast<std::uint8_t>(random());
    // Comes first because the markers and the cursor are drawn within the size set here: 8 to 48
    // dots wide in steps of 8, and 1 to 48 high.
    SetSize(Uniform(1, 48), Uniform(1, 6));
    const int width = 8 * state().SlotWidthBytes, height = state().SlotHeight;
    state().MarkerSlot = static_cast<std::uint8_t>(Uniform(1, 12));
    state().MarkerZ = {static_cast<std::uint8_t>(Uniform(0, width - 1)),
                       static_cast<std::uint8_t>(Uniform(0, height - 1))};
    state().MarkerX = {static_cast<std::uint8_t>(Uniform(0, width - 1)),
                       static_cast<std::uint8_t>(Uniform(0, height - 1))};
    // One case in four forces the marker's slot, and the free draw can hit it too, about 5 in 16
    // together. Only then can source and target overlap.
    state().CurrentSlot = Uniform(0, 3) == 0 ? state().MarkerSlot : static_cast<std::uint8_t>(Uniform(1, 12));
    state().CursorX = static_cast<std::uint8_t>(Uniform(0, width - 1));
    state().CursorY = static_cast<std::uint8_t>(Uniform(0, height - 1));
    // 0 to 7 are colours and 8 means transparent, as ModelFill reads it.
    state().CurrentColour = static_cast<std::uint8_t>(Uniform(0, 8));
    program.tools.TransparentDisplayColour = static_cast<std::uint8_t>(Uniform(0, 7));
  }

  struct Rect {
    int left, top, right, bottom;
  };
  // The markers may be any two opposite corners, so they are sorted here. Z (5, 2) and X (1, 9)
  // give left 1, top 2, right 5, bottom 9; all four edges belong to the block.
  Rect Block() const {
    const auto& s = program.editor;
    return {std::min(s.MarkerZ.x, s.MarkerX.x), std::min(s.MarkerZ.y, s.MarkerX.y), std::max(s.MarkerZ.x, s.MarkerX.x),
            std::max(s.MarkerZ.y, s.MarkerX.y)};
  }

  Bytes ModelMove(const Bytes& before) {
    const Rect b = Block();
    const int cx = state().CursorX, cy = state().CursorY;
    // Cuts off what would pass the slot's edge: a block 10 dots wide with the cursor at 12 in a
    // slot of 16 copies 4 columns. The cursor lies inside the slot, so at least one remains.
    const int width = std::min(b.right - b.left + 1, 8 * state().SlotWidthBytes - cx);
    const int height = std::min(b.bottom - b.top + 1, state().SlotHeight - cy);
    Bytes expected = before;
    for (int dy = 0; dy < height; ++dy) {
      for (int dx = 0; dx < width; ++dx) {
        // Reads from before and not from expected, so an overlapping move copies the original dots
        // and never ones already moved.
        SetDotIn(expected, state().CurrentSlot, cx + dx, cy + dy,
                 DotIn(before, state().MarkerSlot, b.left + dx, b.top + dy));
      }
    }
    return expected;
  }
  Bytes ModelFill(const Bytes& before) {
    const Rect b = Block();
    const bool transparent = state().CurrentColour == 8;
    // A transparent dot has its mask mark and also a colour in the planes, the one chosen for
    // displaying transparency.
    const Dot dot{transparent ? program.tools.TransparentDisplayColour : state().CurrentColour, transparent};
    Bytes expected = before;
    for (int y = b.top; y <= b.bottom; ++y) {
      for (int x = b.left; x <= b.right; ++x) SetDotIn(expected, state().MarkerSlot, x, y, dot);
    }
    return expected;
  }
  Bytes ModelFlip(const Bytes& before, bool vertical) {
    const Rect b = Block();
    Bytes expected = before;
    for (int y = b.top; y <= b.bottom; ++y) {
      for (int x = b.left; x <= b.right; ++x) {
        // Mirrors within the block: with left 2 and right 6, column 2 goes to 6 and column 4
        // stays.
        const int tx = vertical ? x : b.left + b.right - x;
        const int ty = vertical ? b.top + b.bottom - y : y;
        SetDotIn(expected, state().MarkerSlot, tx, ty, DotIn(before, state().MarkerSlot, x, y));
      }
    }
    return expected;
  }
};

constexpr int kCases = 400;

TEST_F(BlockPropertyTest, MoveAgreesWithTheModel) {
  for (int i = 0; i < kCases; ++i) {
    RandomCase();
    const Bytes before = Snapshot();
    // The model reads the markers, cursor and colour from the live state, so it has to run before
    // the routine under test.
    const Bytes expected = ModelMove(before);
    velkor::CopyBlockToCursor(program);
    // Compares inside ASSERT_TRUE so that a failure prints the case number and not the bytes of
    // two large snapshots.
    ASSERT_TRUE(Snapshot() == expected) << "case " << i;
  }
}

TEST_F(BlockPropertyTest, FillAgreesWithTheModel) {
  for (int i = 0; i < kCases; ++i) {
    RandomCase();
    const Bytes before = Snapshot();
    const Bytes expected = ModelFill(before);
    velkor::FillBlock(program);
    ASSERT_TRUE(Snapshot() == expected) << "case " << i;
  }
}

TEST_F(BlockPropertyTest, FlipsAgreeWithTheModelAndUndoThemselves) {
  for (int i = 0; i < kCases; ++i) {
    for (const bool vertical : {true, false}) {
      RandomCase();
      const Bytes before = Snapshot();
      const Bytes expected = ModelFlip(before, vertical);
      const auto flip = [&] {
        if (vertical) {
          velkor::FlipBlockRows(program);
        } else {
          velkor::MirrorBlockColumns(program);
        }
      };
      flip();
      ASSERT_TRUE(Snapshot() == expected) << "case " << i << (vertical ? " vertical" : " horizontal");
      // The second flip restores the picture only if the first left the markers and their slot
      // unchanged, so this checks those as well.
      flip();
      ASSERT_TRUE(Snapshot() == before) << "case " << i << " twice";
    }
  }
}

}  // namespace
