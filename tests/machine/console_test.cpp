/*
 * Replays byte strings such as a full-screen program writes for its title, prompts, panels and
 * exit, and checks the screen they leave. Most tests call StartUp first, which hides the
 * function-key row, clears the screen and leaves the cursor at row 3, column 1. FillRows then sets
 * the cells directly, without moving the cursor, so that each row can be recognised by its letter
 * after a scroll. The last test covers the mapping from colour parameters to attribute bytes.
 */
#include "machine/console.h"

#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "machine/sjis.h"

namespace pc98 {
namespace {

using namespace std::string_view_literals;

// --- The sequences the program writes ---

TEST_F(ConsoleTest, StartUpHidesFunctionRowAndLeavesCursorOnRowThree) {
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
  // The old title is longer than the new one, so leftovers would show if the erase at the end of
  // the new line failed.
  Write(
      "\x1b[1;1H"
      "old title text that is longer than the new one, much longer indeed");
  Write("\x1b[5;7H");
  // The sv suffix keeps the NUL in the string; as a plain C string it would end there. The NUL
  // takes one cell and shows as a space, so the expected title begins with one.
  Write("\x1b[s\x1b[1;1H\x1b[20;32m\x1b[>5h\0== VELKOR == ver.1.3\x1b[K\x1b[u"sv);

  const std::string title = " == VELKOR == ver.1.3";
  EXPECT_EQ(RowText(1), title + std::string(80 - title.size(), ' '));
  for (int column = 1; column <= static_cast<int>(title.size()); ++column) {
    EXPECT_EQ(At(1, column).attribute, 0x81) << column;  // green, the NUL cell included
  }
  // Erased cells get the default blank, not the green that is current at that moment.
  EXPECT_EQ(At(1, 30), kBlankCell);
  EXPECT_EQ(Cursor(), std::make_pair(5, 7));
  EXPECT_FALSE(screen_.cursor_visible());
  // ESC[u brings back the position but not the colour, so green stays in force after the title.
  EXPECT_EQ(console_.attribute(), 0x81);
}

TEST_F(ConsoleTest, MenuPromptBeepsAndShowsCursor) {
  StartUp();
  // Hides the cursor first, so that the final ESC[>5l has something to change.
  Write("\x1b[>5h");
  Write("\a\x1b[22;36m[");
  console_.Write(std::uint8_t{'B'});
  Write("] \x1b[23;37m\x1b[>5l");
  EXPECT_EQ(bells_, 1);
  EXPECT_EQ(Text(3, 1, 4), "[B] ");
  for (int column = 1; column <= 4; ++column) EXPECT_EQ(At(3, column).attribute, 0xA1);
  // The switch to 23;37 comes after the space. The four prompt cells therefore stay A1h, and only
  // what is written next is white.
  EXPECT_EQ(console_.attribute(), 0xE1);
  EXPECT_TRUE(screen_.cursor_visible());
  EXPECT_EQ(Cursor(), std::make_pair(3, 5));
}

TEST_F(ConsoleTest, MessageAreaScrollDeletesRowThree) {
  StartUp();
  FillRows();
  Write("\x1b[3;1H\x1b[1M\x1b[24;1H");
  EXPECT_EQ(RowText(1), Letters('a'));
  EXPECT_EQ(RowText(2), Letters('b'));
  // 'a' + row is the letter of the row below: row 3 shows "d" from row 4, and row 24 shows "y"
  // from row 25.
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
  // These bytes need graph mode. In kanji mode 98h and 95h are lead bytes and would join with the
  // byte after them. The frame is 1 + 19 + 1 = 21 cells wide, which fills columns 60-80 after the
  // eight cells from column 52.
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
    // A zero high byte shows that no two frame bytes were joined into one character.
    EXPECT_EQ(At(18, column).code >> 8, 0) << column;
  }
  EXPECT_FALSE(console_.graph_mode());
  EXPECT_EQ(RowText(21), Blanks());  // the frame ends in column 80 without wrapping
}

// The last panel row fills columns 52-80 of row 25: the screen must not scroll.
TEST_F(ConsoleTest, LastPanelRowEndingInColumnEightyDoesNotScroll) {
  StartUp();
  Write("\x1b[1;1Htop");
  // Half-width katakana take one Shift-JIS byte and one cell each, so the text is 29 cells long
  // and ends exactly in column 80. The wrap stays pending there; carried out at once, it would
  // scroll "top" off row 1.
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
  // The erase from column 66 removes the "3" and would also take the frame at column 80, so 96h is
  // drawn there again. That leaves a wrap pending, which ESC[u has to cancel; otherwise the "4"
  // written below would land on row 20.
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
  // The "3" goes into column 74 and moves the cursor to 75. BEL takes no cell, and 1Ch steps to 76
  // while the "-" in column 75 stays.
  Write("3\a\x1c");
  EXPECT_EQ(Text(19, 62, 14), "Pallet(0~8)=3-");
  EXPECT_EQ(Cursor(), std::make_pair(19, 76));
  EXPECT_EQ(bells_, 1);
}

TEST_F(ConsoleTest, PickerInsertsRowAndPushesRowsDown) {
  StartUp();
  FillRows();
  // Row 13 is blanked before the insert at row 4 pushes it down to row 14. Rows 5-13 then show the
  // old rows 4-12: row 5 has "d" and row 13 has "l".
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
  // The order matters. Showing the function-key row first makes row 24 the last text row, so the
  // line feed scrolls the message up to row 23 and leaves row 25 alone.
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
  ASSERT_EQ(message.size(), 20u);
  Write("\x1b[3;1H" + message);
  for (int i = 0; i < 10; ++i) {
    // The casts to uint8_t come first because char may be signed, and a byte such as 83h would
    // then spread its sign into the high byte.
    const auto pair = static_cast<std::uint16_t>(static_cast<std::uint8_t>(message[2 * i]) << 8 |
                                                 static_cast<std::uint8_t>(message[2 * i + 1]));
    EXPECT_EQ(At(3, 1 + 2 * i).code, pair) << i;
    EXPECT_EQ(At(3, 1 + 2 * i).part, CellPart::kLeftHalf) << i;
    // Both cells carry the full code, and only `part` tells the halves apart.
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
  // The top three bits are the colour. From E1h, 5 adds 02h, 7 adds 04h, 4 adds 08h and 2 adds
  // 10h, so "4;5;7" gives EFh; 8 and 16 clear bit 0. 41-47 set a colour plus 04h, but 40 adds just
  // 04h and keeps the colour: "32;40" is 85h. An unknown number resets like 0, so in "5;99;4" the
  // 02h is lost and E9h remains.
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
    Write(std::string("\x1b[") + c.parameters + "mX");
    EXPECT_EQ(console_.attribute(), c.attribute) << c.parameters;
    // The X has moved the cursor on by one, so its cell is one column back. The "\r" below lets
    // the next case write over the same cell.
    EXPECT_EQ(At(1, Cursor().second - 1).attribute, c.attribute) << c.parameters;
    Write("\r");
  }
}

}  // namespace
}  // namespace pc98
