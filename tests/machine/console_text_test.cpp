/*
 * Checks where the console puts printable and control bytes, above all when it has to wait for the
 * next one. A character in column 80 leaves the cursor there with a wrap pending, and a Shift-JIS
 * lead byte is held until its second byte is known. Both states last from one Write to the next,
 * so the tables call StartUp and place the cursor anew in each round. The bell counter also keeps
 * running within a test and is set to 0 where a case counts beeps.
 */
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "machine/console.h"

namespace pc98 {
namespace {

using namespace std::string_view_literals;

// Column 80, the text area, Shift-JIS pairs, graph characters and control
// bytes.

// --- Column 80 and the text area ---

TEST_F(ConsoleTest, WrapWaitsForNextPrintableCharacter) {
  StartUp();
  Write("\x1b[2;1H" + std::string(80, 'x'));
  EXPECT_EQ(Cursor(), std::make_pair(2, 80));
  EXPECT_TRUE(console_.pending_wrap());
  Write("y");
  EXPECT_EQ(At(3, 1).code, 'y');
  EXPECT_EQ(At(2, 80).code, 'x');
  EXPECT_EQ(Cursor(), std::make_pair(3, 2));

  // "\r" cancels the pending wrap and "\n" moves down once, to row 6. If the wrap had been carried
  // out at column 80, the "z" would be on row 7.
  Write("\x1b[5;1H" + std::string(80, 'x') + "\r\nz");  // no blank line between
  EXPECT_EQ(At(6, 1).code, 'z');
}

// Each of these moves the cursor and so cancels the pending wrap: the next
// character lands where the move put it.
TEST_F(ConsoleTest, CursorMovesCancelPendingWrap) {
  struct Case {
    const char* move;
    int row, column;
  };
  // A move that cannot go further, such as 1Ch or ESC[C in column 80, still cancels the wrap, so Z
  // replaces the last x. In ESC = the bytes ")" and "'" are 29h and 27h, less 20h 9 and 7, which
  // is row 10, column 8.
  const Case cases[] = {
      {"\r", 10, 1},           {"\n", 11, 80},           {"\x08", 10, 79},   {"\x1c", 10, 80},
      {"\x1b[10;80H", 10, 80}, {"\x1b[A", 9, 80},        {"\x1b[B", 11, 80}, {"\x1b[C", 10, 80},
      {"\x1b[D", 10, 79},      {"\x1b[s\x1b[u", 10, 80}, {"\x1e", 1, 1},     {"\x1b=)'", 10, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.move)));
    StartUp();
    Write("\x1b[10;1H" + std::string(80, 'x'));
    ASSERT_TRUE(console_.pending_wrap());
    Write(c.move);
    EXPECT_FALSE(console_.pending_wrap());
    Write("Z");
    EXPECT_EQ(At(c.row, c.column).code, 'Z');
    // A wrap that survived would put Z at the start of row 11. It may be found on that row only in
    // the cases that move there.
    EXPECT_EQ(RowText(11).find('Z') == std::string::npos, c.row != 11);
  }
}

TEST_F(ConsoleTest, BottomRowScrollsOnlyWhenNextCharacterArrives) {
  StartUp();
  FillRows();
  Write("\x1b[25;1H" + std::string(80, 'x'));
  EXPECT_EQ(RowText(1), Letters('a'));
  EXPECT_EQ(RowText(25), Letters('x'));
  Write("y");
  EXPECT_EQ(RowText(1), Letters('b'));
  EXPECT_EQ(RowText(24), Letters('x'));
  // The y wraps, the screen scrolls by one, and y starts the new row 25. The rest of that row is
  // blank, not the old x's.
  EXPECT_EQ(Text(25, 1, 2), "y ");
  EXPECT_EQ(At(25, 2), kBlankCell);
  EXPECT_EQ(Cursor(), std::make_pair(25, 2));
}

TEST_F(ConsoleTest, ShownFunctionRowIsNeverScrolledOrWritten) {
  FillRows();
  screen_.SetFunctionRowShown(true);
  // Taken after the fill and the switch, so this is the text that must come through everything
  // below unchanged.
  const std::string labels = RowText(25);
  Write("\x1b[30;1H");
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
  // The 80 x's leave a wrap pending on row 24. The y, the line feed and ESC D then each scroll,
  // ESC[5B is stopped at row 24, and the two erases must end above row 25.
  Write(std::string(80, 'x') +
        "y\n\x1b"
        "D"
        "\x1b[5B\x1b[2J\x1b[J");
  EXPECT_EQ(RowText(25), labels);
  // ESC[2J has sent the cursor home, so it is put back on row 24, where both line feeds scroll
  // instead of moving down.
  Write("\x1b[24;1H\n\n");
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
  EXPECT_EQ(RowText(25), labels);
}

