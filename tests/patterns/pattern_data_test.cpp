// The layout of the made data, make data and read data.
#include "patterns/pattern_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/frame_tick.h"
#include "pattern_fixture.h"

namespace {

using velkor_test::Dot;
using Bytes = std::vector<std::uint8_t>;

// Ties the painted pictures of the slots to the bytes of the pattern store in three data formats.
// A test picks the format, and where it matters the size, before it makes or reads data, because
// both decide where a slot starts and which plane a byte belongs to. It then compares the store,
// or the picture read back from it, with values worked out separately. Four planes put a T plane
// ahead of B, R and G, and the polarity is the T bit that means transparent; with three planes
// transparent dots are stored in the colour they show.
struct Format {
  const char* name;
  int plane_count;
  int polarity;
};
constexpr Format kBrg{"BRG", 3, 1};
constexpr Format kT0{"T0BRG", 4, 0};
constexpr Format kT1{"T1BRG", 4, 1};

struct PatternDataTest : velkor_test::PatternTest {
  void Use(const Format& format) { SetFormat(format.plane_count, format.polarity); }

  // Line 0: dot 0 blue, dots 1-5 black, dots 6-7 transparent; line 1: dots
  // 0-3 white, dots 4-7 red.
  void PaintWorkedExample(int slot) {
    // Colour bits are 1 for blue, 2 for red and 4 for green, so 7 is white; 8 is the transparent
    // colour, which Paint turns into a mask bit and the display colour.
    const int line0[8] = {1, 0, 0, 0, 0, 0, 8, 8};
    for (int x = 0; x < 8; ++x) Paint(slot, x, 0, line0[x]);
    for (int x = 0; x < 8; ++x) Paint(slot, x, 1, x < 4 ? 7 : 2);
  }
};

TEST_F(PatternDataTest, WorkedExampleInEachFormat) {
  struct Case {
    Format format;
    Bytes bytes;
  };
  const Case cases[] = {
      {kT1, {0x03, 0x00, 0x80, 0xF0, 0x00, 0xFF, 0x00, 0xF0}},
      {kT0, {0xFC, 0xFF, 0x80, 0xF0, 0x00, 0xFF, 0x00, 0xF0}},
      {kBrg, {0x80, 0xF0, 0x00, 0xFF, 0x03, 0xF0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.name);
    SetSize(2, 1);
    Use(c.format);
    PaintWorkedExample(1);
    PaintWorkedExample(2);
    velkor::MakeSlotData(program, 1);
    velkor::MakeSlotData(program, 2);
    const int size = static_cast<int>(c.bytes.size());
    EXPECT_EQ(velkor::SlotDataSize(state()), size);
    EXPECT_EQ(StoreBytes(0, size), c.bytes);
    // Slots follow each other without a gap at the current slot size, so slot 2 starts right where
    // the data of slot 1 ends.
    EXPECT_EQ(velkor::SlotDataOffset(state(), 2), size);
    EXPECT_EQ(StoreBytes(size, size), c.bytes);
  }
}

TEST_F(PatternDataTest, SizesAndSlotOffsets) {
  struct Case {
    int height, width_bytes;
    Format format;
    int colour_mode;
    int slot_size, slot12_offset;
  };
  // A slot takes height x width in bytes x planes, and slot 12 starts after eleven of them. 17 x 3
  // x 3 is 153 and 11 x 153 is 1683; a colour mode of 1 adds a fifth plane, so 48 x 6 x 5 is 1440.
  const Case cases[] = {
      {1, 1, kBrg, 0, 3, 33},       {2, 1, kT1, 0, 8, 88},
      {32, 4, kT1, 0, 512, 5632},   {32, 4, kBrg, 0, 384, 4224},
      {48, 6, kT1, 0, 1152, 12672}, {48, 6, kT0, 1, 1440, 15840},  // with the intensity plane: the whole store
      {17, 3, kBrg, 0, 153, 1683},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << "x" << c.width_bytes << " " << c.format.name);
    SetSize(c.height, c.width_bytes);
    Use(c.format);
    state().ColourMode = static_cast<std::uint8_t>(c.colour_mode);
    EXPECT_EQ(velkor::SlotDataSize(state()), c.slot_size);
    EXPECT_EQ(velkor::SlotDataOffset(state(), 1), 0);
    EXPECT_EQ(velkor::SlotDataOffset(state(), 12), c.slot12_offset);
    // The last byte of the last plane of slot 12 ends the file image.
    const int planes = c.format.plane_count + c.colour_mode;
    // Plane, line and byte count from 0 while slots count from 1, so the largest index of each
    // must give the last byte of twelve slots.
    EXPECT_EQ(velkor::StoreOffset(state(), 12, planes - 1, c.height - 1, c.width_bytes - 1), 12 * c.slot_size - 1);
    EXPECT_LE(12 * c.slot_size, velkor::kPatternStoreBytes);
  }
}

// A change of format or size moves no byte: the same bytes are read with the
// new slot size and plane order.
TEST_F(PatternDataTest, ChangingTheFormatReinterpretsTheStore) {
  std::mt19937 random(5);
  Use(kT1);
  PaintRandom(1, random);
  velkor::MakeSlotData(program, 1);
  const Bytes store_before = StoreBytes(0, velkor::kPatternStoreBytes);
  // At 32 lines of 4 bytes a plane is 128 bytes. With T first, G is the fourth plane and starts at
  // 384, which is also the size of a whole slot in BRG; so after the change slot 2 begins exactly
  // on the old G plane.
  const int g_plane_of_slot1 = velkor::StoreOffset(state(), 1, velkor::ColourPlanePosition(state(), 2), 0, 0);

  Use(kBrg);
  EXPECT_EQ(velkor::SlotDataOffset(state(), 2), g_plane_of_slot1);
  velkor::ReadSlotData(program, 2);
  EXPECT_EQ(StoreBytes(0, velkor::kPatternStoreBytes), store_before);
  // B is the first plane in BRG, so the old green bytes must now appear as the blue of slot 2.
  const std::uint8_t* blue = machine.graphics().plane(pc98::kBlue);
  for (int y = 0; y < 32; ++y) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(blue[velkor::PreviewBase(2) + 80 * y + i], store_before[g_plane_of_slot1 + 4 * y + i]);
    }
  }
}

