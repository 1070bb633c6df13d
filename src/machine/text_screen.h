// The 80 x 25 text screen: character codes and attributes per cell, the text
// cursor and the function-key row switch. The console (console.h) writes it;
// the renderer and the text dump read it.
#pragma once

#include <array>
#include <cstdint>

#include "memory_image.h"

namespace pc98 {

// A full-width character takes two cells: the left one holds the Shift-JIS
// pair, the right one repeats it and is marked as the right half.
enum class CellPart : std::uint8_t { kSingle, kLeftHalf, kRightHalf };

// Attribute byte: bit 0 shown (0 = secret), 1 blink, 2 reverse, 3 underline,
// 4 vertical line, 5 blue, 6 red, 7 green. E1h is white, shown.
inline constexpr std::uint8_t kDefaultAttribute = 0xE1;
inline constexpr std::uint8_t kAttributeShown = 0x01;
inline constexpr std::uint8_t kAttributeBlink = 0x02;
inline constexpr std::uint8_t kAttributeReverse = 0x04;
inline constexpr std::uint8_t kAttributeUnderline = 0x08;
inline constexpr std::uint8_t kAttributeVerticalLine = 0x10;
// The display's blink timing, in frames: the text cursor is on for 16
// frames and off for 16 (on at frame 0); blinking characters are hidden for
// the last quarter of a 32-frame cycle.
inline constexpr std::uint64_t kCursorPhaseFrames = 16;
inline constexpr std::uint64_t kBlinkCycleFrames = 32;
inline constexpr std::uint64_t kBlinkShownFrames = 24;

struct TextCell {
  // Single cell: a byte 00h-FFh (ASCII, half-width katakana A1h-DFh, graph
  // characters 80h-9Fh and E0h-FFh). Full-width: lead << 8 | trail.
  std::uint16_t code = 0x20;
  std::uint8_t attribute = kDefaultAttribute;
  CellPart part = CellPart::kSingle;

  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// What erasing leaves in a cell.
inline constexpr TextCell kBlankCell{};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kFunctionRow = kRows - 1;

  TextScreen();

  // Rows and columns are 0-based here.
  const TextCell& Cell(int row, int column) const { return cells_[row][column]; }
  // A cell to write: counts as a change (revision), like the planes'
  // writing access (graphics.h).
  TextCell& Cell(int row, int column) {
    Touch();
    return cells_[row][column];
  }

  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool cursor_visible() const { return cursor_visible_; }
  bool function_row_shown() const { return function_row_shown_; }
  // Rows 0 .. text_rows() - 1 take text; the last row belongs to the
  // function-key labels while they are shown.
  int text_rows() const { return function_row_shown_ ? kRows - 1 : kRows; }

  void SetCursor(int row, int column);
  void SetCursorVisible(bool visible);
  // Showing the row draws the labels on row 25 and keeps the cursor above it;
  // hiding it blanks row 25, which then takes text like any other row.
  void SetFunctionRowShown(bool shown);
  // The function-key row marks graph-character mode with a "g" in column 2.
  void SetFunctionRowGraphMark(bool graph_mode);

  // Blanks columns first..last (inclusive) of one row.
  void EraseCells(int row, int first_column, int last_column);
  // Blanks rows first..last (inclusive).
  void EraseRows(int first_row, int last_row);
  // Moves rows top+count..bottom up to top (count rows are lost at the top,
  // count blank rows enter at the bottom); ScrollDown is the reverse.
  void ScrollUp(int top, int bottom, int count);
  void ScrollDown(int top, int bottom, int count);

  // Bumped on every change and every writing Cell(), so hosts can tell
  // whether to redraw: while it stays the same, nothing here changed.
  std::uint64_t revision() const { return revision_; }
  void Touch() { ++revision_; }

  // The cells, the cursor and the function-key row, as bytes (memory_image.h).
  void Save(ImageWriter& out) const;
  // Puts a saved image back; counts as a change.
  void Restore(ImageReader& in);

 private:
  void DrawFunctionRow();

  std::array<std::array<TextCell, kColumns>, kRows> cells_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_visible_ = true;
  bool function_row_shown_ = true;
  bool graph_mark_ = false;
  std::uint64_t revision_ = 0;

 public:
  static constexpr std::size_t kImageBytes = sizeof(cells_) + 2 * sizeof(int) + 3;
};

}  // namespace pc98