// --- Shift-JIS and graph characters ---

TEST_F(ConsoleTest, FullWidthCharacterAtColumnsSeventyNineAndEighty) {
  StartUp();
  // Both halves just fit, so the pair stays on row 4 and leaves a wrap pending, as a single
  // character in column 80 does.
  Write("\x1b[4;79H\x88\x9f");
  EXPECT_EQ(At(4, 79).part, CellPart::kLeftHalf);
  EXPECT_EQ(At(4, 80).part, CellPart::kRightHalf);
  EXPECT_EQ(At(4, 80).code, 0x889F);
  EXPECT_TRUE(console_.pending_wrap());
  EXPECT_EQ(RowText(5), Blanks());
}

TEST_F(ConsoleTest, FullWidthCharacterStartingInColumnEightyMovesToNextLine) {
  StartUp();
  // One cell is left but the character needs two. It is not split: column 80 is skipped, and both
  // halves go to the next row.
  Write("\x1b[4;80H\x88\x9f");
  EXPECT_EQ(At(4, 80), kBlankCell);
  EXPECT_EQ(At(5, 1).code, 0x889F);
  EXPECT_EQ(At(5, 1).part, CellPart::kLeftHalf);
  EXPECT_EQ(At(5, 2).part, CellPart::kRightHalf);
  EXPECT_EQ(Cursor(), std::make_pair(5, 3));

  FillRows();
  Write("\x1b[25;80H\x88\x9f");  // on the last row it scrolls first
  EXPECT_EQ(RowText(1), Letters('b'));
  EXPECT_EQ(At(25, 1).code, 0x889F);
  // The skipped cell keeps its old content. "y" is the fill of row 25, now scrolled up to row 24.
  EXPECT_EQ(At(24, 80).code, 'y');
}

TEST_F(ConsoleTest, LeadByteWithoutTrailShowsBlankThenTakesNextByte) {
  struct Case {
    std::string_view bytes;
    std::string_view row;  // first cells of row 3
    int bells;
  };
  // The failed lead byte takes one blank cell, then the next byte acts by itself. A space, 7Fh or
  // NUL fills a second blank cell, so A comes in column 3. BEL rings without a cell, so A comes in
  // column 2. An escape sequence still works and puts B in column 5.
  const Case cases[] = {
      {"\x82 A"sv, "  A"sv, 0},
      {"\x82\x7f"
       "A"sv,
       "  A"sv, 0},
      {"\x82\xfd"sv, " \xfd"sv, 0},  // FDh is not a trail byte: blank, then a single cell
      {"\x82\aA"sv, " A"sv, 1},
      {"\x82\x1b[3;5HB"sv, "    B"sv, 0},
      {"\x82\0A"sv, "  A"sv, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    StartUp();
    bells_ = 0;
    Write("\x1b[3;1H");
    Write(c.bytes);
    EXPECT_EQ(Text(3, 1, static_cast<int>(c.row.size())), c.row);
    EXPECT_EQ(At(3, 1), kBlankCell);
    EXPECT_EQ(bells_, c.bells);
  }
  StartUp();
  Write("\x82\xfd");
  EXPECT_EQ(At(3, 2).code, 0xFD);
  EXPECT_EQ(At(3, 2).part, CellPart::kSingle);
}

// DOS function 02h writes a full-width character one byte per call.
TEST_F(ConsoleTest, PairSplitAcrossWrites) {
  StartUp();
  console_.Write(std::uint8_t{0x93});
  // Nothing is shown yet, and the cursor has not moved. Unlike a lead byte without a trail, a
  // complete pair leaves no blank in front.
  EXPECT_EQ(At(3, 1), kBlankCell);
  EXPECT_EQ(Cursor(), std::make_pair(3, 1));
  console_.Write(std::uint8_t{0xFA});
  EXPECT_EQ(At(3, 1).code, 0x93FA);
  EXPECT_EQ(Cursor(), std::make_pair(3, 3));
}

// Each high byte followed by "@" (40h, a valid trail byte) in both modes.
TEST_F(ConsoleTest, HighBytesInKanjiAndGraphMode) {
  struct Case {
    std::uint8_t byte;
    bool lead_in_kanji_mode;
  };
  // The lead bytes here are 81h-9Fh and E0h-EFh, tested at their edges. F0h and FCh are expected
  // as single cells.
  const Case cases[] = {
      {0x80, false}, {0x81, true}, {0x95, true}, {0x9F, true},  {0xA0, false}, {0xA5, false},
      {0xDF, false}, {0xE0, true}, {0xEF, true}, {0xF0, false}, {0xFC, false}, {0xFF, false},
  };
  for (const Case& c : cases) {
    for (const bool graph : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::hex << int{c.byte} << (graph ? " graph" : " kanji"));
      StartUp();
      // The kanji pass has to switch graph mode off itself: StartUp does not, and the graph pass
      // of the previous byte left it on.
      Write(graph ? "\x1b)3" : "\x1b)0");
      console_.Write(c.byte);
      Write("@");
      if (c.lead_in_kanji_mode && !graph) {
        EXPECT_EQ(At(3, 1).code, c.byte << 8 | 0x40);
        EXPECT_EQ(At(3, 1).part, CellPart::kLeftHalf);
        EXPECT_EQ(At(3, 2).part, CellPart::kRightHalf);
      } else {
        EXPECT_EQ(At(3, 1).code, c.byte);
        EXPECT_EQ(At(3, 1).part, CellPart::kSingle);
        EXPECT_EQ(At(3, 2).code, '@');
      }
      // One full-width character and two single ones both take two cells, so the cursor ends in
      // the same place either way.
      EXPECT_EQ(Cursor(), std::make_pair(3, 3));
    }
  }
}

