/*
 * Keeps the text screen as a grid of cells, with the cursor and the function-key row's state
 * beside it. Changes to the cells, the cursor or the row end in Touch(), while cursor setters
 * given the present value return before it. The scrolls move whole rows and leave blanking the
 * freed ones to EraseRows.
 */
#include "text_screen.h"

#include <algorithm>
#include <cassert>
#include <string_view>

namespace pc98 {
namespace {

// The default labels of f1-f10, each drawn left-aligned in a six-cell field
// in white reverse video; the cells between the fields stay blank.
struct FunctionLabel {
  int column;
  std::string_view text;
};
// Fields start seven columns apart, which leaves one blank cell between them; f5 ends at column 37
// and f6 starts at 42, a gap of four.
constexpr std::array<FunctionLabel, 10> kFunctionLabels{{
    {4, " C1  "},
    {11, " CU  "},
    {18, " CA  "},
    {25, " S1  "},
    {32, " SU  "},
    {42, "VOID "},
    {49, "NWL  "},
    {56, "INS  "},
    {63, "REP  "},
    {70, " ^Z  "},
}};
constexpr int kLabelWidth = 6;
constexpr int kGraphMarkColumn = 1;
constexpr std::uint8_t kLabelAttribute = kDefaultAttribute | kAttributeReverse;

}  // namespace

TextScreen::TextScreen() { DrawFunctionRow(); }

void TextScreen::SetCursor(int row, int column) {
  assert(row >= 0 && row < kRows && column >= 0 && column < kColumns && "cursor outside the screen");
  if (row == cursor_row_ && column == cursor_column_) return;
  cursor_row_ = row;
  cursor_column_ = column;
  Touch();
}

void TextScreen::SetCursorVisible(bool visible) {
  if (visible == cursor_visible_) return;
  cursor_visible_ = visible;
  Touch();
}

void TextScreen::SetFunctionRowShown(bool shown) {
  function_row_shown_ = shown;
  if (shown) {
    // Showing the row takes a line from the text, so a cursor below the last text row is pulled up
    // to it.
    cursor_row_ = std::min(cursor_row_, text_rows() - 1);
    DrawFunctionRow();
  } else {
    EraseRows(kFunctionRow, kFunctionRow);
  }
  Touch();
}

void TextScreen::SetFunctionRowGraphMark(bool graph_mode) {
  if (graph_mode == graph_mark_) return;
  // Kept even while the row is hidden: DrawFunctionRow then draws nothing, and the mark appears
  // when the row is next shown.
  graph_mark_ = graph_mode;
  DrawFunctionRow();
}

void TextScreen::DrawFunctionRow() {
  if (!function_row_shown_) return;
  auto& row = cells_[kFunctionRow];
  // Blanking the whole row first also removes an earlier "g" once graph_mark_ is false.
  row.fill(kBlankCell);
  if (graph_mark_) row[kGraphMarkColumn].code = 'g';
  for (const FunctionLabel& label : kFunctionLabels) {
    for (int i = 0; i < kLabelWidth; ++i) {
      TextCell& cell = row[label.column + i];
      cell.code = i < static_cast<int>(label.text.size()) ? static_cast<std::uint8_t>(label.text[i]) : 0x20;
      cell.attribute = kLabelAttribute;
    }
  }
  Touch();
}

void TextScreen::EraseCells(int row, int first_column, int last_column) {
  // Both columns are inclusive and clamped: -2 to 5 erases columns 0 to 5.
  first_column = std::max(first_column, 0);
  last_column = std::min(last_column, kColumns - 1);
  if (row < 0 || row >= kRows || first_column > last_column) return;
  std::fill(cells_[row].begin() + first_column, cells_[row].begin() + last_column + 1, kBlankCell);
  Touch();
}

void TextScreen::EraseRows(int first_row, int last_row) {
  for (int row = std::max(first_row, 0); row <= std::min(last_row, kRows - 1); ++row) cells_[row].fill(kBlankCell);
  Touch();
}

void TextScreen::ScrollUp(int top, int bottom, int count) {
  if (top < 0 || bottom >= kRows || top > bottom || count <= 0) return;
  // A count above the region's height blanks it all: rows 2 to 5 with count 9 become count 4, and
  // no row is copied.
  count = std::min(count, bottom - top + 1);
  std::copy(cells_.begin() + top + count, cells_.begin() + bottom + 1, cells_.begin() + top);
  EraseRows(bottom - count + 1, bottom);
}

void TextScreen::ScrollDown(int top, int bottom, int count) {
  if (top < 0 || bottom >= kRows || top > bottom || count <= 0) return;
  count = std::min(count, bottom - top + 1);
  // The target overlaps the source from below, so the copy runs from the last row; a forward copy
  // would overwrite rows not yet read. For rows 2 to 5 and count 1, rows 2 to 4 land in 3 to 5 and
  // row 2 is erased.
  std::copy_backward(cells_.begin() + top, cells_.begin() + bottom + 1 - count, cells_.begin() + bottom + 1);
  EraseRows(top, top + count - 1);
}

void TextScreen::Save(ImageWriter& out) const {
  // The image carries no field names or sizes, so Restore must read the same fields in this order.
  out.Value(cells_);
  out.Value(cursor_row_);
  out.Value(cursor_column_);
  out.Value(cursor_visible_);
  out.Value(function_row_shown_);
  out.Value(graph_mark_);
}

void TextScreen::Restore(ImageReader& in) {
  in.Value(cells_);
  in.Value(cursor_row_);
  in.Value(cursor_column_);
  in.Value(cursor_visible_);
  in.Value(function_row_shown_);
  in.Value(graph_mark_);
  Touch();
}

}  // namespace pc98
