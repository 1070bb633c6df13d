/*
 * Feeds byte strings to the console and checks the cells, the cursor, the attribute and the bell
 * count that result. Bytes go through the console, which keeps the parsing state (a waiting lead
 * byte, graph mode, the pending wrap, the attribute) and changes the text screen that the tests
 * then read. Most tests begin with the start-up sequence, which hides the function-key row, clears
 * the screen and leaves the cursor on row 3, column 1, so text written right after it lands there.
 * That sequence sets neither the attribute nor the graph mode, which carry over between the cases
 * of a loop.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sjis.h"

namespace pc98 {
namespace {

using namespace std::string_view_literals;

// Rows and columns in these tests are 1-based, as the program writes them.
class ConsoleTest : public testing::Test {
 protected:
  // A plain literal ends at its first NUL when it becomes a string_view, so tests that send a NUL
  // in the middle use sv literals.
  void Write(std::string_view bytes) { console_.Write(bytes); }
  // Turns the 1-based position into the screen's 0-based one: row 25, column 5 is Cell(24, 4).
  const TextCell& At(int row, int column) const { return screen_.Cell(row - 1, column - 1); }
  std::pair<int, int> Cursor() const { return {screen_.cursor_row() + 1, screen_.cursor_column() + 1}; }

  // The low bytes of the codes of a run of cells.
  std::string Text(int row, int column, int length) const {
    std::string text;
    // A full-width character loses its first byte here, so tests of such characters compare the
    // cell codes instead.
    for (int i = 0; i < length; ++i) text += static_cast<char>(At(row, column + i).code & 0xFF);
    return text;
  }
  std::string RowText(int row) const { return Text(row, 1, TextScreen::kColumns); }

  // Every cell of rows 1-25 shows its row letter ("a" on row 1 ...), red.
  void FillRows() {
    for (int row = 0; row < TextScreen::kRows; ++row) {
      for (int column = 0; column < TextScreen::kColumns; ++column) {
        // Letter and colour both differ from a blank cell, so any cell that was erased can be told
        // from one left alone. The cells are set directly, past the console, and the cursor does
        // not move.
        screen_.Cell(row, column) = TextCell{static_cast<std::uint16_t>('a' + row), 0x41, CellPart::kSingle};
      }
    }
  }
  static std::string Letters(char c) { return std::string(TextScreen::kColumns, c); }
  static std::string Blanks() { return std::string(TextScreen::kColumns, ' '); }

  // The program's start-up: function-key row hidden, screen cleared.
  void StartUp() { Write("\x1b[>1h\x1b[2J\r\n\r\n"); }

  // The screen and the bell count stand before the console because members are initialised in the
  // order they are declared, and the console's initialiser uses both.
  TextScreen screen_;
  int bells_ = 0;
  Console console_{screen_, [this] { ++bells_; }};
};

// --- The sequences the program writes ---

TEST_F(ConsoleTest, StartUpHidesFunctionRowAndLeavesCursorOnRowThree) {
  // Gives the clear something to erase, on row 25 as well.
  FillRows();
  StartUp();
  EXPECT_FALSE(screen_.function_row_shown());
  EXPECT_EQ(screen_.text_rows(), 25);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(row), Blanks()) << row;
  EXPECT_EQ(At(25, 5), kBlankCell);
  EXPECT_EQ(Cursor(), std::make_pair(3, 1));
}

TEST_F(ConsoleTest, TitleLineKeepsCursorAndErasesRestOfRow) {
  StartUp();
  Write(
      "\x1b[1;1H"
      "old title text that is longer than the new one, much longer indeed");
  Write("\x1b[5;7H");
  // Saves the cursor, draws the title in green from the home position with the cursor hidden,
  // erases what is left of the old title and goes back. The NUL takes one cell, so the expected
  // title begins with a blank.
  Write("\x1b[s\x1b[1;1H\x1b[20;32m\x1b[>5h\0== VELKOR == ver.1.3\x1b[K\x1b[u"sv);

  const std::string title = " == VELKOR == ver.1.3";
  EXPECT_EQ(RowText(1), title + std::string(80 - title.size(), ' '));
  for (int column = 1; column <= static_cast<int>(title.size()); ++column) {
    EXPECT_EQ(At(1, column).attribute, 0x81) << column;  // green, the NUL cell included
  }
  // The erased part is plain white although green is set: an erase does not use the current
  // attribute. Restoring the cursor brings back its position only, so green stays set and the
  // cursor stays hidden.
  EXPECT_EQ(At(1, 30), kBlankCell);
  EXPECT_EQ(Cursor(), std::make_pair(5, 7));
  EXPECT_FALSE(screen_.cursor_visible());
  EXPECT_EQ(console_.attribute(), 0x81);
}

TEST_F(ConsoleTest, MenuPromptBeepsAndShowsCursor) {
  StartUp();
  Write("\x1b[>5h");
  Write("\a\x1b[22;36m[");
  // The single-byte form of Write must continue the same stream, in the same attribute, as the
  // strings around it.
  console_.Write(std::uint8_t{'B'});
  Write("] \x1b[23;37m\x1b[>5l");
  EXPECT_EQ(bells_, 1);
  EXPECT_EQ(Text(3, 1, 4), "[B] ");
  for (int column = 1; column <= 4; ++column) EXPECT_EQ(At(3, column).attribute, 0xA1);
  EXPECT_EQ(console_.attribute(), 0xE1);
  EXPECT_TRUE(screen_.cursor_visible());
  EXPECT_EQ(Cursor(), std::make_pair(3, 5));
}

TEST_F(ConsoleTest, MessageAreaScrollDeletesRowThree) {
  StartUp();
  FillRows();
  // Deleting row 3 moves the rows below it up by one: row 3 shows "d", the letter of old row 4,
  // and row 25 is left blank.
  Write("\x1b[3;1H\x1b[1M\x1b[24;1H");
  EXPECT_EQ(RowText(1), Letters('a'));
  EXPECT_EQ(RowText(2), Letters('b'));
  for (int row = 3; row <= 24; ++row) EXPECT_EQ(RowText(row), Letters(static_cast<char>('a' + row))) << row;
  EXPECT_EQ(RowText(25), Blanks());
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
}

TEST_F(ConsoleTest, ClearMessageAreaErasesFromRowThreeDown) {
  StartUp();
  FillRows();
  Write("\x1b[>5h\x1b[3;1H\x1b[0J");
  EXPECT_EQ(RowText(1), Letters('a'));
  EXPECT_EQ(RowText(2), Letters('b'));
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(RowText(row), Blanks()) << row;
  EXPECT_EQ(Cursor(), std::make_pair(3, 1));
}

// The prompt box of the editor panel: graph characters between "\e)3" and
// "\e)0", ending in column 80.
TEST_F(ConsoleTest, PromptBoxFrameUsesGraphCharacters) {
  StartUp();
  // The frame is 21 cells wide, columns 60-80. Its codes, such as 95h, would be lead bytes of
  // full-width characters in kanji mode, so each piece switches graph mode on and off around
  // itself.
  const std::string top = "\x98" + std::string(19, '\x95') + "\x99";
  const std::string bottom = "\x9a" + std::string(19, '\x95') + "\x9b";
  Write("\x1b[18;52H        \x1b)3" + top + "\x1b)0");
  Write("\x1b[19;52HS=  x   \x1b)3\x96" + std::string(19, ' ') + "\x96\x1b)0");
  Write("\x1b[20;52HD=      \x1b)3" + bottom + "\x1b)0");

  EXPECT_EQ(Text(18, 60, 21), top);
  EXPECT_EQ(Text(19, 52, 29), "S=  x   \x96" + std::string(19, ' ') + "\x96");
  EXPECT_EQ(Text(20, 60, 21), bottom);
  for (int column = 60; column <= 80; ++column) {
    EXPECT_EQ(At(18, column).part, CellPart::kSingle) << column;
    EXPECT_EQ(At(18, column).code >> 8, 0) << column;
  }
  EXPECT_FALSE(console_.graph_mode());
  EXPECT_EQ(RowText(21), Blanks());  // the frame ends in column 80 without wrapping
}

// The last panel row fills columns 52-80 of row 25: the screen must not scroll.
TEST_F(ConsoleTest, LastPanelRowEndingInColumnEightyDoesNotScroll) {
  StartUp();
  Write("\x1b[1;1Htop");
  // The half-width kana are one byte and one cell each, so the text is exactly 29 cells long. A
  // wrap taken at once after column 80 would scroll the screen and lose "top" from row 1.
  Write("\x1b[25;52H" + Utf8ToSjis("^X,^Y:ﾊﾝﾃﾝ   ^D,^F:make data "));
  EXPECT_EQ(Text(1, 1, 3), "top");
  EXPECT_EQ(Text(25, 52, 29), Utf8ToSjis("^X,^Y:ﾊﾝﾃﾝ   ^D,^F:make data "));
  EXPECT_EQ(Cursor(), std::make_pair(25, 80));
  EXPECT_TRUE(console_.pending_wrap());
}

TEST_F(ConsoleTest, TestAnimationBackspaceRepairsFrameAndReturns) {
  StartUp();
  Write("\x1b[19;62HT=123");
  Write("\x1b[19;66H");
  // Erases from column 66 to the end of the row, which also wipes the frame's edge, so the edge is
  // drawn again in column 80. That leaves a wrap pending, and restoring the cursor must cancel it,
  // or the "4" below would land on row 20.
  Write("\x1b[s\x1b[>5h\x1b[0K\x1b[19;80H\x1b)3\x96\x1b[u\x1b[>5l\x1b)0");
  EXPECT_EQ(Text(19, 62, 4), "T=12");
  EXPECT_EQ(At(19, 66), kBlankCell);
  EXPECT_EQ(At(19, 80).code, 0x96);
  EXPECT_EQ(Cursor(), std::make_pair(19, 66));
  EXPECT_FALSE(console_.pending_wrap());
  EXPECT_TRUE(screen_.cursor_visible());
  EXPECT_FALSE(console_.graph_mode());
  Write("4");
  EXPECT_EQ(At(19, 66).code, '4');
  EXPECT_EQ(RowText(20), Blanks());
}

// The palette editor echoes a digit, beeps and steps over the next cell.
TEST_F(ConsoleTest, PaletteEchoStepsRightWithoutWriting) {
  StartUp();
  Write("\x1b[19;62HPallet(0~8)=--");
  Write("\x1b[19;74H");
  // The "3" replaces the first dash in column 74, then 1Ch moves from column 75 to 76 and leaves
  // the second dash as it was.
  Write("3\a\x1c");
  EXPECT_EQ(Text(19, 62, 14), "Pallet(0~8)=3-");
  EXPECT_EQ(Cursor(), std::make_pair(19, 76));
  EXPECT_EQ(bells_, 1);
}

TEST_F(ConsoleTest, PickerInsertsRowAndPushesRowsDown) {
  StartUp();
  FillRows();
  // Row 13 is erased before the insertion at row 4, so it arrives as a blank row 14. Rows 4-24
  // each move down by one, and row 5 then shows "d".
  Write("\x1b[13;1H\x1b[0K\x1b[4;1H\x1b[1L");
  EXPECT_EQ(RowText(3), Letters('c'));
  EXPECT_EQ(RowText(4), Blanks());
  for (int row = 5; row <= 13; ++row) EXPECT_EQ(RowText(row), Letters(static_cast<char>('a' + row - 2))) << row;
  EXPECT_EQ(RowText(14), Blanks());      // the erased row 13, moved down
  EXPECT_EQ(RowText(25), Letters('x'));  // old row 24; old row 25 is lost
  EXPECT_EQ(Cursor(), std::make_pair(4, 1));
}

TEST_F(ConsoleTest, ExitShowsFunctionRowAndScrollsAboveIt) {
  StartUp();
  FillRows();
  Write("\x1b[24;1H\x1b[21;33mTO MS DOS\x1b[23;37m\a");
  // The label row has to be back before the line feed: it makes row 24 the last text row, so the
  // line feed scrolls. With 25 text rows the cursor would just go down to row 25.
  Write("\x1b[>5l\x1b[>1l\r\n");
  EXPECT_TRUE(screen_.function_row_shown());
  EXPECT_EQ(bells_, 1);
  EXPECT_EQ(Text(23, 1, 9), "TO MS DOS");  // scrolled up from row 24
  EXPECT_EQ(At(23, 1).attribute, 0xC1);
  EXPECT_EQ(RowText(24), Blanks());
  EXPECT_EQ(Text(25, 5, 6), " C1   ");
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
}

TEST_F(ConsoleTest, JapaneseMessageTakesTwoCellsPerCharacter) {
  StartUp();
  const std::string message = Utf8ToSjis("ファイルが有りません");
  // Guards the indexing below, which reads bytes 0-19 as ten pairs.
  ASSERT_EQ(message.size(), 20u);
  Write("\x1b[3;1H" + message);
  for (int i = 0; i < 10; ++i) {
    const auto pair = static_cast<std::uint16_t>(static_cast<std::uint8_t>(message[2 * i]) << 8 |
                                                 static_cast<std::uint8_t>(message[2 * i + 1]));
    EXPECT_EQ(At(3, 1 + 2 * i).code, pair) << i;
    EXPECT_EQ(At(3, 1 + 2 * i).part, CellPart::kLeftHalf) << i;
    // Both halves hold the whole two-byte code, and only the part field tells left from right.
    EXPECT_EQ(At(3, 2 + 2 * i).code, pair) << i;
    EXPECT_EQ(At(3, 2 + 2 * i).part, CellPart::kRightHalf) << i;
  }
  EXPECT_EQ(Cursor(), std::make_pair(3, 21));
}

// --- Attributes ---

TEST_F(ConsoleTest, AttributeBytes) {
  struct Case {
    const char* parameters;
    std::uint8_t attribute;
  };
  // The top three bits are the colour, and the low ones can be read off the table: 01h is taken
  // away by 8 and 16, 02h is added by 5, 04h by 7, 08h by 4 and 10h by 2. 40 keeps the colour and
  // adds 04h, so "32;40" gives 85h. An unknown number resets to white like 0: "5;99;4" goes E1h,
  // E3h, E1h, E9h.
  const Case cases[] = {
      {"", 0xE1},       {"0", 0xE1},     {"1", 0xE1},     {"2", 0xF1},     {"4", 0xE9},     {"5", 0xE3},
      {"7", 0xE5},      {"8", 0xE0},     {"16", 0xE0},    {"8;7", 0xE4},   {"30;7", 0x05},  {"17", 0x41},
      {"18", 0x21},     {"19", 0x61},    {"20", 0x81},    {"21", 0xC1},    {"22", 0xA1},    {"23", 0xE1},
      {"30", 0x01},     {"31", 0x41},    {"32", 0x81},    {"33", 0xC1},    {"34", 0x21},    {"35", 0x61},
      {"36", 0xA1},     {"37", 0xE1},    {"40", 0xE5},    {"41", 0x45},    {"42", 0x85},    {"43", 0xC5},
      {"44", 0x25},     {"45", 0x65},    {"46", 0xA5},    {"47", 0xE5},    {"99", 0xE1},    {"20;32", 0x81},
      {"21;33", 0xC1},  {"22;36", 0xA1}, {"23;37", 0xE1}, {"23;40", 0xE5}, {"32;40", 0x85}, {"7;0", 0xE1},
      {"5;99;4", 0xE9}, {"4;5;7", 0xEF}, {"32;8", 0x80},
  };
  for (const Case& c : cases) {
    Write("\x1b[7;5m");  // each sequence starts again from white
    // The "X" carries the attribute into a cell, which is then read just left of the cursor; the
    // carriage return below keeps all cases on row 1.
    Write(std::string("\x1b[") + c.parameters + "mX");
    EXPECT_EQ(console_.attribute(), c.attribute) << c.parameters;
    EXPECT_EQ(At(1, Cursor().second - 1).attribute, c.attribute) << c.parameters;
    Write("\r");
  }
}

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

  // The carriage return cancels the pending wrap, so the line feed alone moves down: "z" stands on
  // row 6, not 7.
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
  // Every case starts at row 10, column 80 with a wrap pending. A move that cannot go further
  // right, such as 1Ch or ESC [ C, cancels the wrap too.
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
    // A wrap that was not cancelled would put the "Z" on row 11, so it may be found there only
    // when the move itself went to that row.
    EXPECT_EQ(RowText(11).find('Z') == std::string::npos, c.row != 11);
  }
}

TEST_F(ConsoleTest, BottomRowScrollsOnlyWhenNextCharacterArrives) {
  StartUp();
  FillRows();
  Write("\x1b[25;1H" + std::string(80, 'x'));
  EXPECT_EQ(RowText(1), Letters('a'));
  EXPECT_EQ(RowText(25), Letters('x'));
  // Only this character takes the pending wrap: the screen scrolls, the row of "x" goes up to row
  // 24, and "y" starts an otherwise blank row 25.
  Write("y");
  EXPECT_EQ(RowText(1), Letters('b'));
  EXPECT_EQ(RowText(24), Letters('x'));
  EXPECT_EQ(Text(25, 1, 2), "y ");
  EXPECT_EQ(At(25, 2), kBlankCell);
  EXPECT_EQ(Cursor(), std::make_pair(25, 2));
}

TEST_F(ConsoleTest, ShownFunctionRowIsNeverScrolledOrWritten) {
  FillRows();
  screen_.SetFunctionRowShown(true);
  const std::string labels = RowText(25);
  // Row 30 is limited to row 24, the last text row while the labels are shown.
  Write("\x1b[30;1H");
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
  // Tries to reach row 25 by wrapping, line feed, ESC D, cursor down and erasing. The literal is
  // split because "D" is a hex digit and would become part of the \x1b escape.
  Write(std::string(80, 'x') +
        "y\n\x1b"
        "D"
        "\x1b[5B\x1b[2J\x1b[J");
  EXPECT_EQ(RowText(25), labels);
  Write("\x1b[24;1H\n\n");
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
  EXPECT_EQ(RowText(25), labels);
}

// --- Shift-JIS and graph characters ---

TEST_F(ConsoleTest, FullWidthCharacterAtColumnsSeventyNineAndEighty) {
  StartUp();
  Write("\x1b[4;79H\x88\x9f");
  EXPECT_EQ(At(4, 79).part, CellPart::kLeftHalf);
  EXPECT_EQ(At(4, 80).part, CellPart::kRightHalf);
  EXPECT_EQ(At(4, 80).code, 0x889F);
  EXPECT_TRUE(console_.pending_wrap());
  EXPECT_EQ(RowText(5), Blanks());
}

TEST_F(ConsoleTest, FullWidthCharacterStartingInColumnEightyMovesToNextLine) {
  StartUp();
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
  // The cell skipped in column 80 is not erased: it keeps the "y" of the fill, one row higher
  // after the scroll.
  EXPECT_EQ(At(24, 80).code, 'y');
}

TEST_F(ConsoleTest, LeadByteWithoutTrailShowsBlankThenTakesNextByte) {
  struct Case {
    std::string_view bytes;
    std::string_view row;  // first cells of row 3
    int bells;
  };
  // A lead byte followed by something that cannot be its trail byte becomes one blank cell, and
  // the next byte then does what it does alone: it is shown, rings the bell or starts an escape
  // sequence. After 82h, 07h, "A", the "A" therefore stands in column 2.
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
  // A lead byte alone is held back: no cell changes and the cursor stays until the second byte
  // decides what to show.
  console_.Write(std::uint8_t{0x93});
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
  // F0h and FCh are single cells here, although CP932 also has lead bytes in that range.
  const Case cases[] = {
      {0x80, false}, {0x81, true}, {0x95, true}, {0x9F, true},  {0xA0, false}, {0xA5, false},
      {0xDF, false}, {0xE0, true}, {0xEF, true}, {0xF0, false}, {0xFC, false}, {0xFF, false},
  };
  for (const Case& c : cases) {
    for (const bool graph : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::hex << int{c.byte} << (graph ? " graph" : " kanji"));
      StartUp();
      // Kanji mode is asked for as well, since the graph mode of the previous round is still on
      // after the start-up sequence.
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
      // Two bytes fill two cells either way, as one full-width character or as two single ones.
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
  // The cells shown are columns 9-14, so the cursor's column 11 is the third character. 1Ch and
  // backspace move without writing, and backspace stops at column 1. A tab writes blanks up to the
  // next stop, here from column 11 up to 17. 01h, 0Ch and 1Dh are shown as characters.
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
  // Unlike an erase, a NUL is printed as a blank in the current attribute, here reverse.
  Write("\x1b[7m\0"sv);
  EXPECT_EQ(At(3, 1), (TextCell{0x20, 0xE5, CellPart::kSingle}));
}

TEST_F(ConsoleTest, TabStopsAtColumnEighty) {
  StartUp();
  // The next stop would be column 81, so the tab fills the row to column 80 and leaves a wrap
  // pending, as a character there would.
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
    Write("\x1b[5;5H\x1b[32m");
    Write(clear);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(row), Blanks()) << row;
    EXPECT_EQ(At(10, 10), kBlankCell);  // blank with E1h, not the current attribute
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  }
}

// --- Escape sequences ---

TEST_F(ConsoleTest, CursorPositioning) {
  struct Case {
    const char* sequence;  // written with the cursor at row 10, column 40
    int row, column;
  };
  // A missing or zero parameter counts as 1, and values too large stop at the edge, even a number
  // with twenty digits. ESC = takes row and column as characters from 20h on: "$" is 24h, row 5,
  // and "/" is 2Fh, column 16.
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
  Write(
      "\x1b[25;5H\x1b"
      "D");
  EXPECT_EQ(RowText(1), Letters('b'));
  EXPECT_EQ(RowText(25), Blanks());
  // At the top row ESC M scrolls down: the blank row 25 left by the scroll before falls off and
  // "y" returns to it. The column stays 5 throughout.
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
    // Row * 100 + column puts the cells in reading order, as columns stay below 100: the cursor is
    // at 1040. The range 0 to 0 holds no cell, since the first one is 101, and so stands for
    // "nothing erased".
    const int first = c.first_row * 100 + c.first_column;
    const int last = c.last_row * 100 + c.last_column;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const int at = row * 100 + column;
        const bool erased = at >= first && at <= last;
        ASSERT_EQ(At(row, column) == kBlankCell, erased) << row << ";" << column;
      }
    }
    EXPECT_EQ(Cursor(), std::make_pair(10, 40));
  }
}

TEST_F(ConsoleTest, DeleteAndInsertSeveralLines) {
  StartUp();
  FillRows();
  // Rows 20-25 hold t to y; deleting three leaves w, x, y and three blank rows. The cursor goes to
  // column 1 of its row.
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
  Write("\x1b[25;1H\x1b[M");
  EXPECT_EQ(RowText(24), Letters('x'));
  EXPECT_EQ(RowText(25), Blanks());
}

TEST_F(ConsoleTest, SavedPositionIsClampedWhenFunctionRowAppears) {
  StartUp();
  // The position is saved on row 25, which then becomes the label row, so the restore has to end
  // on row 24 with the column kept. Going home in between makes sure that the restore really moves
  // the cursor.
  Write("\x1b[25;30H\x1b[s\x1b[>1l\x1b[1;1H\x1b[u");
  EXPECT_EQ(Cursor(), std::make_pair(24, 30));
}

TEST_F(ConsoleTest, ModeSwitches) {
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
  // With "ok" in the first two columns and blanks after it, none of the sequences printed a byte
  // or moved the cursor.
  Write("ok");
  EXPECT_EQ(RowText(1), "ok" + std::string(78, ' '));
  EXPECT_TRUE(screen_.cursor_visible());
  EXPECT_FALSE(screen_.function_row_shown());
}

TEST_F(ConsoleTest, ScreenChangesBumpTheRevision) {
  for (const char* bytes : {"A", "\x1b[K", "\x1b[>5h", "\x1b[5;5H", "\x1b[1M", "\r", "\0", "\x1b[>1l"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    StartUp();
    // Column 3 gives the carriage return a real move to make, since setting the cursor where it
    // already is does not change the revision.
    Write("\x1b[3;3H");
    const auto before = screen_.revision();
    // The length of "\0" as a C string is 0, so at least one byte is passed on and the NUL is
    // really written.
    console_.Write(std::string_view(bytes, std::max<std::size_t>(1, std::char_traits<char>::length(bytes))));
    EXPECT_GT(screen_.revision(), before);
  }
}

}  // namespace
}  // namespace pc98
