// The editor screen through the script runner: the panel text with the slot
// table and the prompt box, the graphics of the grid, strip and slot frame
// byte for byte, the cursor blink, and ESC back to the menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "core/screen_layout.h"
#include "support/scenario.h"

namespace {

using velkor_test::Dot;
using velkor_test::RunScenario;
using velkor_test::Scenario;

std::string Column(int column, const std::string& text) { return std::string(column - 1, ' ') + text; }

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Enter the editor and let 12 frames pass: the cursor has shown for frames
// 1 to 10 after the blink started and is off again.
const char* const kEnterCursorOff = "key E\nwait 12\n";

TEST(EditorScreenScenario, SlotTableAndPanelTextAtStartUpValues) {
  const Scenario s = RunScenario(kEnterCursorOff);
  const char* labels = "123456789ABC";
  for (int pair = 0; pair < 3; ++pair) {
    std::string starts, ends;
    for (int j = 0; j < 4; ++j) {
      const int slot = pair * 4 + j + 1;
      char text[16];
      std::snprintf(text, sizeof text, "%c:%04X ", labels[slot - 1], (slot - 1) * 0x200);
      starts += text;
      std::snprintf(text, sizeof text, " ~%04X ", (slot - 1) * 0x200 + 0x1FF);
      ends += text;
    }
    starts.pop_back();
    ends.pop_back();
    EXPECT_EQ(s.Row(1 + 6 * pair), Column(53, starts));
    EXPECT_EQ(s.Row(2 + 6 * pair), Column(53, ends));
  }
  EXPECT_EQ(s.Row(1), Column(53, "1:0000 2:0200 3:0400 4:0600"));
  EXPECT_EQ(s.Row(14), Column(53, " ~11FF  ~13FF  ~15FF  ~17FF"));
  for (int row : {3, 4, 5, 6, 9, 10, 11, 12, 15, 16, 17}) EXPECT_EQ(s.Row(row), "") << row;
  EXPECT_EQ(s.Row(18), Column(60, "┌" + Repeat("─", 19) + "┐"));
  EXPECT_EQ(s.Row(19), Column(52, "S=32x32 │" + std::string(19, ' ') + "│"));
  EXPECT_EQ(s.Row(20), Column(52, "D=T1BRG └" + Repeat("─", 19) + "┘"));
  EXPECT_EQ(s.Row(21), Column(52, "C=       ﾛ   M:move  F:f.box")) << "colour 7 marked at column 61";
  EXPECT_EQ(s.Row(22), Column(52, "･=( 0, 0)-1  =:pop   +:push"));
  EXPECT_EQ(s.Row(23), Column(52, "Z=( 0, 0)-1  T:test  P:pallet"));
  EXPECT_EQ(s.Row(24), Column(52, "X=( 0, 0)-1  ^R,^A:read data"));
  EXPECT_EQ(s.Row(25), Column(52, "^X,^Y:ﾊﾝﾃﾝ   ^D,^F:make data"));
  EXPECT_EQ(s.CountTrace("beep"), 2) << "the menu prompt and the size line";
}

TEST(EditorScreenScenario, GraphicsAreTheFrameRulerStripAndSlotFrameByteForByte) {
  const Scenario s = RunScenario(kEnterCursorOff);
  std::set<Dot> white = velkor_test::ExpectedGridFrame(32, 4);
  white.merge(velkor_test::ExpectedSlotFrame(1, 32, 4));
  int wrong = 0;
  for (int p = 0; p < 3; ++p) {
    for (int line = 0; line < 400; ++line) {
      for (int byte = 0; byte < 80; ++byte) {
        std::uint8_t want = 0;
        for (int bit = 0; bit < 8; ++bit) {
          if (white.count({line, 8 * byte + bit}) != 0) want |= static_cast<std::uint8_t>(0x80 >> bit);
        }
        if (line >= 325 && line <= 332 && byte >= 53 && byte <= 60) {
          want = ((byte - 53) >> p & 1) ? 0x7E : 0x00;  // colours 0 to 7
        }
        if (line >= 325 && line <= 332 && byte == 61 && p == 2) {
          want = (line == 325 || line == 332) ? 0x7E : 0x42;  // transparent, shown green
        }
        if (s.PlaneByte(p, line * 80 + byte) != want && ++wrong <= 5) {
          ADD_FAILURE() << "plane " << p << " line " << line << " byte " << byte << ": "
                        << int{s.PlaneByte(p, line * 80 + byte)} << " instead of " << int{want};
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  for (int offset = 0; offset < 32000; ++offset) ASSERT_EQ(s.PlaneByte(3, offset), 0) << offset;
}

TEST(EditorScreenScenario, CursorShowsOnTheFirstFrameThenTogglesEveryTenFrames) {
  // "key E" holds E for two frames; the blink starts when E is read.
  std::string seen;
  for (int wait = 0; wait <= 20; ++wait) {
    const Scenario s = RunScenario("key E\nwait " + std::to_string(wait) + "\n");
    const bool frame_on = s.PlaneByte(0, 7 * 80 + 1) == 0xFF && s.PlaneByte(2, 15 * 80 + 1) == 0xFF &&
                          s.PlaneByte(1, 10 * 80 + 1) == 0x81;
    const bool dot_on = s.PlaneByte(0, 36 * 80 + 52) == 0x80;
    EXPECT_EQ(frame_on, dot_on) << wait;
    seen += frame_on ? '#' : '.';
  }
  // E goes up 2 frames after it was read, so "wait n" ends n + 2 frames
  // after the blink started: shown on frames 1 to 10, off on 11 to 20.
  EXPECT_EQ(seen, "#########..........##");
}

TEST(EditorScreenScenario, EscClearsTheWorkPlanesKeepsPreviewsAndReturnsToTheMenu) {
  // Paint dot (0, 0) of slot 1 and dot (0, 0) of slot 2, then leave.
  const Scenario s = RunScenario("key E\nkey KP5\nkey KANA\nkey KP6\nkey KANA\nkey KP5\nkey ESC\n");
  EXPECT_EQ(s.Row(1), " == VELKOR == ver.1.3");
  EXPECT_EQ(s.Row(3), "[A]");
  for (int row = 4; row <= 25; ++row) EXPECT_EQ(s.Row(row), "") << row;
  int set_bytes = 0;
  for (int p = 0; p < 4; ++p) {
    for (int offset = 0; offset < 32000; ++offset) set_bytes += s.PlaneByte(p, offset) != 0;
  }
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(s.PlaneByte(p, 36 * 80 + 52), 0x80) << "slot 1 keeps its white dot";
    EXPECT_EQ(s.PlaneByte(p, 36 * 80 + 59), 0x80) << "slot 2 keeps its white dot";
  }
  EXPECT_EQ(set_bytes, 6) << "nothing else: grid, strip and slot frame are gone";
}

TEST(EditorScreenScenario, EnteringAgainFindsEverythingAsItWas) {
  // Paint in slot 2 with the marker keys used, leave and come back.
  const std::string work =
      "key E\nkey KANA\nkey KP6\nkey KANA\n"
      "press SPACE\nkey KP3 KP3 KP6\nrelease SPACE\n"
      "key Z\nkey KP2\nkey X\n";
  const Scenario before = RunScenario(work + "key G\nwait 12\n");
  const Scenario again = RunScenario(work + "key ESC\nkey E\nwait 12\n");
  EXPECT_EQ(again.capture.text, before.capture.text);
  EXPECT_EQ(again.Row(22), Column(52, "･=( 3, 3)-2  =:pop   +:push"));
  EXPECT_EQ(again.Row(23), Column(52, "Z=( 3, 2)-2  T:test  P:pallet"));
  // The cursor at (3, 3) blinks on its own phase in each run; everything
  // else in the planes is the same.
  std::string a = before.capture.planes;
  std::string b = again.capture.planes;
  for (int p = 0; p < 3; ++p) {
    for (int line = 8 * 3 + 7; line <= 8 * 3 + 15; ++line)
      a[p * 32000 + line * 80 + 4] = b[p * 32000 + line * 80 + 4] = 0;
    a[p * 32000 + (36 + 3) * 80 + 59] = b[p * 32000 + (36 + 3) * 80 + 59] = 0;
  }
  EXPECT_TRUE(a == b) << "grid, strip, previews and the slot-2 frame are as they were";
  EXPECT_EQ(again.PlaneByte(2, (36 + 1) * 80 + 59), 0x40) << "slot 2's painted dot (1, 1)";
}

// Slot n gets one dot at (n - 1, n - 1); slots 3, 6, 9 and 12 paint it with
// the transparent colour 8.
constexpr int kSlotColours[12] = {1, 2, 8, 3, 4, 8, 5, 6, 8, 7, 1, 8};

std::string PaintAllTwelveSlots() {
  std::string script = "key E\n";
  for (int n = 1; n <= 12; ++n) {
    script += "key C " + std::to_string(kSlotColours[n - 1]) + "\nkey KP5\nkey KP3\n";
    if (n < 12) script += "key KANA\nkey KP6\nkey KANA\n";
  }
  return script + "key ESC\n";
}

int PreviewColour(const Scenario& s, int slot, int x, int y) {
  const int offset = (36 + 95 * ((slot - 1) / 4) + y) * 80 + 52 + 7 * ((slot - 1) % 4) + x / 8;
  int colour = 0;
  for (int p = 0; p < 3; ++p) colour |= (s.PlaneByte(p, offset) & (0x80 >> (x % 8))) != 0 ? 1 << p : 0;
  return colour;
}

TEST(EditorScreenScenario, AllTwelveSlotsKeepTheirDotsAndMasksThroughEscAndEntry) {
  const std::string painted = PaintAllTwelveSlots();
  const Scenario menu = RunScenario(painted);
  ASSERT_EQ(menu.Row(1), " == VELKOR == ver.1.3");
  for (int slot = 1; slot <= 12; ++slot) {
    const int colour = kSlotColours[slot - 1];
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const int want = x == slot - 1 && y == slot - 1 ? (colour == 8 ? 4 : colour) : 0;
        ASSERT_EQ(PreviewColour(menu, slot, x, y), want) << "slot " << slot << " dot " << x << "," << y;
      }
    }
  }
  // Back in the editor, slot 12 is current; step back to each slot in turn.
  // The grid shows the slot's dot, hollow where its mask marks it
  // transparent, and nothing else.
  for (int slot = 12; slot >= 1; --slot) {
    std::string back = "key E\nkey KANA\n";
    for (int n = 12; n > slot; --n) back += "key KP4\n";
    const Scenario s = RunScenario(painted + back + "key KANA\nwait 12\n");
    const bool transparent = kSlotColours[slot - 1] == 8;
    const int shown = transparent ? 4 : kSlotColours[slot - 1];
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        for (int p = 0; p < 3; ++p) {
          for (int line = 0; line < 7; ++line) {
            std::uint8_t want = 0;
            if (x == slot - 1 && y == slot - 1 && (shown >> p & 1) != 0) {
              want = transparent && line >= 1 && line <= 5 ? 0x42 : 0x7E;
            }
            ASSERT_EQ(s.PlaneByte(p, (8 + 8 * y + line) * 80 + 1 + x), want)
                << "slot " << slot << " cell " << x << "," << y << " plane " << p << " line " << line;
          }
        }
      }
    }
  }
}

}  // namespace
