// The P command: port values kept through the shadow, the transparent-colour
// change over all slots, and the silent ends on wrong keys.
#include <gtest/gtest.h>

#include "core/geometry.h"
#include "tools/tool_fixture.h"
#include "tools/tools.h"

namespace velkor_test {
namespace {

using PaletteEditorTest = ToolFixture;

// The first digit picks the colour, the second its new value. Colours 0 to 3 sit in high nibbles
// and 4 to 7 in low ones: "1 6" turns 15h at port AAh into 65h, leaving colour 5 as it was.
TEST_F(PaletteEditorTest, DigitPairWritesOneNibbleOfItsPortAndKeepsTheOther) {
  struct Case {
    const char* keys;
    std::uint8_t port;
    std::uint8_t value;
    int shadow_index;
  };
  const Case cases[] = {
      {"key 3 5", 0xA8, 0x57, 0},  // colour 3 is the high nibble of A8h
      {"key 7 1", 0xA8, 0x31, 0},  // colour 7 the low nibble
      {"key 4 0", 0xAE, 0x00, 3}, {"key 0 7", 0xAE, 0x74, 3}, {"key 1 6", 0xAA, 0x65, 1},
      {"key 5 2", 0xAA, 0x12, 1}, {"key 2 3", 0xAC, 0x36, 2}, {"key 6 0", 0xAC, 0x20, 2},
  };
  for (const Case& c : cases) {
    // Each run changes the shadow, so every case starts again from the palette in which each
    // colour shows as itself.
    program.tools.PaletteShadow = {0x37, 0x15, 0x26, 0x04};
    palette_writes.clear();
    beep_frames.clear();
    EXPECT_TRUE(Run(velkor::PaletteEditor, c.keys)) << c.keys;
    ASSERT_EQ(palette_writes.size(), 1u) << c.keys;
    EXPECT_EQ(palette_writes[0].first, c.port) << c.keys;
    EXPECT_EQ(palette_writes[0].second, c.value) << c.keys;
    EXPECT_EQ(program.tools.PaletteShadow[c.shadow_index], c.value) << c.keys;
    // The prompt, the first digit and the end each ring once.
    EXPECT_EQ(beep_frames.size(), 3u) << c.keys;
  }
}

TEST_F(PaletteEditorTest, SecondChangeOfAPortBuildsOnTheFirst) {
  EXPECT_TRUE(Run(velkor::PaletteEditor, "key 3 5"));
  EXPECT_TRUE(Run(velkor::PaletteEditor, "key 7 0"));
  ASSERT_EQ(palette_writes.size(), 2u);
  // 37h becomes 57h, then 50h. Built on the starting value, the second write would have been 30h.
  EXPECT_EQ(palette_writes[1].second, 0x50);
  EXPECT_EQ(machine.graphics().digital_entry(3), 5);
  EXPECT_EQ(machine.graphics().digital_entry(7), 0);
}

TEST_F(PaletteEditorTest, WrongKeysEndSilentlyWithNothingChanged) {
  struct Case {
    const char* keys;
    std::size_t beeps;  // the prompt's, and the first digit's when echoed
  };
  // The first digit may be 0 to 8, the second only 0 to 7. A good first digit is echoed with a
  // bell even if the second key is then refused, hence 2 beeps for "0 8" and 1 for "9".
  const Case cases[] = {
      {"key 9", 1}, {"key A", 1}, {"key RETURN", 1}, {"key 0 8", 2}, {"key 8 9", 2}, {"key 3 ESC", 2},
  };
  for (const Case& c : cases) {
    palette_writes.clear();
    beep_frames.clear();
    EXPECT_TRUE(Run(velkor::PaletteEditor, c.keys)) << c.keys;
    EXPECT_TRUE(palette_writes.empty()) << c.keys;
    EXPECT_EQ(beep_frames.size(), c.beeps) << c.keys;
    EXPECT_EQ(program.tools.TransparentDisplayColour, 4) << c.keys;
  }
  // The loop never resets the shadow, so one check here covers what all the cases leave behind.
  EXPECT_EQ(program.tools.PaletteShadow, (std::array<std::uint8_t, 4>{0x37, 0x15, 0x26, 0x04}));
}

// Slots 1, 6 and 12 have transparent dots shown green (4) and opaque blue
// dots around them.
class TransparentColourTest : public ToolFixture {
 protected:
  // Fills three previews with blue, then marks dots 0, 9 and 31 of row 3 in the mask and turns
  // them green. The dots lie in different bytes and include both ends of a 32-dot line.
  void Prepare(int data_plane_count) {
    program.editor.DataPlaneCount = static_cast<std::uint8_t>(data_plane_count);
    program.editor.CurrentSlot = 6;
    for (int slot : {1, 6, 12}) {
      FillPreview(slot, 1);
      for (int x : {0, 9, 31}) {
        SetMaskBit(slot, x, 3);
        const velkor::BitAddress at = velkor::PreviewPixel(slot, x, 3);
        PlaneByte(0, at.offset) &= static_cast<std::uint8_t>(~at.bit);
        PlaneByte(2, at.offset) |= at.bit;
      }
    }
  }
};

TEST_F(TransparentColourTest, InATFormatEveryTransparentDotOfEverySlotTakesTheNewColour) {
  Prepare(4);
  EXPECT_TRUE(Run(velkor::PaletteEditor, "key 8 2"));
  // Colour 8 has no palette port; its change recolours dots in the planes instead.
  EXPECT_TRUE(palette_writes.empty());
  EXPECT_EQ(program.tools.TransparentDisplayColour, 2);
  // The work covers every slot, yet the current slot must be the same afterwards.
  EXPECT_EQ(program.editor.CurrentSlot, 6);
  for (int slot : {1, 6, 12}) {
    for (int x : {0, 9, 31}) EXPECT_EQ(PreviewColour(slot, x, 3), 2) << slot << " " << x;
    // The neighbours to the right and above are opaque and stay blue, so the change follows the
    // mask dot by dot.
    EXPECT_EQ(PreviewColour(slot, 1, 3), 1) << slot;
    EXPECT_EQ(PreviewColour(slot, 0, 2), 1) << slot;
  }
  // The strip's transparent cell (byte column 61) shows red only.
  const int strip_line = 325 * 80 + 61;
  EXPECT_EQ(PlaneByte(1, strip_line), 0x7E);
  EXPECT_EQ(PlaneByte(0, strip_line), 0x00);
  EXPECT_EQ(PlaneByte(2, strip_line), 0x00);
  EXPECT_EQ(beep_frames.size(), 3u);
}

// Three-plane data has no T plane, so the previews keep their green dots although Prepare set the
// same mask bits; a recolouring by mask alone would fail here.
TEST_F(TransparentColourTest, InBrgOnlyTheStripChanges) {
  Prepare(3);
  EXPECT_TRUE(Run(velkor::PaletteEditor, "key 8 2"));
  EXPECT_EQ(program.tools.TransparentDisplayColour, 2);
  for (int slot : {1, 6, 12}) {
    for (int x : {0, 9, 31}) EXPECT_EQ(PreviewColour(slot, x, 3), 4) << slot << " " << x;
  }
  EXPECT_EQ(PlaneByte(1, 325 * 80 + 61), 0x7E);
}

}  // namespace
}  // namespace velkor_test
