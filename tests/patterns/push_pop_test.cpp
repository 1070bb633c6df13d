// Push and pop of a slot's mask and picture through the PushBuffer.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/frame_tick.h"
#include "pattern_fixture.h"
#include "patterns/blocks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct PushPopTest : velkor_test::PatternTest {
  std::mt19937 random{77};

  // The slot's 288 mask bytes and the 48 x 48 preview area of planes B, R, G.
  Bytes SlotImage(int slot) {
    const std::uint8_t* mask = program.patterns.SlotMask.data() + velkor::MaskBase(slot);
    Bytes image(mask, mask + velkor::kSlotMaskBytes);
    for (int p = 0; p < 3; ++p) {
      for (int y = 0; y < 48; ++y) {
        const std::uint8_t* row = machine.graphics().plane(p) + velkor::PreviewBase(slot) + 80 * y;
        image.insert(image.end(), row, row + 6);
      }
    }
    return image;
  }
  void Select(int slot) { state().CurrentSlot = static_cast<std::uint8_t>(slot); }
};

TEST_F(PushPopTest, PopBeforeAnyPushClearsThePatternArea) {
  PaintRandom(4, random);
  Select(4);
  velkor::PopSlot(program);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const velkor_test::Dot dot = DotAt(4, x, y);
      EXPECT_FALSE(dot.transparent);  // the whole mask, also outside the pattern
      if (x < 32 && y < 32) {
        ASSERT_EQ(dot.colour, 0) << x << "," << y;
      }
    }
  }
}

TEST_F(PushPopTest, PushInOneSlotPopInAnother) {
  PaintRandom(2, random);
  PaintRandom(7, random);
  const Bytes slot2 = SlotImage(2);
  const Bytes slot7 = SlotImage(7);
  Select(2);
  velkor::PushSlot(program);
  EXPECT_EQ(SlotImage(2), slot2);
  Select(7);
  velkor::PopSlot(program);
  EXPECT_EQ(SlotImage(2), slot2);
  // The whole mask and the 32 x 32 pattern area come from slot 2; the rest of
  // slot 7's preview area stays.
  const Bytes after = SlotImage(7);
  for (int at = 0; at < static_cast<int>(after.size()); ++at) {
    const int plane_byte = at - velkor::kSlotMaskBytes;
    const bool pattern = plane_byte < 0 || (plane_byte % 288 / 6 < 32 && plane_byte % 6 < 4);
    ASSERT_EQ(after[at], pattern ? slot2[at] : slot7[at]) << "image byte " << at;
  }
}

TEST_F(PushPopTest, PaintingBetweenPushAndPopIsUndoneAndPopCanRepeat) {
  PaintRandom(1, random);
  const Bytes pushed = SlotImage(1);
  velkor::PushSlot(program);
  for (int i = 0; i < 2; ++i) {
    for (int x = 0; x < 32; ++x) Paint(1, x, 5, 8);
    velkor::PopSlot(program);
    EXPECT_EQ(SlotImage(1), pushed);
  }
}

// The planes are packed with the size of each copy: after a size change the
// pop reads the same bytes in the new arrangement.
TEST_F(PushPopTest, PopAfterASizeChangeUsesTheNewArrangement) {
  PaintRandom(3, random);
  SetSize(32, 4);
  Select(3);
  velkor::PushSlot(program);
  const Bytes buffer(program.patterns.PushBuffer.begin(), program.patterns.PushBuffer.end());
  SetSize(16, 2);
  Select(8);
  velkor::PopSlot(program);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + velkor::kSlotMaskBytes,
                         program.patterns.SlotMask.begin() + velkor::MaskBase(8)));
  for (int p = 0; p < 3; ++p) {
    for (int y = 0; y < 16; ++y) {
      for (int i = 0; i < 2; ++i) {
        // Plane p gets bytes 32p .. 32p + 31 of the pushed B plane on.
        ASSERT_EQ(machine.graphics().plane(p)[velkor::PreviewBase(8) + 80 * y + i],
                  buffer[velkor::kSlotMaskBytes + 32 * p + 2 * y + i]);
      }
    }
  }
  // The pushed B plane held slot 3's rows 0-7 (4 bytes each).
  EXPECT_EQ(buffer[velkor::kSlotMaskBytes + 4 * 7 + 3],
            machine.graphics().plane(0)[velkor::PreviewBase(3) + 80 * 7 + 3]);
}

}  // namespace

namespace {

TEST_F(PushPopTest, PushLeavesTheCursorImageOut) {
  PaintRandom(1, random);
  Select(1);
  velkor::PushSlot(program);
  const Bytes clean(program.patterns.PushBuffer.begin(), program.patterns.PushBuffer.end());
  state().CursorX = 9;
  state().CursorY = 2;
  velkor::CursorToggle(program);
  velkor::PushSlot(program);
  EXPECT_TRUE(std::equal(clean.begin(), clean.end(), program.patterns.PushBuffer.begin()));
}

}  // namespace

namespace {

// The mask is pushed and popped whole in every format, also in BRG, where
// the grid does not show it.
TEST_F(PushPopTest, TheMaskTravelsInEveryFormat) {
  struct Case {
    const char* name;
    int plane_count, polarity;
  };
  for (const Case& c : {Case{"BRG", 3, 1}, Case{"T0BRG", 4, 0}, Case{"T1BRG", 4, 1}}) {
    SCOPED_TRACE(c.name);
    SetFormat(c.plane_count, c.polarity);
    PaintRandom(5, random);
    PaintRandom(11, random);
    const Bytes slot5 = SlotImage(5);
    Select(5);
    velkor::PushSlot(program);
    Select(11);
    velkor::PopSlot(program);
    const std::uint8_t* mask11 = program.patterns.SlotMask.data() + velkor::MaskBase(11);
    EXPECT_TRUE(std::equal(slot5.begin(), slot5.begin() + velkor::kSlotMaskBytes, mask11));
  }
}

}  // namespace
