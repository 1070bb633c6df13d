// Helpers for the 16-colour scenarios: runs with --colours 16, dot colours
// over all four planes, and key strings that choose colours with the 4/6
// colour dialog.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools_scenario.h"

namespace velkor_test {

inline Scenario Run16(const std::string& script, const std::string& drive_a = "") {
  Scenario s = RunScenario(script, drive_a, 16);
  for (const auto& error : s.result.errors) ADD_FAILURE() << error;
  return s;
}
inline Scenario RunInEditor16(const std::string& keys) { return Run16("key E\n" + keys + "key ESC\n"); }

// The colour (planes B, R, G, L) of dot (x, y) of a slot's preview.
inline int PreviewColour16(const Scenario& s, int slot, int x, int y) {
  const auto pixel = velkor::PreviewPixel(slot, x, y);
  int colour = 0;
  for (int p = 0; p < 4; ++p) colour |= (s.PlaneByte(p, pixel.offset) & pixel.bit) ? 1 << p : 0;
  return colour;
}

inline std::vector<int> PreviewArea16(const Scenario& s, int slot) {
  std::vector<int> dots;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) dots.push_back(PreviewColour16(s, slot, x, y));
  }
  return dots;
}

// Builds editor keys while following the drawing colour (7 at start-up).
class Keys16 {
 public:
  // The C dialog stepped from the current colour to `colour` (0-16).
  Keys16& Colour(int colour) {
    text_ += "key C\n";
    for (; colour_ < colour; ++colour_) text_ += "key 6\n";
    for (; colour_ > colour; --colour_) text_ += "key 4\n";
    text_ += "key RETURN\n";
    return *this;
  }
  // Paints the dot under the cursor in `colour`, then steps right.
  Keys16& Dot(int colour) {
    Colour(colour);
    text_ += "key KP5 KP6\n";
    return *this;
  }
  Keys16& Add(const std::string& keys) {
    text_ += keys;
    return *this;
  }
  const std::string& str() const { return text_; }

 private:
  int colour_ = 7;
  std::string text_;
};

// Row 0 of slot 1: colours 8-15 at x 0-7, a transparent dot at x 8 and a
// colour-7 dot at x 9; the cursor ends at (10, 0).
inline std::string BrightRow() {
  Keys16 keys;
  for (int c = 8; c <= 15; ++c) keys.Dot(c);
  keys.Dot(16).Dot(7);
  return keys.str();
}

inline const char* const kMakeCurrentSlot = "press CTRL\nkey D\nrelease CTRL\n";
inline const char* const kReadCurrentSlot = "press CTRL\nkey R\nrelease CTRL\n";

}  // namespace velkor_test
