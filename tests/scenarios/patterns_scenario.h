// Helpers for the pattern scenarios: editor runs that end back in the menu
// (so the cursor image is off the planes), dots of a slot's preview read from
// the planes a run left, and the trace's palette writes.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "support/scenario.h"

namespace velkor_test {

// Enters the editor, runs the keys and leaves with ESC.
inline Scenario RunInEditor(const std::string& keys) { return RunScenario("key E\n" + keys + "key ESC\n"); }

// The colour (planes B, R, G) of dot (x, y) of a slot's preview.
inline int PreviewColour(const Scenario& s, int slot, int x, int y) {
  const auto pixel = velkor::PreviewPixel(slot, x, y);
  int colour = 0;
  for (int p = 0; p < 3; ++p) colour |= (s.PlaneByte(p, pixel.offset) & pixel.bit) ? 1 << p : 0;
  return colour;
}

// The 48 x 48 preview area of a slot, dot colours row by row.
inline std::vector<int> PreviewArea(const Scenario& s, int slot) {
  std::vector<int> dots;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) dots.push_back(PreviewColour(s, slot, x, y));
  }
  return dots;
}

// "PORT VALUE" of every palette write, in order.
inline std::vector<std::string> PaletteWrites(const Scenario& s) {
  std::istringstream in(s.capture.trace);
  std::vector<std::string> writes;
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("palette ");
    if (at != std::string::npos) writes.push_back(line.substr(at + 8));
  }
  return writes;
}

// Keys to paint a short stair in the current colour from the cursor on.
inline const char* const kPaintStair =
    "press SPACE\n"
    "key KP3 KP3 KP6 KP6 KP3 KP2 KP2\n"
    "release SPACE\n";

}  // namespace velkor_test