TEST_F(PatternDataTest, MakeRewritesOnlyTheSlotsBytes) {
  std::mt19937 random(9);
  // The filler makes a write outside the slot visible; in a store of zeros a stray 0 would go
  // unnoticed.
  std::fill(program.patterns.PatternStore.begin(), program.patterns.PatternStore.end(), 0xA5);
  PaintRandom(5, random);
  velkor::MakeSlotData(program, 5);
  const int size = velkor::SlotDataSize(state());
  const int start = velkor::SlotDataOffset(state(), 5);
  for (int i = 0; i < velkor::kPatternStoreBytes; ++i) {
    if (i >= start && i < start + size) continue;
    ASSERT_EQ(program.patterns.PatternStore[i], 0xA5) << "offset " << i;
  }
}

TEST_F(PatternDataTest, UniformSlotsInEachFormat) {
  struct Case {
    Format format;
    int colour;  // 8 is the transparent colour
    int display_colour;
    std::uint8_t t_byte;
    std::uint8_t colour_bytes[3];  // B, R, G
  };
  // In the T formats a transparent dot stores colour 0 whatever the display colour is: 5 and 7
  // both leave the colour bytes 0x00. In BRG the display colour 5 itself is stored, as B and G.
  // The T byte of the BRG rows is not checked.
  const Case cases[] = {
      {kT0, 0, 4, 0xFF, {0x00, 0x00, 0x00}}, {kT1, 0, 4, 0x00, {0x00, 0x00, 0x00}},
      {kT1, 8, 5, 0xFF, {0x00, 0x00, 0x00}}, {kT0, 8, 7, 0x00, {0x00, 0x00, 0x00}},
      {kBrg, 8, 5, 0, {0xFF, 0x00, 0xFF}},   {kBrg, 6, 4, 0, {0x00, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format.name << " colour " << c.colour);
    Use(c.format);
    program.tools.TransparentDisplayColour = static_cast<std::uint8_t>(c.display_colour);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) Paint(3, x, y, c.colour);
    }
    velkor::MakeSlotData(program, 3);
    const int plane_bytes = velkor::DataPlaneBytes(state());
    const int base = velkor::SlotDataOffset(state(), 3);
    if (c.format.plane_count == 4) {
      EXPECT_EQ(StoreBytes(base, plane_bytes), Bytes(plane_bytes, c.t_byte));
    }
    for (int p = 0; p < 3; ++p) {
      // ColourPlanePosition accounts for the T plane in front, so the same loop over B, R and G
      // serves formats of three and four planes.
      const int start = base + velkor::ColourPlanePosition(state(), p) * plane_bytes;
      EXPECT_EQ(StoreBytes(start, plane_bytes), Bytes(plane_bytes, c.colour_bytes[p])) << "plane " << p;
    }
  }
}

