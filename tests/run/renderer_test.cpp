#include "run/renderer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "machine/ports.h"
#include "run/font.h"

namespace host {
namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// A machine with the graphics shown, a blank text screen without any
// function-key labels, and the text cursor hidden.
class RendererTest : public testing::Test {
 protected:
  RendererTest() {
    machine_.graphics().SetDisplayOn(true);
    auto& text = machine_.text_screen();
    for (int r = 0; r < pc98::TextScreen::kRows; ++r) {
      for (int c = 0; c < pc98::TextScreen::kColumns; ++c) text.Cell(r, c) = pc98::TextCell{};
    }
    text.SetCursorVisible(false);
  }

  // Sets dot (x, y) of the graphics to plane index `colour`.
  void Dot(int x, int y, int colour) {
    for (int p = 0; p < pc98::kPlaneCount; ++p) {
      std::uint8_t& byte = machine_.graphics().plane(p)[y * pc98::kBytesPerLine + x / 8];
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      byte = (colour >> p & 1) ? (byte | bit) : (byte & ~bit);
    }
  }

  void FillPlane(int plane) {
    std::uint8_t* bytes = machine_.graphics().plane(plane);
    for (int i = 0; i < pc98::kPlaneBytes; ++i) bytes[i] = 0xFF;
  }

  void Put(int row, int column, std::uint16_t code, std::uint8_t attribute,
           pc98::CellPart part = pc98::CellPart::kSingle) {
    machine_.text_screen().Cell(row, column) = pc98::TextCell{code, attribute, part};
  }

  void Render(std::uint64_t frame = 0) { RenderScreen(machine_, frame, picture_); }
  std::uint32_t At(int x, int y) const { return picture_[y * kPictureWidth + x]; }

  // Checks every pixel of a cell: `on` where `bits` of the row are set,
  // `off` elsewhere.
  void ExpectCell(int row, int column, const std::uint8_t* bits, std::uint32_t on, std::uint32_t off) {
    for (int r = 0; r < 16; ++r) {
      for (int x = 0; x < 8; ++x) {
        const bool set = (bits[r] & (0x80 >> x)) != 0;
        ASSERT_EQ(At(column * 8 + x, row * 16 + r), set ? on : off) << "cell row " << r << " x " << x;
      }
    }
  }

