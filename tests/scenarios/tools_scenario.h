// Helpers for the editor-tool scenarios: text cells by column, the bells a
// run rang beyond the editor's own, and plane comparisons that leave out the
// blinking cursor.
#pragma once

#include <cstdint>
#include <string>

#include "patterns_scenario.h"

namespace velkor_test {

// The cells of a text row as code points, one per half-width cell, so that
// column c (1-based) is at index c - 1 even behind box-drawing characters.
inline std::u32string RowCells(const Scenario& s, int row) {
  const std::string line = s.Row(row);
  std::u32string cells;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + static_cast<std::size_t>(k) < line.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(line[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    cells.push_back(code);
    i += static_cast<std::size_t>(length);
  }
  cells.resize(80, U' ');
  return cells;
}

// The text of columns first..last (1-based) of a row, ASCII cells only.
inline std::string Columns(const Scenario& s, int row, int first, int last) {
  const std::u32string cells = RowCells(s, row);
  std::string text;
  for (int c = first; c <= last; ++c) text.push_back(static_cast<char>(cells[static_cast<std::size_t>(c - 1)]));
  return text;
}

// The planes a run left with the bytes that the blinking cursor at (x, y)
// of a slot may have inverted set to zero: its preview dot's byte and its
// grid frame.
inline std::string PlanesWithoutCursor(const Scenario& s, int slot, int x, int y) {
  std::string planes = s.capture.planes;
  for (int p = 0; p < 4; ++p) {
    const std::size_t base = static_cast<std::size_t>(p) * 32000;
    planes[base + static_cast<std::size_t>(velkor::PreviewPixel(slot, x, y).offset)] = 0;
    for (int line = 8 * y + 7; line <= 8 * y + 15; ++line)
      planes[base + static_cast<std::size_t>(line * 80 + x + 1)] = 0;
  }
  return planes;
}

// The ColourStrip cell of a colour (8: the transparent cell), its second
// line: 7Eh solid, 42h hollow, in the planes of its colour.
inline std::uint8_t StripByte(const Scenario& s, int plane, int colour) {
  return s.PlaneByte(plane, 326 * 80 + 53 + colour);
}

// The middle byte of an edit-grid cell in one plane (7Eh solid, 42h
// hollow, 00h when the plane's bit is clear).
inline std::uint8_t GridByte(const Scenario& s, int plane, int x, int y) {
  return s.PlaneByte(plane, velkor::GridCellOffset(x, y) + 3 * 80);
}

// Keys that paint, from the cursor at (0, 0) of the current slot, dot (0, 0)
// in colour 3 and dots (1, 0) and (2, 0) transparent, leaving the cursor at
// (2, 0) with colour 8 chosen.
inline const char* const kPaintTransparentPair =
    "key C 3 SPACE\n"
    "key C 8 KP6 SPACE KP6 SPACE\n";

}  // namespace velkor_test
