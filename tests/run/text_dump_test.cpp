/*
 * Builds pc98::TextScreen contents cell by cell and checks the UTF-8 text that TextDump makes of
 * them. The fixture starts from a screen of default cells, its helpers write single-byte codes or
 * the two halves of a wide character, and Line cuts one row out of a fresh dump, so an expectation
 * sees the cells written before it.
 */
#include "run/text_dump.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

class TextDumpTest : public testing::Test {
 protected:
  TextDumpTest() {
    for (int r = 0; r < pc98::TextScreen::kRows; ++r) {
      for (int c = 0; c < pc98::TextScreen::kColumns; ++c) screen_.Cell(r, c) = pc98::TextCell{};
    }
  }

  // Puts single-byte codes from `column` on.
  void PutBytes(int row, int column, const std::string& bytes, std::uint8_t attribute = 0xE1) {
    // The cast keeps codes such as 0xB1 positive where char is signed. Nothing stops at the right
    // edge: column plus length must not pass kColumns.
    for (const char b : bytes)
      screen_.Cell(row, column++) = {static_cast<std::uint8_t>(b), attribute, pc98::CellPart::kSingle};
  }

  void PutWide(int row, int column, std::uint16_t sjis) {
    screen_.Cell(row, column) = {sjis, 0xE1, pc98::CellPart::kLeftHalf};
    screen_.Cell(row, column + 1) = {sjis, 0xE1, pc98::CellPart::kRightHalf};
  }

  // The given line of the dump (0-based).
  std::string Line(int row) const {
    const std::string dump = TextDump(screen_);
    std::size_t start = 0;
    // Each pass steps over one newline. Asking for a row the dump lacks makes find return npos,
    // and npos + 1 wraps to 0, the first line again.
    for (int r = 0; r < row; ++r) start = dump.find('\n', start) + 1;
    return dump.substr(start, dump.find('\n', start) - start);
  }

  pc98::TextScreen screen_;
};

TEST_F(TextDumpTest, BlankScreenIsTwentyFiveEmptyLines) { EXPECT_EQ(TextDump(screen_), std::string(25, '\n')); }

TEST_F(TextDumpTest, MixedTextKeepsColumns) {
  PutBytes(0, 0, "AB");
  PutWide(0, 2, 0x8ABF);                    // 漢
  PutWide(0, 4, 0x8E9A);                    // 字
  PutBytes(0, 6, "\xB1\xB2\xDB");           // ｱｲﾛ
  PutBytes(0, 9, "\x98\x95\x99 \xE0\xF1");  // ┌─┐ ═円
  PutBytes(0, 16, "\\~|");
  PutBytes(0, 79, "Z");
  // A wide character fills two cells but is one character here. The last code before the gap is in
  // column 18, so 60 blanks stand for columns 19 to 78.
  EXPECT_EQ(Line(0), "AB漢字ｱｲﾛ┌─┐ ═円 \\~|" + std::string(60, ' ') + "Z");
}

TEST_F(TextDumpTest, BlanksControlsAndTrailingSpaces) {
  // The length of 9 keeps the NUL inside the string, and the split literals stop a hex escape from
  // taking the letter after it as another digit.
  PutBytes(2, 0,
           std::string("a\x00"
                       "b\x1C"
                       "c\x7F"
                       "d\xA0"
                       "e",
                       9));
  PutBytes(2, 9, "      ");
  EXPECT_EQ(Line(2), "a b c d e");
}

TEST_F(TextDumpTest, SecretAndReversedCellsAreStillText) {
  PutBytes(3, 0, "HID", 0xE0);
  PutBytes(3, 3, "REV", 0xE5);
  EXPECT_EQ(Line(3), "HIDREV");
}

TEST_F(TextDumpTest, BrokenFullWidthHalvesStayBlank) {
  // A right half without its left half, a left half in the last column,
  // and a two-byte code without a character.
  screen_.Cell(4, 0) = {0x8ABF, 0xE1, pc98::CellPart::kRightHalf};
  PutBytes(4, 1, "x");
  PutWide(4, 2, 0x85A0);
  PutBytes(4, 4, "y");
  screen_.Cell(4, 79) = {0x8ABF, 0xE1, pc98::CellPart::kLeftHalf};
  EXPECT_EQ(Line(4), " x  y");
}

TEST_F(TextDumpTest, FunctionRowLine) {
  PutBytes(24, 4, " C1  ", 0xE5);
  PutBytes(24, 11, " CU  ", 0xE5);
  // The first label starts with a blank in column 4, so C1 is in columns 5 and 6; columns 7 to 11
  // are blank and CU follows in 12 and 13.
  EXPECT_EQ(Line(24), "     C1     CU");
}

}  // namespace
}  // namespace host
