/*
 * Sends escape sequences to the console as raw bytes and checks what they did to the cursor, the
 * cells and the mode flags. A test first puts the screen in a known state, with StartUp, FillRows
 * or a cursor move, then writes the sequence and reads the result back through the 1-based
 * helpers. The fixture lives for a whole test, so tables that need a fresh screen call StartUp
 * again in each round. StartUp also hides the function-key row, which makes row 25 part of the
 * text area.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "console_fixture.h"
#include "machine/console.h"

namespace pc98 {
namespace {

using namespace std::string_view_literals;

// --- Escape sequences ---

TEST_F(ConsoleTest, CursorPositioning) {
  struct Case {
    const char* sequence;  // written with the cursor at row 10, column 40
    int row, column;
  };
  // Missing and zero parameters count as 1, and targets outside the screen are clamped to its
  // edge, even when the number is too long for an int. ESC = takes row and column as bytes offset
  // by 20h: "$/" is 24h 2Fh, so 4 and 15 from the corner, which is row 5, column 16. The literals
  // for ESC D and ESC E are split because D and E are hex digits and would otherwise be read as
  // part of \x1b.
  const Case cases[] = {
      {"\x1b[H", 1, 1},
      {"\x1b[5;12H", 5, 12},
      {"\x1b[5;12f", 5, 12},
      {"\x1b[0;0H", 1, 1},
      {"\x1b[;7H", 1, 7},
      {"\x1b[7H", 7, 1},
      {"\x1b[99;99H", 25, 80},
      {"\x1b[99999999999999999999;5H", 25, 5},
      {"\x1b[3A", 7, 40},
      {"\x1b[A", 9, 40},
      {"\x1b[0A", 9, 40},
      {"\x1b[40A", 1, 40},
      {"\x1b[4B", 14, 40},
      {"\x1b[40B", 25, 40},
      {"\x1b[5C", 10, 45},
      {"\x1b[50C", 10, 80},
      {"\x1b[5D", 10, 35},
      {"\x1b[50D", 10, 1},
      {"\x1b=  ", 1, 1},
      {"\x1b=$/", 5, 16},
      {"\x1b=\x7f\x7f", 25, 80},
      {"\x1b"
       "D",
       11, 40},
      {"\x1b"
       "E",
       11, 1},
      {"\x1b"
       "M",
       9, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.sequence)));
    StartUp();
    Write("\x1b[10;40H");
    Write(c.sequence);
    EXPECT_EQ(Cursor(), std::make_pair(c.row, c.column));
  }
}

TEST_F(ConsoleTest, IndexAtEdgesScrolls) {
  StartUp();
  FillRows();
  // ESC D on the last row cannot move down, so the text scrolls up: row 1 now shows "b", and "y"
  // stands on row 24 above a new blank row.
  Write(
      "\x1b[25;5H\x1b"
      "D");
  EXPECT_EQ(RowText(1), Letters('b'));
  EXPECT_EQ(RowText(25), Blanks());
  // ESC M on row 1 scrolls the other way. The blank row 25 falls off the bottom, so "y" is back on
  // row 25 and the new blank row is on top.
  Write(
      "\x1b[1;5H\x1b"
      "M");
  EXPECT_EQ(RowText(1), Blanks());
  EXPECT_EQ(RowText(2), Letters('b'));
  EXPECT_EQ(RowText(25), Letters('y'));
  EXPECT_EQ(Cursor(), std::make_pair(1, 5));
}

// Erasing over a full screen with the cursor at row 10, column 40: which
// cells become blank.
TEST_F(ConsoleTest, EraseSequences) {
  struct Case {
    const char* sequence;
    int first_row, first_column, last_row, last_column;  // the erased range, in reading order
  };
  // ESC[3K and ESC[5J have parameters with no meaning here and must erase nothing. Their range of
  // zeros matches no cell, because the lowest position tested is 101.
  const Case cases[] = {
      {"\x1b[J", 10, 40, 25, 80}, {"\x1b[0J", 10, 40, 25, 80}, {"\x1b[1J", 1, 1, 10, 40},
      {"\x1b[K", 10, 40, 10, 80}, {"\x1b[0K", 10, 40, 10, 80}, {"\x1b[1K", 10, 1, 10, 40},
      {"\x1b[2K", 10, 1, 10, 80}, {"\x1b[3K", 0, 0, 0, 0},     {"\x1b[5J", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.sequence)));
    StartUp();
    FillRows();
    Write("\x1b[10;40H");
    Write(c.sequence);
    // Row and column are packed into one number that grows in reading order: 10;40 becomes 1040
    // and 25;80 becomes 2580. Columns end at 80, so two rows never overlap.
    const int first = c.first_row * 100 + c.first_column;
    const int last = c.last_row * 100 + c.last_column;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const int at = row * 100 + column;
        const bool erased = at >= first && at <= last;
        // The whole cell is compared, so an erased cell must also have lost the red attribute that
        // FillRows gave it.
        ASSERT_EQ(At(row, column) == kBlankCell, erased) << row << ";" << column;
      }
    }
    EXPECT_EQ(Cursor(), std::make_pair(10, 40));
  }
}

TEST_F(ConsoleTest, DeleteAndInsertSeveralLines) {
  StartUp();
  FillRows();
  // Rows 20-22 (t, u, v) go, w, x and y move up into their place, and three blank rows follow at
  // the bottom. The cursor also returns to column 1 from column 7.
  Write("\x1b[20;7H\x1b[3M");
  EXPECT_EQ(RowText(19), Letters('s'));
  EXPECT_EQ(RowText(20), Letters('w'));
  EXPECT_EQ(RowText(22), Letters('y'));
  EXPECT_EQ(RowText(23), Blanks());
  EXPECT_EQ(RowText(25), Blanks());
  EXPECT_EQ(Cursor(), std::make_pair(20, 1));

  FillRows();
  Write("\x1b[20;7H\x1b[99L");  // more than there are rows: all of 20-25 blank
  EXPECT_EQ(RowText(19), Letters('s'));
  for (int row = 20; row <= 25; ++row) EXPECT_EQ(RowText(row), Blanks()) << row;

  FillRows();
  // Without a number one line is deleted. On the last row nothing is left to move up, so the row
  // just becomes blank.
  Write("\x1b[25;1H\x1b[M");
  EXPECT_EQ(RowText(24), Letters('x'));
  EXPECT_EQ(RowText(25), Blanks());
}

TEST_F(ConsoleTest, SavedPositionIsClampedWhenFunctionRowAppears) {
  StartUp();
  // The position is saved while row 25 still belongs to the text area. Showing the function-key
  // row cuts the area to 24 rows, so the restore has to land on row 24 and keep column 30.
  Write("\x1b[25;30H\x1b[s\x1b[>1l\x1b[1;1H\x1b[u");
  EXPECT_EQ(Cursor(), std::make_pair(24, 30));
}

TEST_F(ConsoleTest, ModeSwitches) {
  // For both of these modes "h" hides and "l" shows.
  Write("\x1b[>5h");
  EXPECT_FALSE(screen_.cursor_visible());
  Write("\x1b[>5l");
  EXPECT_TRUE(screen_.cursor_visible());
  Write("\x1b[>1h");
  EXPECT_FALSE(screen_.function_row_shown());
  Write("\x1b[>1l");
  EXPECT_TRUE(screen_.function_row_shown());
  Write("\x1b)3");
  EXPECT_TRUE(console_.graph_mode());
  Write("\x1b)7");  // not a mode: ignored
  EXPECT_TRUE(console_.graph_mode());
  Write("\x1b)0");
  EXPECT_FALSE(console_.graph_mode());
}

TEST_F(ConsoleTest, UnknownSequencesLeaveNoTrace) {
  StartUp();
  Write("\x1b[1;1H");
  for (const char* sequence : {"\x1b[5n", "\x1b[?25h", "\x1b[>3h", "\x1b[>9l", "\x1b#", "\x1b[2;3r", "\x1b[ q",
                               "\x1b[1;2;3;4;5;6;7;8;9;10;11;12m", "\x1b[6n"}) {
    Write(sequence);
  }
  Write("ok");
  // "ok" at the very start of the row proves two things at once: no byte of the sequences was
  // printed, and none of them moved the cursor. RowText reads codes only, so colours set by the
  // long "m" list do not matter.
  EXPECT_EQ(RowText(1), "ok" + std::string(78, ' '));
  EXPECT_TRUE(screen_.cursor_visible());
  EXPECT_FALSE(screen_.function_row_shown());
}

TEST_F(ConsoleTest, ScreenChangesBumpTheRevision) {
  for (const char* bytes : {"A", "\x1b[K", "\x1b[>5h", "\x1b[5;5H", "\x1b[1M", "\r", "\0", "\x1b[>1l"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    StartUp();
    Write("\x1b[3;3H");
    // Read after the cursor move, so that only the bytes under test can raise it.
    const auto before = screen_.revision();
    // The length of "\0" as a C string is 0, and the max turns it into 1, so that the NUL byte
    // itself is sent.
    console_.Write(std::string_view(bytes, std::max<std::size_t>(1, std::char_traits<char>::length(bytes))));
    EXPECT_GT(screen_.revision(), before);
  }
}

// Arbitrary byte streams, rich in escape-sequence pieces: the cursor stays in
// the text area and a shown function-key row is never overwritten.
TEST_F(ConsoleTest, ArbitraryStreamsKeepCursorInsideTextArea) {
  static constexpr char kPieces[] = "\x1b[;>)=0123456789HfJKMLsuABCDmhl*\r\n\t\b\x1c\x1e\x1a\x82\x9f\xe0\xfd x";
  std::mt19937 random(12345);
  // Both bounds are inclusive. sizeof counts the terminating NUL, so the last real piece is at
  // sizeof - 2.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kPieces)) - 2);
  std::uniform_int_distribution<int> any_byte(0, 255);
  screen_.SetFunctionRowShown(true);
  std::string labels = RowText(25);
  for (int i = 0; i < 200000; ++i) {
    const int choice = pick(random);
    const auto byte = static_cast<std::uint8_t>(choice % 7 == 0 ? any_byte(random) : kPieces[choice]);
    // One byte per call, so the cursor is checked in the middle of sequences and character pairs
    // too.
    console_.Write(byte);
    ASSERT_GE(screen_.cursor_row(), 0);
    ASSERT_LT(screen_.cursor_row(), screen_.text_rows());
    ASSERT_GE(screen_.cursor_column(), 0);
    ASSERT_LT(screen_.cursor_column(), TextScreen::kColumns);
    if (screen_.function_row_shown() && i % 64 == 0) {
      // Column 2 of the function-key row may hold either "g" or a blank. The expected text takes
      // over whichever is there, and a different code still fails the comparison.
      if (screen_.Cell(24, 1).code == 'g' || screen_.Cell(24, 1).code == ' ')
        labels[1] = static_cast<char>(screen_.Cell(24, 1).code);
      ASSERT_EQ(RowText(25), labels) << i;
    }
  }
}

}  // namespace
}  // namespace pc98
