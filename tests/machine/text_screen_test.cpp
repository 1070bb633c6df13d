/*
 * Checks the grid of text cells directly, with rows and columns counted from 0: the label row 24,
 * scrolling inside a range of rows, and the revision counter. Showing the label row takes a row
 * away from the text, so its state decides how far down the cursor may stand.
 */
#include "machine/text_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace pc98 {
namespace {

std::string RowText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < TextScreen::kColumns; ++column) {
    text += static_cast<char>(screen.Cell(row, column).code);
  }
  return text;
}

// The ten default labels in six-cell reverse fields; everything else blank.
TEST(TextScreenTest, FunctionRowShowsDefaultLabels) {
  const TextScreen screen;
  ASSERT_TRUE(screen.function_row_shown());
  EXPECT_EQ(RowText(screen, 24), "     C1     CU     CA     S1     SU       VOID   NWL    INS    REP     ^Z       ");
  const auto in_field = [](int column) {
    // Two groups of five fields, seven columns apart within a group; the first covers columns 4-9,
    // with its label starting at column 5.
    for (const int start : {4, 11, 18, 25, 32, 42, 49, 56, 63, 70}) {
      if (column >= start && column < start + 6) return true;
    }
    return false;
  };
  for (int column = 0; column < TextScreen::kColumns; ++column) {
    EXPECT_EQ(screen.Cell(24, column).attribute, in_field(column) ? 0xE5 : 0xE1) << column;
  }
}

TEST(TextScreenTest, HidingBlanksRowAndShowingRedrawsIt) {
  TextScreen screen;
  const std::string labels = RowText(screen, 24);
  screen.SetFunctionRowShown(false);
  EXPECT_EQ(screen.text_rows(), 25);
  EXPECT_EQ(RowText(screen, 24), std::string(80, ' '));
  EXPECT_EQ(screen.Cell(24, 5), kBlankCell);

  // A stray character on the hidden row shows that the labels are drawn anew when the row returns,
  // not uncovered. The cursor on row 24 is legal only while the row is hidden.
  screen.Cell(24, 5).code = 'x';
  screen.SetCursor(24, 10);
  screen.SetFunctionRowShown(true);
  EXPECT_EQ(screen.text_rows(), 24);
  EXPECT_EQ(RowText(screen, 24), labels);
  EXPECT_EQ(screen.cursor_row(), 23);  // the cursor never stays on the label row
  EXPECT_EQ(screen.cursor_column(), 10);
}

TEST(TextScreenTest, GraphModeMarkInSecondColumn) {
  TextScreen screen;
  screen.SetFunctionRowGraphMark(true);
  EXPECT_EQ(screen.Cell(24, 1).code, 'g');
  screen.SetFunctionRowShown(false);
  screen.SetFunctionRowShown(true);
  EXPECT_EQ(screen.Cell(24, 1).code, 'g');
  screen.SetFunctionRowGraphMark(false);
  EXPECT_EQ(screen.Cell(24, 1).code, ' ');
}

TEST(TextScreenTest, ScrollsStayInsideTheirRows) {
  TextScreen screen;
  for (int row = 0; row < TextScreen::kRows; ++row) screen.Cell(row, 0).code = static_cast<std::uint16_t>('a' + row);
  // Both bounds belong to the range: rows 2-5 hold c, d, e, f and become e, f, blank, blank, while
  // rows 1 and 6 keep b and g.
  screen.ScrollUp(2, 5, 2);
  EXPECT_EQ(screen.Cell(1, 0).code, 'b');
  EXPECT_EQ(screen.Cell(2, 0).code, 'e');
  EXPECT_EQ(screen.Cell(3, 0).code, 'f');
  EXPECT_EQ(screen.Cell(4, 0), kBlankCell);
  EXPECT_EQ(screen.Cell(5, 0), kBlankCell);
  EXPECT_EQ(screen.Cell(6, 0).code, 'g');

  screen.ScrollDown(2, 5, 1);
  EXPECT_EQ(screen.Cell(2, 0), kBlankCell);
  EXPECT_EQ(screen.Cell(3, 0).code, 'e');
  EXPECT_EQ(screen.Cell(4, 0).code, 'f');
  EXPECT_EQ(screen.Cell(5, 0), kBlankCell);
  EXPECT_EQ(screen.Cell(6, 0).code, 'g');
}

TEST(TextScreenTest, CursorChangesBumpRevisionOnlyWhenTheyChangeSomething) {
  TextScreen screen;
  auto before = screen.revision();
  // A new screen already has a visible cursor at 0, 0, so these two calls set what is there.
  screen.SetCursor(0, 0);
  screen.SetCursorVisible(true);
  EXPECT_EQ(screen.revision(), before);
  screen.SetCursor(3, 4);
  EXPECT_GT(screen.revision(), before);
  before = screen.revision();
  screen.SetCursorVisible(false);
  EXPECT_GT(screen.revision(), before);
}

}  // namespace
}  // namespace pc98
