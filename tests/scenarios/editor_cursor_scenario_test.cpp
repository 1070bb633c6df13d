// After any editor command, seen at several phases of the blink: the grid
// area holds exactly the frame, the ruler marks and one cell image per dot
// that agrees with the current slot's preview, the cursor image is whole or
// absent, and only the current slot's preview is framed. A command that
// draws while the cursor image is on, or moves the cursor without taking the
// image away, leaves an inverted dot or a stray frame behind and fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ostream>
#include <set>
#include <string>

#include "core/screen_layout.h"
#include "support/scenario.h"

namespace {

using velkor_test::Dot;
using velkor_test::RunScenario;
using velkor_test::Scenario;

constexpr int kPlaneBytes = 32000;

struct Panel {
  int width = 0, height = 0;  // dots
  int x = 0, y = 0, slot = 0;
};

int Number(const std::string& text) { return std::stoi(text); }

// Size from "S=wwxhh" on row 19, cursor and slot from "=(xx,yy)-s" on row 22.
Panel ReadPanel(const Scenario& s) {
  Panel panel;
  const std::string size = s.Row(19).substr(51, 7);
  panel.width = Number(size.substr(2, 2));
  panel.height = Number(size.substr(5, 2));
  const std::string row22 = s.Row(22);
  const std::size_t at = row22.find("=(");
  panel.x = Number(row22.substr(at + 2, 2));
  panel.y = Number(row22.substr(at + 5, 2));
  const char label = row22[at + 9];
  panel.slot = label <= '9' ? label - '0' : label - 'A' + 10;
  return panel;
}

struct Planes {
  std::string bytes;
  std::uint8_t& At(int p, int line, int byte) {
    return reinterpret_cast<std::uint8_t&>(bytes[p * kPlaneBytes + line * 80 + byte]);
  }
  bool Dot(int p, int line, int dot) { return (At(p, line, dot / 8) & (0x80 >> (dot % 8))) != 0; }
};

int PreviewTop(int slot) { return 36 + 95 * ((slot - 1) / 4); }
int PreviewLeftDot(int slot) { return 416 + 56 * ((slot - 1) % 4); }

// Removes the cursor image if the cell's gap dots show it; returns whether it
// was there.
bool TakeCursorOff(Planes& planes, const Panel& panel) {
  const int first = 8 * panel.y + 7;
  const int byte = panel.x + 1;
  if ((planes.At(0, first + 1, byte) & 0x81) != 0x81) return false;
  for (int p = 0; p < 3; ++p) {
    planes.At(p, first, byte) ^= 0xFF;
    for (int line = first + 1; line <= first + 7; ++line) planes.At(p, line, byte) ^= 0x81;
    planes.At(p, first + 8, byte) ^= 0xFF;
    const int dot = PreviewLeftDot(panel.slot) + panel.x;
    planes.At(p, PreviewTop(panel.slot) + panel.y, dot / 8) ^= static_cast<std::uint8_t>(0x80 >> (dot % 8));
  }
  return true;
}

// Checks one cell: all colour planes hold the same image (solid or hollow)
// or nothing, and the colour they make is the preview dot's.
void CheckCell(Planes& planes, const Panel& panel, int x, int y, const std::string& where) {
  static const std::uint8_t kSolid[7] = {0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E};
  static const std::uint8_t kHollow[7] = {0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E};
  int colour = 0;
  const std::uint8_t* shape = nullptr;
  for (int p = 0; p < 3; ++p) {
    std::uint8_t bytes[7];
    for (int i = 0; i < 7; ++i) bytes[i] = planes.At(p, 8 * y + 8 + i, x + 1);
    const bool empty = std::all_of(bytes, bytes + 7, [](std::uint8_t b) { return b == 0; });
    if (empty) continue;
    const std::uint8_t* found = std::equal(bytes, bytes + 7, kSolid)    ? kSolid
                                : std::equal(bytes, bytes + 7, kHollow) ? kHollow
                                                                        : nullptr;
    ASSERT_NE(found, nullptr) << where << ": cell " << x << "," << y << " plane " << p << " is no cell image";
    ASSERT_TRUE(shape == nullptr || shape == found) << where << ": cell " << x << "," << y << " mixes images";
    shape = found;
    colour |= 1 << p;
  }
  int preview = 0;
  const int dot = PreviewLeftDot(panel.slot) + x;
  for (int p = 0; p < 3; ++p) preview |= planes.Dot(p, PreviewTop(panel.slot) + y, dot) ? 1 << p : 0;
  EXPECT_EQ(colour, preview) << where << ": cell " << x << "," << y << " against the preview of slot " << panel.slot;
}

// Returns whether the cursor image was on the screen.
bool CheckScreen(const Scenario& s, const std::string& where) {
  const Panel panel = ReadPanel(s);
  Planes planes{s.capture.planes};
  const bool cursor_shown = TakeCursorOff(planes, panel);
  // The grid area: cell fill bytes are cell images, everything else is the
  // frame with its ruler marks.
  std::array<std::uint8_t, 400 * 50> frame{};
  for (const auto& [line, dot] : velkor_test::ExpectedGridFrame(panel.height, panel.width / 8)) {
    frame[static_cast<std::size_t>(line * 50 + dot / 8)] |= static_cast<std::uint8_t>(0x80 >> (dot % 8));
  }
  int wrong = 0;
  for (int line = 0; line < 400; ++line) {
    const int y = (line - 8) / 8;
    const bool fill_line = line >= 8 && (line - 8) % 8 < 7 && y < panel.height;
    for (int byte = 0; byte < 50; ++byte) {
      if (fill_line && byte >= 1 && byte <= panel.width) continue;
      const std::uint8_t want = frame[static_cast<std::size_t>(line * 50 + byte)];
      for (int p = 0; p < 3; ++p) {
        if (planes.At(p, line, byte) != want && ++wrong <= 3) {
          ADD_FAILURE() << where << ": plane " << p << " line " << line << " byte " << byte << " is "
                        << int{planes.At(p, line, byte)} << ", the frame has " << int{want};
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << where;
  for (int y = 0; y < panel.height; ++y) {
    for (int x = 0; x < panel.width; ++x) CheckCell(planes, panel, x, y, where);
  }
  // Around the previews: the current slot's frame in white and nothing else
  // (the set-up paints inside every size the cases choose).
  const std::set<Dot> slot_frame = velkor_test::ExpectedSlotFrame(panel.slot, panel.height, panel.width / 8);
  wrong = 0;
  for (int line = 0; line < 275; ++line) {
    for (int dot = 8 * 51; dot < 640; ++dot) {
      const int column = (dot - 416 + 56) / 56 - 1;  // preview column 0-3, or -1 left of them
      const int row = (line - 36 + 95) / 95 - 1;
      const int x = dot - 416 - 56 * column;
      const int y = line - 36 - 95 * row;
      if (column >= 0 && row >= 0 && row <= 2 && x < panel.width && y < panel.height) continue;
      const bool want = slot_frame.count({line, dot}) != 0;
      for (int p = 0; p < 3; ++p) {
        if (planes.Dot(p, line, dot) != want && ++wrong <= 3) {
          ADD_FAILURE() << where << ": line " << line << " dot " << dot << " plane " << p
                        << (want ? " lacks the slot frame" : " is set outside previews and frame");
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << where;
  return cursor_shown;
}

// A red dot at (0, 0), a transparent one at (1, 0), a yellow one at (2, 1);
// the block from (2, 1) to (4, 3) marked; the cursor at (4, 3).
const char* const kSetUp =
    "key E\nkey C 2\nkey KP5\nkey KP6\nkey C 8\nkey KP5\nkey KP3\nkey C 6\nkey KP5\n"
    "key Z\nkey KP3 KP3\nkey X\n";

std::string Ctrl(const char* key) { return std::string("press CTRL\nkey ") + key + "\nrelease CTRL\n"; }

struct Case {
  const char* name;
  std::string keys;
};

const Case kCases[] = {
    {"nothing", ""},
    {"step", "key KP6\n"},
    {"steps by four", "press SHIFT\nkey KP1 KP1\nrelease SHIFT\n"},
    {"paint and erase", "key KP5\nkey KP9\nkey 0\nkey SPACE\n"},
    {"steps with SPACE held", "press SPACE\nkey KP4 KP4 KP8\nrelease SPACE\n"},
    {"steps with GRPH held", "key KP7\npress GRPH\nkey KP7 KP6\nrelease GRPH\n"},
    {"erase with GRPH and a letter", "press GRPH\nkey G\nrelease GRPH\n"},
    {"home and last dot", "key HOMECLR\nkey KP.\nkey HOMECLR\n"},
    {"slot switches", "key KANA\nkey KP6 KP3 KP7 KP4\nkey KANA\n"},
    {"switch, paint, switch back", "key KANA\nkey KP6\nkey KANA\nkey KP5\nkey KANA\nkey KP4\nkey KANA\n"},
    {"markers", "key KP6\nkey Z\nkey X\n"},
    {"filled box", "key F Y\n"},
    {"filled box refused", "key F N\n"},
    {"move", "key KP6 KP6\nkey M Y\n"},
    {"mirror and upside down", Ctrl("X") + Ctrl("Y")},
    {"push, switch, pop", "key KP+\nkey KANA\nkey KP6\nkey KANA\nkey KP=\n"},
    {"make and read one slot", Ctrl("D") + "key HOMECLR 0\n" + Ctrl("R")},
    {"make and read all slots", Ctrl("F") + "key HOMECLR 0\n" + Ctrl("A")},
    {"colour dialog", "key C 3\nkey KP5\nkey C 9\n"},
    {"data format to BRG", "key D 4 4 RETURN\n"},
    {"data format unchanged", "key D 4 6 RETURN\n"},
    {"size change", "key S 4 RETURN 4 RETURN\n"},
    {"size cancelled", "key S 4 ESC\n"},
    {"palette", "key P 1 5\nkey RETURN\n"},
    {"transparent display colour", "key P 8 2\n"},
    {"test animation", Ctrl("F") + "key T 1 2 RETURN 1\nwait 25\npress RETURN\nwait 3\nrelease RETURN\n"},
    {"test animation paused, stepped and stopped",
     Ctrl("F") + "key T 1 2 RETURN 1\nwait 25\nkey SPACE\nwait 5\nkey SPACE\nwait 5\npress ESC\nwait 3\nrelease ESC\n"},
    {"test animation abandoned", "key T RETURN\nkey T 1 ESC\n"},
    {"move refused", "key M ESC\n"},
    {"palette refused", "key P 9\nkey P 1 9\n"},
    {"data format cancelled", "key D 4 ESC\n"},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

struct EditorCursorScenario : ::testing::TestWithParam<Case> {};

TEST_P(EditorCursorScenario, NoCommandLeavesTheCursorImageOrAStrayFrameBehind) {
  const Case& c = GetParam();
  // Three looks 5 and 8 frames apart: with a period of 20 frames, on for 10,
  // at least one finds the image on and one finds it off.
  int shown = 0;
  for (const int wait : {0, 5, 13}) {
    const std::string where = std::string(c.name) + ", wait " + std::to_string(wait);
    shown += CheckScreen(RunScenario(kSetUp + c.keys + "wait " + std::to_string(wait) + "\n"), where) ? 1 : 0;
  }
  EXPECT_GT(shown, 0) << "the blink runs again after the command";
  EXPECT_LT(shown, 3) << "the blink runs again after the command";
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* c = info.param.name; *c != '\0'; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Commands, EditorCursorScenario, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