// Make then read in the same size and format gives back the pattern area;
// read data clears lines 0-23 of the 48-dot preview area and leaves the rest
// of the planes, and in BRG the mask, as they were.
TEST_F(PatternDataTest, MakeThenReadRestoresEverySlot) {
  struct Case {
    Format format;
    int height, width_bytes;
  };
  const Case cases[] = {{kT1, 32, 4}, {kT0, 48, 6}, {kBrg, 32, 4}, {kT1, 17, 3}, {kBrg, 1, 1}, {kT0, 30, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format.name << " " << c.height << "x" << c.width_bytes);
    std::mt19937 random(c.height * 7 + c.width_bytes);
    Use(c.format);
    SetSize(c.height, c.width_bytes);
    for (int slot = 1; slot <= 12; ++slot) PaintRandom(slot, random);
    const Bytes painted = Snapshot();
    // All twelve slots are made before any is read, so a slot that spilled into the next one's
    // bytes would spoil the comparison.
    for (int slot = 1; slot <= 12; ++slot) velkor::MakeSlotData(program, slot);
    for (int slot = 1; slot <= 12; ++slot) PaintRandom(slot, random);  // scramble before reading
    const Bytes scrambled = Snapshot();
    for (int slot = 1; slot <= 12; ++slot) velkor::ReadSlotData(program, slot);

    // The expected state starts from the scrambled picture, because whatever read data does not
    // touch must keep the scrambled dots, not the painted ones.
    Bytes expected = scrambled;
    const bool t_format = c.format.plane_count == 4;
    for (int slot = 1; slot <= 12; ++slot) {
      for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
          Dot dot = DotIn(scrambled, slot, x, y);
          if (x < 8 * c.width_bytes && y < c.height) {
            const Dot original = DotIn(painted, slot, x, y);
            // T formats do not keep the colour shown under a transparent dot, so reading paints
            // the display colour there; BRG data holds the shown colour itself.
            dot.colour = t_format && original.transparent ? program.tools.TransparentDisplayColour : original.colour;
            // BRG data carries no transparency, so the mark of the scrambled picture stays even
            // where the colour comes back from the data.
            if (t_format) dot.transparent = original.transparent;
          } else if (y < 24) {
            dot.colour = 0;
          }
          SetDotIn(expected, slot, x, y, dot);
        }
      }
    }
    ASSERT_TRUE(Snapshot() == expected);
  }
}

TEST_F(PatternDataTest, ReadingAnEmptyStore) {
  struct Case {
    Format format;
    Dot dot;
  };
  const Case cases[] = {
      {kT1, {0, false}},
      {kT0, {5, true}},   // every T bit 0: transparent, shown in the display colour
      {kBrg, {0, true}},  // the mask is left as painted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.name);
    Use(c.format);
    program.tools.TransparentDisplayColour = 5;
    for (int y = 0; y < 32; ++y) {
      // Painting everything transparent sets every mask bit of the pattern, so T1 has to clear
      // them, while BRG shows that it leaves them alone.
      for (int x = 0; x < 32; ++x) Paint(7, x, y, 8);
    }
    velkor::ReadSlotData(program, 7);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) ASSERT_EQ(DotAt(7, x, y), c.dot) << x << "," << y;
    }
  }
}

