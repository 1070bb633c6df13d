/*
 * Checks the font through two glyph lookups, for one-byte and two-byte codes, and two lookups that
 * give a code's Unicode character. A half-width glyph is 16 bytes, one per row from the top, with
 * the leftmost pixel in bit 7; a full-width glyph has 16-bit rows. A few glyphs are compared row
 * by row, while the rest are probed at telling pixels or only checked for being present. Picture
 * and character are tested separately because some codes show one thing and dump as another.
 */
#include "run/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>

namespace host {
namespace {

// Column 0 is the left edge (mask 80h) and column 7 the right edge (mask 01h). A row of 0Fh is
// therefore clear at x = 3 and set at x = 4. The row is not checked, so callers must stay within 0
// to 15.
bool HalfPixel(std::uint8_t code, int x, int row) { return (HalfWidthGlyph(code)[row] & (0x80 >> x)) != 0; }

bool Blank(std::uint8_t code) {
  for (int r = 0; r < 16; ++r) {
    if (HalfWidthGlyph(code)[r] != 0) return false;
  }
  return true;
}

TEST(FontTest, HalfWidthGlyphsComeFromTheFont) {
  // Rows of Unifont's "A" and half-width katakana A.
  const std::array<std::uint8_t, 16> letter_a = {0x00, 0x00, 0x00, 0x00, 0x18, 0x24, 0x24, 0x42,
                                                 0x42, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x00, 0x00};
  const std::array<std::uint8_t, 16> katakana_a = {0x00, 0x00, 0x7F, 0x01, 0x09, 0x0A, 0x0A, 0x08,
                                                   0x08, 0x08, 0x08, 0x10, 0x10, 0x20, 0x20, 0x00};
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(HalfWidthGlyph('A')[r], letter_a[r]) << "row " << r;
    EXPECT_EQ(HalfWidthGlyph(0xB1)[r], katakana_a[r]) << "row " << r;
  }
  EXPECT_EQ(SingleByteUnicode('A'), U'A');
  // The half-width form is expected, not the full-width katakana that two-byte codes give.
  EXPECT_EQ(SingleByteUnicode(0xB1), U'ｱ');
}

// A1h and DFh are the two ends of the half-width katakana block. All three codes lie at the same
// distance from their Unicode values: DBh + FEC0h = FF9Bh.
TEST(FontTest, KatakanaRoIsDrawnAndNamed) {
  EXPECT_FALSE(Blank(0xDB));
  EXPECT_EQ(SingleByteUnicode(0xDB), U'ﾛ');
  EXPECT_EQ(SingleByteUnicode(0xA1), U'｡');
  EXPECT_EQ(SingleByteUnicode(0xDF), U'ﾟ');
}

TEST(FontTest, YenAndOverlineShownButDumpedAsAscii) {
  EXPECT_EQ(SingleByteUnicode(0x5C), U'\\');
  EXPECT_EQ(SingleByteUnicode(0x7E), U'~');
  // 5Ch and FCh both dump as a backslash, so the dumped text does not tell which code was on the
  // screen.
  EXPECT_EQ(SingleByteUnicode(0xFC), U'\\');
  // 5Ch shows the yen sign, not the backslash that FCh carries.
  bool differs = false;
  // Gathers over all rows, since the two glyphs may share some; one differing row is enough.
  for (int r = 0; r < 16; ++r) differs |= HalfWidthGlyph(0x5C)[r] != HalfWidthGlyph(0xFC)[r];
  EXPECT_TRUE(differs);
  // The overline is a bar at the top, nothing below it.
  EXPECT_NE(HalfWidthGlyph(0x7E)[0], 0);
  // Rows 1 to 3 are left unchecked, so the bar may be thicker than one row.
  for (int r = 4; r < 16; ++r) EXPECT_EQ(HalfWidthGlyph(0x7E)[r], 0) << "row " << r;
}

// These codes dump as a space, even 00h, so dumped text keeps its column positions.
TEST(FontTest, BlankCodes) {
  for (const int code : {0x00, 0x20, 0x7F, 0xA0, 0xF8, 0xFB, 0xFD, 0xFF}) {
    EXPECT_TRUE(Blank(static_cast<std::uint8_t>(code))) << std::hex << code;
    EXPECT_EQ(SingleByteUnicode(static_cast<std::uint8_t>(code)), U' ') << std::hex << code;
  }
}

TEST(FontTest, ControlCodesShowTheirFormsButDumpAsBlanks) {
  // Starts at 01h because 00h has no picture and belongs to the blank codes.
  for (int code = 0x01; code <= 0x1F; ++code) {
    EXPECT_FALSE(Blank(static_cast<std::uint8_t>(code))) << std::hex << code;
    EXPECT_EQ(SingleByteUnicode(static_cast<std::uint8_t>(code)), U' ') << std::hex << code;
  }
}

// Lines must reach the cell edges at column 4 and row 8 so that neighbouring
// cells join into one figure.
TEST(FontTest, LineCharactersJoinAtTheCellEdges) {
  struct Case {
    int code;
    char32_t unicode;
    // The cell edges that the stroke must reach; an edge marked false must be clear at that same
    // point.
    bool up, down, left, right;
  };
  const Case cases[] = {
      {0x8F, U'┼', true, true, true, true},   {0x90, U'┴', true, false, true, true},
      {0x91, U'┬', false, true, true, true},  {0x92, U'┤', true, true, true, false},
      {0x93, U'├', true, true, false, true},  {0x95, U'─', false, false, true, true},
      {0x96, U'│', true, true, false, false}, {0x98, U'┌', false, true, false, true},
      {0x99, U'┐', false, true, true, false}, {0x9A, U'└', true, false, false, true},
      {0x9B, U'┘', true, false, true, false}, {0x9C, U'╭', false, true, false, true},
      {0x9D, U'╮', false, true, true, false}, {0x9E, U'╰', true, false, false, true},
      {0x9F, U'╯', true, false, true, false},
  };
  for (const Case& c : cases) {
    const auto code = static_cast<std::uint8_t>(c.code);
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    EXPECT_EQ(SingleByteUnicode(code), c.unicode);
    // For 98h the four probes must give clear at the top, set at the bottom, clear at the left and
    // set at the right.
    EXPECT_EQ(HalfPixel(code, 4, 0), c.up);
    EXPECT_EQ(HalfPixel(code, 4, 15), c.down);
    EXPECT_EQ(HalfPixel(code, 0, 8), c.left);
    EXPECT_EQ(HalfPixel(code, 7, 8), c.right);
    // Strokes are one pixel wide.
    EXPECT_FALSE(HalfPixel(code, 3, c.up ? 0 : 15));
    // Columns 3 and 5 flank the vertical stroke, tested at an edge it reaches: the top if there is
    // one, else the bottom. For 95h, which has no vertical stroke, this only finds empty pixels.
    EXPECT_FALSE(HalfPixel(code, 5, c.up ? 0 : 15));
    // The same for the horizontal stroke, with rows 7 and 9 around row 8.
    EXPECT_FALSE(HalfPixel(code, c.left ? 0 : 7, 7));
    EXPECT_FALSE(HalfPixel(code, c.left ? 0 : 7, 9));
  }
}

TEST(FontTest, CornerDownRightExactly) {
  const std::uint8_t* g = HalfWidthGlyph(0x98);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(g[r], 0x00) << "row " << r;
  // 0Fh lights columns 4 to 7, from the vertical stroke to the right edge; the 08h rows below
  // carry column 4 down.
  EXPECT_EQ(g[8], 0x0F);
  for (int r = 9; r < 16; ++r) EXPECT_EQ(g[r], 0x08) << "row " << r;
}

TEST(FontTest, BlockCharacters) {
  struct Case {
    int code;
    char32_t unicode;
    std::array<std::uint8_t, 2> top_and_bottom_rows;  // rows 0 and 15
    // Separates blocks that agree in rows 0 and 15: the low bar 80h is clear here, while the lower
    // half 83h is filled.
    std::uint8_t row_13;
  };
  const Case cases[] = {
      {0x80, U'▁', {0x00, 0xFF}, 0x00}, {0x83, U'▄', {0x00, 0xFF}, 0xFF}, {0x87, U'█', {0xFF, 0xFF}, 0xFF},
      {0x88, U'▏', {0x80, 0x80}, 0x80}, {0x8B, U'▌', {0xF0, 0xF0}, 0xF0}, {0x8E, U'▉', {0xFE, 0xFE}, 0xFE},
      {0x94, U'▔', {0xFF, 0x00}, 0x00}, {0x97, U'▕', {0x01, 0x01}, 0x01},
  };
  for (const Case& c : cases) {
    const auto code = static_cast<std::uint8_t>(c.code);
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    EXPECT_EQ(SingleByteUnicode(code), c.unicode);
    EXPECT_EQ(HalfWidthGlyph(code)[0], c.top_and_bottom_rows[0]);
    EXPECT_EQ(HalfWidthGlyph(code)[15], c.top_and_bottom_rows[1]);
    EXPECT_EQ(HalfWidthGlyph(code)[13], c.row_13);
  }
  // Lower 1/8 is the bottom two rows only.
  EXPECT_EQ(HalfWidthGlyph(0x80)[14], 0xFF);
  EXPECT_EQ(HalfWidthGlyph(0x80)[13], 0x00);
}

TEST(FontTest, OtherGraphCharactersHaveGlyphsAndNames) {
  // The position is the code minus E0h, so the order matters: the fifth name belongs to E4h.
  const std::array<char32_t, 24> names = {U'═', U'╞',  U'╪',  U'╡',  U'◢',  U'◣',  U'◥',  U'◤',
                                          U'♠', U'♥',  U'♦',  U'♣',  U'●',  U'○',  U'╱',  U'╲',
                                          U'╳', U'円', U'年', U'月', U'日', U'時', U'分', U'秒'};
  for (int i = 0; i < 24; ++i) {
    const auto code = static_cast<std::uint8_t>(0xE0 + i);
    EXPECT_EQ(SingleByteUnicode(code), names[i]) << std::hex << int{code};
    EXPECT_FALSE(Blank(code)) << std::hex << int{code};
  }
  // The double line lies on both sides of the single line's row and joins
  // the single horizontal lines' neighbours at the edges.
  EXPECT_TRUE(HalfPixel(0xE0, 0, 7) && HalfPixel(0xE0, 7, 7) && HalfPixel(0xE0, 0, 9) && HalfPixel(0xE0, 7, 9));
  // The crossing's vertical stroke uses column 4, so it meets the single vertical lines above and
  // below.
  EXPECT_TRUE(HalfPixel(0xE2, 4, 0) && HalfPixel(0xE2, 4, 15));
}

TEST(FontTest, TwoByteCodes) {
  struct Case {
    std::uint16_t sjis;
    char32_t unicode;
  };
  // Includes both sides of the gap between the lead byte ranges: 9FFCh ends the first and E040h
  // starts the second.
  const Case cases[] = {
      {0x8140, U'　'}, {0x82A0, U'あ'}, {0x8341, U'ア'}, {0x8ABF, U'漢'}, {0x8E9A, U'字'},
      {0x889F, U'亜'}, {0x9FFC, U'滌'}, {0xE040, U'漾'}, {0x8260, U'Ａ'}, {0x839F, U'Α'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sjis);
    EXPECT_EQ(SjisUnicode(c.sjis), c.unicode);
    EXPECT_NE(FullWidthGlyph(c.sjis), nullptr);
  }
  // Unifont's Japanese form of 漢: first rows 2088h, 1088h.
  ASSERT_NE(FullWidthGlyph(0x8ABF), nullptr);
  EXPECT_EQ(FullWidthGlyph(0x8ABF)[0], 0x2088);
  EXPECT_EQ(FullWidthGlyph(0x8ABF)[1], 0x1088);
  // An 8-pixel-wide glyph (Greek Alpha) is centred in the 16-pixel cell.
  const std::uint16_t* alpha = FullWidthGlyph(0x839F);
  ASSERT_NE(alpha, nullptr);
  // Merging all rows shows which columns are used anywhere. The outer four on each side must be
  // empty, (16 - 8) / 2 = 4, and the middle eight must have ink, or a blank glyph would pass.
  std::uint16_t all = 0;
  for (int r = 0; r < 16; ++r) all |= alpha[r];
  EXPECT_EQ(all & 0xF00F, 0);
  EXPECT_NE(all & 0x0FF0, 0);
}

TEST(FontTest, EveryTwoByteCharacterHasAGlyph) {
  // Counted so that the test cannot pass by finding no characters at all.
  int characters = 0;
  for (int lead = 0x81; lead <= 0xEF; ++lead) {
    // Lead values A0h to DFh are skipped; half-width katakana are one-byte codes there.
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const auto sjis = static_cast<std::uint16_t>(lead << 8 | trail);
      // Zero means that no character is assigned, so no glyph is demanded.
      if (SjisUnicode(sjis) == 0) continue;
      ++characters;
      EXPECT_NE(FullWidthGlyph(sjis), nullptr) << std::hex << sjis;
    }
  }
  // JIS X 0208 alone has 6,879 characters.
  EXPECT_GT(characters, 6879);
}

// The codes sit just outside each limit: 813Fh and 81FDh are one below and one above the trail
// range, 817Fh is the hole inside it, A0A0h lies between the lead ranges and F040h follows the
// last lead.
TEST(FontTest, CodesOutsideTheTwoByteRanges) {
  for (const std::uint16_t sjis :
       std::initializer_list<std::uint16_t>{0x0041, 0x8000, 0x813F, 0x817F, 0x81FD, 0xA0A0, 0xF040, 0xFC40}) {
    EXPECT_EQ(SjisUnicode(sjis), 0u) << std::hex << sjis;
    EXPECT_EQ(FullWidthGlyph(sjis), nullptr) << std::hex << sjis;
  }
  // Inside the ranges but unassigned.
  EXPECT_EQ(SjisUnicode(0x85A0), 0u);
  // An unassigned code gives null rather than a blank glyph, so callers must test the pointer
  // before reading rows.
  EXPECT_EQ(FullWidthGlyph(0x85A0), nullptr);
}

}  // namespace
}  // namespace host