  void ExpectSolid(int row, int column, std::uint32_t colour) {
    const std::uint8_t full[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ExpectCell(row, column, full, colour, colour);
  }

  pc98::Machine machine_;
  Picture picture_;
};

TEST_F(RendererTest, PictureSize) {
  Render();
  EXPECT_EQ(picture_.size(), static_cast<std::size_t>(kPictureWidth * kPictureHeight));
}

TEST_F(RendererTest, DefaultDigitalPaletteGivesTheEightColours) {
  const std::uint32_t expected[8] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};
  for (int c = 0; c < 8; ++c) Dot(100 + c, 200, c);
  // The intensity plane is not shown in 8-colour mode.
  Dot(108, 200, 8 | 1);
  Render();
  for (int c = 0; c < 8; ++c) EXPECT_EQ(At(100 + c, 200), expected[c]) << "colour " << c;
  EXPECT_EQ(At(108, 200), kBlue);
  EXPECT_EQ(At(109, 200), kBlack);
}

TEST_F(RendererTest, PaletteWritesThroughPortsChangeTheColours) {
  Dot(0, 0, 0);
  Dot(1, 0, 4);
  Dot(2, 0, 3);
  Dot(3, 0, 7);
  machine_.Out(pc98::port::kPalette04, 0x47);  // index 0 green, index 4 white
  machine_.Out(pc98::port::kPalette37, 0x10);  // index 3 blue, index 7 black
  Render();
  EXPECT_EQ(At(0, 0), kGreen);
  EXPECT_EQ(At(1, 0), kWhite);
  EXPECT_EQ(At(2, 0), kBlue);
  EXPECT_EQ(At(3, 0), kBlack);
  // Untouched entries keep their colour.
  Dot(4, 0, 2);
  Render();
  EXPECT_EQ(At(4, 0), 0xFF0000u);
}

TEST_F(RendererTest, AnalogModeUsesAllFourPlanesAndTheLevels) {
  machine_.Out(pc98::port::kModeFlipFlop, 0x01);
  machine_.Out(pc98::port::kPalette37, 9);
  machine_.Out(pc98::port::kPalette15, 3);   // green
  machine_.Out(pc98::port::kPalette26, 15);  // red
  machine_.Out(pc98::port::kPalette04, 0);   // blue
  Dot(10, 10, 9);
  Dot(11, 10, 1);
  Render();
  EXPECT_EQ(At(10, 10), 0xFF3300u);
  const auto blue = machine_.graphics().analog_entry(1);
  EXPECT_EQ(At(11, 10),
            std::uint32_t{blue.red} * 17 << 16 | std::uint32_t{blue.green} * 17 << 8 | std::uint32_t{blue.blue} * 17);
}

// Every entry with levels of its own in each component: a level L shows as
// L x 17, so 0 is 00h and 15 is FFh, and no component lands in another.
TEST_F(RendererTest, AnalogLevelsOfAllSixteenEntriesScaleBySeventeen) {
  machine_.Out(pc98::port::kModeFlipFlop, 0x01);
  for (int i = 0; i < 16; ++i) {
    machine_.Out(pc98::port::kPalette37, static_cast<std::uint8_t>(i));
    machine_.Out(pc98::port::kPalette15, static_cast<std::uint8_t>(i));             // green
    machine_.Out(pc98::port::kPalette26, static_cast<std::uint8_t>(15 - i));        // red
    machine_.Out(pc98::port::kPalette04, static_cast<std::uint8_t>((i * 7) % 16));  // blue
    Dot(200 + i, 300, i);
  }
  Render();
  for (std::uint32_t i = 0; i < 16; ++i) {
    const std::uint32_t expected = (15 - i) * 17 << 16 | i * 17 << 8 | (i * 7) % 16 * 17;
    EXPECT_EQ(At(200 + static_cast<int>(i), 300), expected) << "entry " << i;
  }
  // Back in 8-colour mode the intensity plane is not shown again.
  machine_.Out(pc98::port::kModeFlipFlop, 0x00);
  Render();
  EXPECT_EQ(At(200 + 9, 300), kBlue);
}

TEST_F(RendererTest, DotsLandWhereThePlaneBitsSay) {
  // Bit 7 of byte 1 of line 3 is dot (8, 3); bit 0 of the last byte is the
  // last dot of the picture.
  machine_.graphics().plane(pc98::kGreen)[3 * 80 + 1] = 0x80;
  machine_.graphics().plane(pc98::kBlue)[pc98::kPlaneBytes - 1] = 0x01;
  Render();
  EXPECT_EQ(At(8, 3), kGreen);
  EXPECT_EQ(At(7, 3), kBlack);
  EXPECT_EQ(At(9, 3), kBlack);
  EXPECT_EQ(At(639, 399), kBlue);
  EXPECT_EQ(At(638, 399), kBlack);
}

TEST_F(RendererTest, DisplayOffHidesGraphicsButNotText) {
  FillPlane(pc98::kBlue);
  Put(0, 0, 'A', 0xE1);
  machine_.graphics().SetDisplayOn(false);
  Render();
  ExpectCell(0, 0, HalfWidthGlyph('A'), kWhite, kBlack);
  EXPECT_EQ(At(320, 200), kBlack);
}

TEST_F(RendererTest, TextLiesOverGraphicsWithoutBackground) {
  FillPlane(pc98::kBlue);
  Put(2, 3, 'A', 0x81);  // green
  Render();
  ExpectCell(2, 3, HalfWidthGlyph('A'), kGreen, kBlue);
  // A blank cell shows the graphics.
  ExpectSolid(2, 4, kBlue);
}

TEST_F(RendererTest, AttributeEffects) {
  struct Case {
    const char* name;
    std::uint8_t attribute;
    std::uint8_t code;
    std::uint8_t pixels[16];  // expected text pixels; the rest shows the blue graphics
  };
  const std::uint8_t* a = HalfWidthGlyph('A');
  const Case cases[] = {
      {"reverse space is a solid block",
       0xE5,
       ' ',
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"secret hides", 0xE0, 'A', {}},
      {"secret and reverse is a solid block",
       0xE4,
       'A',
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"underline on the last line", 0xE9, ' ', {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}},
      {"vertical line at x 4", 0xF1, ' ', {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}},
  };
  FillPlane(pc98::kBlue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(0, 0, c.code, c.attribute);
    Render();
    ExpectCell(0, 0, c.pixels, kWhite, kBlue);
  }
  // Reverse: the strokes of the character let the graphics through.
  std::uint8_t inverted[16];
  for (int r = 0; r < 16; ++r) inverted[r] = static_cast<std::uint8_t>(~a[r]);
  Put(0, 0, 'A', 0xE5);
  Render();
  ExpectCell(0, 0, inverted, kWhite, kBlue);
}

TEST_F(RendererTest, BlackReversedCellMasksTheGraphics) {
  FillPlane(pc98::kBlue);
  Put(1, 1, ' ', 0x05);
  Render();
  ExpectSolid(1, 1, kBlack);
}

TEST_F(RendererTest, BlinkingTextIsHiddenForAQuarterOfTheCycle) {
  Put(0, 0, 'A', 0xE3);
  for (const std::uint64_t frame : {0, 1, 23, 32, 55, 24, 31, 56, 63}) {
    SCOPED_TRACE(frame);
    Render(frame);
    const bool shown = frame % 32 < 24;
    const std::uint8_t none[16] = {};
    ExpectCell(0, 0, shown ? HalfWidthGlyph('A') : none, kWhite, kBlack);
  }
}

TEST_F(RendererTest, CursorBlinksSixteenFramesOnSixteenOff) {
  auto& text = machine_.text_screen();
  text.SetCursor(5, 10);
  text.SetCursorVisible(true);
  Put(5, 10, ' ', 0x81);
  for (const std::uint64_t frame : {0, 15, 32, 47, 16, 31, 48}) {
    SCOPED_TRACE(frame);
    Render(frame);
    const bool on = (frame / 16) % 2 == 0;
    ExpectSolid(5, 10, on ? kGreen : kBlack);
    ExpectSolid(5, 11, kBlack);
  }
  text.SetCursorVisible(false);
  Render(0);
  ExpectSolid(5, 10, kBlack);
}

TEST_F(RendererTest, CursorInvertsTheCell) {
  auto& text = machine_.text_screen();
  text.SetCursorVisible(true);
  FillPlane(pc98::kBlue);
  std::uint8_t inverted[16];
  for (int r = 0; r < 16; ++r) inverted[r] = static_cast<std::uint8_t>(~HalfWidthGlyph('A')[r]);
  text.SetCursor(0, 0);
  Put(0, 0, 'A', 0xE1);
  Render(0);
  ExpectCell(0, 0, inverted, kWhite, kBlue);
  // Over a reversed cell the cursor shows the plain character.
  Put(0, 0, 'A', 0xE5);
  Render(0);
  ExpectCell(0, 0, HalfWidthGlyph('A'), kWhite, kBlue);
}

TEST_F(RendererTest, FullWidthCharacterOverTwoCells) {
  const std::uint16_t kan = 0x8ABF;
  const std::uint16_t* glyph = FullWidthGlyph(kan);
  ASSERT_NE(glyph, nullptr);
  Put(3, 20, kan, 0xE1, pc98::CellPart::kLeftHalf);
  Put(3, 21, kan, 0xE1, pc98::CellPart::kRightHalf);
  Render();
  std::uint8_t left[16];
  std::uint8_t right[16];
  for (int r = 0; r < 16; ++r) {
    left[r] = static_cast<std::uint8_t>(glyph[r] >> 8);
    right[r] = static_cast<std::uint8_t>(glyph[r]);
  }
  ExpectCell(3, 20, left, kWhite, kBlack);
  ExpectCell(3, 21, right, kWhite, kBlack);

  // The cursor on the character covers both halves.
  auto& text = machine_.text_screen();
  text.SetCursorVisible(true);
  for (const int column : {20, 21}) {
    SCOPED_TRACE(column);
    text.SetCursor(3, column);
    Render(0);
    std::uint8_t left_inverted[16];
    std::uint8_t right_inverted[16];
    for (int r = 0; r < 16; ++r) {
      left_inverted[r] = static_cast<std::uint8_t>(~left[r]);
      right_inverted[r] = static_cast<std::uint8_t>(~right[r]);
    }
    ExpectCell(3, 20, left_inverted, kWhite, kBlack);
    ExpectCell(3, 21, right_inverted, kWhite, kBlack);
    ExpectSolid(3, 19, kBlack);
    ExpectSolid(3, 22, kBlack);
  }
}

TEST_F(RendererTest, BoxCharactersJoinAcrossCells) {
  // ┌─┐ on row 0: row 8 of the cells is one unbroken line from the corner's
  // stroke to the other corner's.
  Put(0, 0, 0x98, 0xE1);
  Put(0, 1, 0x95, 0xE1);
  Put(0, 2, 0x99, 0xE1);
  Put(1, 0, 0x96, 0xE1);
  Render();
  for (int x = 4; x <= 20; ++x) EXPECT_EQ(At(x, 8), kWhite) << x;
  for (int y = 8; y < 32; ++y) EXPECT_EQ(At(4, y), kWhite) << y;
}

}  // namespace
}  // namespace host