// The test animation unpacks into another slot's preview and a scratch mask:
// bytes of the mask area outside the pattern rows and columns keep their
// value.
TEST_F(PatternDataTest, UnpackIntoExplicitDestinations) {
  std::mt19937 random(3);
  SetSize(20, 2);
  PaintRandom(4, random);
  velkor::MakeSlotData(program, 4);
  std::uint8_t* scratch = program.patterns.BlockBuffer.data();
  // The filler 0x5A shows which scratch bytes the unpacking wrote.
  std::fill_n(scratch, velkor::kSlotMaskBytes, 0x5A);
  const std::uint8_t* source = program.patterns.PatternStore.data() + velkor::SlotDataOffset(state(), 4);
  velkor::UnpackSlotData(program, source, velkor::PreviewTopLine(1), velkor::PreviewByteColumn(1), scratch);
  const std::uint8_t* mask4 = program.patterns.SlotMask.data() + velkor::MaskBase(4);
  for (int row = 0; row < 48; ++row) {
    for (int i = 0; i < 6; ++i) {
      // A mask line is 6 bytes apart whatever the pattern width, so a pattern 2 bytes wide writes
      // bytes 0-1 of each of its 20 lines and steps over the other four.
      const std::uint8_t expected = row < 20 && i < 2 ? mask4[row * 6 + i] : 0x5A;
      ASSERT_EQ(scratch[row * 6 + i], expected) << row << "," << i;
    }
  }
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 16; ++x) {
      const Dot painted = DotAt(4, x, y);
      const auto pixel = velkor::PreviewPixel(1, x, y);
      int colour = 0;
      // The colour is gathered from the planes by hand since DotAt would also read the mask of
      // slot 1, and the unpacked mask went to the scratch area.
      for (int p = 0; p < 3; ++p) colour |= (machine.graphics().plane(p)[pixel.offset] & pixel.bit) ? 1 << p : 0;
      ASSERT_EQ(colour, painted.transparent ? program.tools.TransparentDisplayColour : painted.colour);
    }
  }
}

TEST_F(PatternDataTest, PaintTransparentDotsRepaintsOnlyMarkedDots) {
  for (const Format& format : {kT1, kBrg}) {
    SCOPED_TRACE(format.name);
    std::mt19937 random(11);
    Use(format);
    PaintRandom(9, random);
    const Bytes before = Snapshot();
    program.tools.TransparentDisplayColour = 3;
    // Only the 32 x 32 pattern is expected to change. PaintRandom also marks transparent dots in
    // the rest of the 48 x 48 area, and those must keep their colour; without a T plane no dot is
    // expected to change.
    velkor::PaintTransparentDots(program, velkor::PreviewTopLine(9), velkor::PreviewByteColumn(9),
                                 program.patterns.SlotMask.data() + velkor::MaskBase(9));
    Bytes expected = before;
    if (format.plane_count == 4) {
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          Dot dot = DotIn(before, 9, x, y);
          if (dot.transparent) dot.colour = 3;
          SetDotIn(expected, 9, x, y, dot);
        }
      }
    }
    EXPECT_TRUE(Snapshot() == expected);
  }
}

}  // namespace

namespace {

// The blinking cursor inverts one preview dot; make data takes it off
// before it reads the pictures, and leaves the blink running.
TEST_F(PatternDataTest, MakeDataNeverConvertsTheCursorImage) {
  using Command = void (*)(velkor::Program&);
  for (const Command command : {Command{velkor::MakeDataCurrentSlot}, Command{velkor::MakeDataAllSlots}}) {
    std::mt19937 random(13);
    PaintRandom(1, random);
    velkor::MakeSlotData(program, 1);
    // The reference data is made while no cursor is shown, so it holds the plain picture.
    const Bytes expected = StoreBytes(0, velkor::SlotDataSize(state()));
    // Clearing the store keeps the reference bytes from passing as the result of a command that
    // wrote nothing.
    std::fill(program.patterns.PatternStore.begin(), program.patterns.PatternStore.end(), 0);
    state().CurrentSlot = 1;
    state().CursorX = 3;
    state().CursorY = 4;
    // The toggle draws at the current slot and cursor position, so these are set first. It needs
    // the cursor hidden beforehand; the second round relies on the first command having taken it
    // off.
    velkor::CursorToggle(program);
    program.tick.BlinkEnabled = 1;
    command(program);
    EXPECT_EQ(StoreBytes(0, velkor::SlotDataSize(state())), expected);
    EXPECT_EQ(program.tick.CursorShown, 0);
    EXPECT_EQ(program.tick.BlinkEnabled, 1);
  }
}

}  // namespace