// --- Control bytes ---

TEST_F(ConsoleTest, ControlBytes) {
  struct Case {
    std::string_view bytes;  // written at row 5, column 11, over a row of "e"
    int row, column;         // the cursor afterwards
    std::string_view cells;  // row 5 from column 9 afterwards
    int bells;
  };
  // The six cells shown are columns 9-14, so the byte written at column 11 is the third. A tab
  // blanks the cells up to the next stop, from 11 through 16, and stops at 17. In "\x1c\x1cZ" the
  // cursor steps to 13, writes Z there and ends at 14. Backspaces stop at column 1 without
  // erasing. 01h, 0Ch and 1Dh are shown as characters with their own codes.
  const Case cases[] = {
      {"\a"sv, 5, 11, "eeeeee"sv, 1},
      {"\0"sv, 5, 12, "ee eee"sv, 0},
      {"\x7f"sv, 5, 12, "ee eee"sv, 0},
      {"\x1c"sv, 5, 12, "eeeeee"sv, 0},
      {"\x1c\x1cZ"sv, 5, 14, "eeeeZe"sv, 0},
      {"\x08"sv, 5, 10, "eeeeee"sv, 0},
      {"\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08"sv, 5, 1, "eeeeee"sv, 0},
      {"\t"sv, 5, 17, "ee    "sv, 0},
      {"\n"sv, 6, 11, "eeeeee"sv, 0},
      {"\r"sv, 5, 1, "eeeeee"sv, 0},
      {"\x1e"sv, 1, 1, "eeeeee"sv, 0},
      {"\x01\x0c\x1d"sv, 5, 14,
       "ee\x01\x0c\x1d"
       "e"sv,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    StartUp();
    FillRows();
    bells_ = 0;
    Write("\x1b[5;11H");
    Write(c.bytes);
    EXPECT_EQ(Cursor(), std::make_pair(c.row, c.column));
    EXPECT_EQ(Text(5, 9, 6), c.cells);
    EXPECT_EQ(bells_, c.bells);
  }
}

TEST_F(ConsoleTest, NulTakesTheCurrentAttribute) {
  StartUp();
  Write("\x1b[7m\0"sv);
  // A NUL is written like a space, so it takes the current E5h, whereas an erased cell would get
  // E1h.
  EXPECT_EQ(At(3, 1), (TextCell{0x20, 0xE5, CellPart::kSingle}));
}

TEST_F(ConsoleTest, TabStopsAtColumnEighty) {
  StartUp();
  // The next stop after column 75 would be 81, beyond the row. The tab ends in column 80 instead
  // and leaves a wrap pending, as a character written there would.
  Write("\x1b[3;75H\t");
  EXPECT_EQ(Cursor(), std::make_pair(3, 80));
  EXPECT_TRUE(console_.pending_wrap());
  EXPECT_EQ(RowText(4), Blanks());
}

TEST_F(ConsoleTest, ClearScreenByteAndEscapeStar) {
  for (const char* clear : {"\x1a", "\x1b*", "\x1b[2J"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(clear)));
    StartUp();
    FillRows();
    // A colour other than the default is set first, so that a clear which used it would show.
    Write("\x1b[5;5H\x1b[32m");
    Write(clear);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(row), Blanks()) << row;
    EXPECT_EQ(At(10, 10), kBlankCell);  // blank with E1h, not the current attribute
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  }
}

}  // namespace
}  // namespace pc98
