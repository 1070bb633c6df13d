// The editor screen's graphics as its layout describes them, in dots, built
// independently of the drawing code: the grid frame with its ruler marks,
// the colour strip and the frame around a slot's preview.
#pragma once

#include <set>
#include <utility>

namespace velkor_test {

using Dot = std::pair<int, int>;  // line, dot

inline bool DotSet(const std::uint8_t* plane, int line, int dot) {
  return (plane[line * 80 + dot / 8] & (0x80 >> (dot % 8))) != 0;
}

// The border four dots thick around the cells, and the two-dot ruler marks
// on the gap lines between cell rows.
inline std::set<Dot> ExpectedGridFrame(int height, int width_bytes) {
  std::set<Dot> dots;
  const int cells = 8 * width_bytes;
  const int right = 8 * cells + 12;
  for (int line : {3, 4, 5, 6, 8 * height + 8, 8 * height + 9, 8 * height + 10, 8 * height + 11}) {
    for (int d = 3; d <= right; ++d) dots.insert({line, d});
  }
  for (int line = 7; line <= 7 + 8 * height; ++line) {
    for (int d = 3; d <= 6; ++d) dots.insert({line, d});
    for (int d = 8 * cells + 9; d <= right; ++d) dots.insert({line, d});
  }
  for (int k = 0; k <= height - 2; ++k) {
    const int line = 15 + 8 * k;
    // Cell i covers dots 8 + 8i to 15 + 8i; a mark is the last dot of one
    // cell and the first of the next.
    for (int i = 0; i + 1 < cells; ++i) {
      if (k % 8 == 7 || (i + 1) % 8 == 0) {
        dots.insert({line, 15 + 8 * i});
        dots.insert({line, 16 + 8 * i});
      }
    }
  }
  return dots;
}

// Two dots wide around the preview of the slot, outside it.
inline std::set<Dot> ExpectedSlotFrame(int slot, int height, int width_bytes) {
  std::set<Dot> dots;
  const int top = 36 + 95 * ((slot - 1) / 4);
  const int left = 416 + 56 * ((slot - 1) % 4);
  const int right = left + 8 * width_bytes;  // first dot after the preview
  for (int line : {top - 1, top + height}) {
    for (int d = left - 2; d <= right + 1; ++d) dots.insert({line, d});
  }
  for (int line = top; line < top + height; ++line) {
    for (int d : {left - 2, left - 1, right, right + 1}) dots.insert({line, d});
  }
  return dots;
}

}  // namespace velkor_test
