// The editor's keys through the script runner: steps and their edges, the
// pace of held steps, painting while keys are held, slot switching with the
// KANA lock, the jumps, and the keys that have no command.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/screen_layout.h"
#include "support/scenario.h"

namespace {

using velkor_test::RunScenario;
using velkor_test::Scenario;

std::string Column(int column, const std::string& text) { return std::string(column - 1, ' ') + text; }

std::string CursorRow(const char* position) { return Column(52, std::string("･=") + position + "  =:pop   +:push"); }

int PreviewColour(const Scenario& s, int slot, int x, int y) {
  const auto pixel = velkor::PreviewPixel(slot, x, y);
  int colour = 0;
  for (int p = 0; p < 3; ++p) colour |= (s.PlaneByte(p, pixel.offset) & pixel.bit) ? 1 << p : 0;
  return colour;
}

std::vector<long> BeepFrames(const Scenario& s) {
  std::istringstream in(s.capture.trace);
  std::vector<long> frames;
  for (std::string line; std::getline(in, line);) {
    if (line.find("beep") != std::string::npos) frames.push_back(std::stol(line));
  }
  return frames;
}

bool SlotFrameShown(const Scenario& s, int slot) {
  for (const auto& [line, dot] : velkor_test::ExpectedSlotFrame(slot, 32, 4)) {
    if (!velkor_test::DotSet(reinterpret_cast<const std::uint8_t*>(s.capture.planes.data()), line, dot)) return false;
  }
  return true;
}

TEST(EditorKeysScenario, StepsWithAndWithoutShiftStopAtTheEdges) {
  struct Case {
    const char* keys;
    const char* position;
  };
  const Case cases[] = {
      {"key KP7\n", "( 0, 0)-1"},
      {"key KP3 KP3 KP6\n", "( 3, 2)-1"},
      {"press SHIFT\nkey KP6 KP6 KP6 KP6 KP6 KP6 KP6 KP6 KP6\nrelease SHIFT\n", "(31, 0)-1"},
      {"press SHIFT\nkey KP2 KP2 KP2 KP2 KP2 KP2 KP2 KP2 KP2\nrelease SHIFT\nkey KP1\n", "( 0,31)-1"},
      {"press SHIFT\nkey KP3 KP3\nrelease SHIFT\nkey KP9\npress SHIFT\nkey KP7\nrelease SHIFT\n", "( 5, 3)-1"},
      {"key 6 6 2\n", "( 2, 1)-1"},  // the main keyboard's digits give the same characters
  };
  for (const Case& c : cases) {
    const Scenario s = RunScenario(std::string("key E\n") + c.keys);
    EXPECT_EQ(s.Row(22), CursorRow(c.position)) << c.keys;
  }
}

TEST(EditorKeysScenario, FirstStepAfterAKeyWithoutCommandWaitsThirtyFramesLaterStepsTwo) {
  // Z beeps when the key loop takes it, that is when the step before it has
  // waited. Each key is held for 2 frames and the next one comes after it.
  const Scenario s = RunScenario("key E\nkey KP6\nkey Z\nkey KP6\nkey Z\nkey G\nkey KP6\nkey Z\n");
  const auto beeps = BeepFrames(s);
  ASSERT_EQ(beeps.size(), 5u);
  EXPECT_EQ(beeps[2] - beeps[1], 2 + 30) << "E held 2 frames, then the 30-frame wait";
  EXPECT_EQ(beeps[3] - beeps[2], 2 + 2);
  EXPECT_EQ(beeps[4] - beeps[3], 2 + 2 + 30) << "G set the long wait again";
}

TEST(EditorKeysScenario, CtrlWithALetterWithoutCommandKeepsTheShortWait) {
  const Scenario ctrl = RunScenario("key E\nkey KP6\nkey Z\npress CTRL\nkey Q\nrelease CTRL\nkey KP6\nkey Z\n");
  const Scenario arrow = RunScenario("key E\nkey KP6\nkey Z\nkey UP\nkey KP6\nkey Z\n");
  const auto c = BeepFrames(ctrl);
  const auto a = BeepFrames(arrow);
  ASSERT_EQ(c.size(), 4u);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(c[3] - c[2], 2 + 2 + 2);
  EXPECT_EQ(a[3] - a[2], 2 + 2 + 30) << "an arrow key has no command and resets the wait";
}

TEST(EditorKeysScenario, KeysWithoutCommandChangeNothingOnScreen) {
  const Scenario idle = RunScenario("key E\nkey KP3\n");
  for (const char* keys : {"key UP DOWN LEFT RIGHT\n", "key KANA\nkey Q Z X C\nkey KANA\n", "key Q G\n",
                           "press CTRL\nkey Q W\nrelease CTRL\n", "key HELP\n"}) {
    const Scenario s = RunScenario(std::string("key E\nkey KP3\n") + keys);
    EXPECT_EQ(s.capture.text, idle.capture.text) << keys;
    EXPECT_EQ(s.CountTrace("beep"), idle.CountTrace("beep")) << keys;
  }
}

TEST(EditorKeysScenario, StepsWithSpaceHeldPaintTheDotsLandedOn) {
  // Pressing SPACE paints the dot under the cursor; the steps with SHIFT
  // then paint every fourth dot only.
  const Scenario s =
      RunScenario("key E\npress SHIFT\npress SPACE\nkey KP6 KP6\nrelease SPACE\nrelease SHIFT\nkey ESC\n");
  for (int x = 0; x <= 10; ++x) EXPECT_EQ(PreviewColour(s, 1, x, 0), x % 4 == 0 && x <= 8 ? 7 : 0) << x;
}

TEST(EditorKeysScenario, SpaceAndGrphHeldTogetherLeaveColourZero) {
  const Scenario s =
      RunScenario("key E\nkey KP6 KP5 KP4\npress SPACE\npress GRPH\nkey KP6\nrelease GRPH\nrelease SPACE\nkey ESC\n");
  EXPECT_EQ(PreviewColour(s, 1, 0, 0), 7) << "painted by the press of SPACE";
  EXPECT_EQ(PreviewColour(s, 1, 1, 0), 0) << "painted, then erased by the step";
}

TEST(EditorKeysScenario, TransparentColourPaintsAHollowCellAndSetsTheMask) {
  // Colour 8 at (0, 0), then away to slot 2 and back: the redraw from the
  // mask shows the dot hollow again.
  for (const char* after : {"key KP6\n", "key KP6\nkey KANA\nkey KP6 KP4\nkey KANA\n"}) {
    const Scenario s = RunScenario(std::string("key E\nkey C 8\nkey KP5\n") + after);
    const int expected[] = {0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E};
    for (int line = 0; line < 7; ++line) {
      EXPECT_EQ(s.PlaneByte(2, (8 + line) * 80 + 1), expected[line]) << after << " line " << line;
      EXPECT_EQ(s.PlaneByte(0, (8 + line) * 80 + 1), 0) << after;
      EXPECT_EQ(s.PlaneByte(1, (8 + line) * 80 + 1), 0) << after;
    }
    EXPECT_EQ(PreviewColour(s, 1, 0, 0), 4) << "transparent dots show green in the preview";
  }
}

TEST(EditorKeysScenario, KanaDirectionsSwitchSlots) {
  struct Case {
    const char* keys;
    int slot;
    int switches;
  };
  const Case cases[] = {
      {"key KP6 KP6 KP6 KP6\n", 5, 4},           // right from slot 4 goes on to slot 5
      {"key KP2 KP2 KP2\n", 9, 2},               // down from slot 9 is ignored
      {"key KP3 KP9 KP7 KP1\n", 6, 3},           // 1 +5 = 6, -3 = 3, -5 is off, +3 = 6
      {"key KP4 KP8\n", 1, 0},                   // nothing left of or above slot 1
      {"key KP2 KP2 KP6 KP6 KP6 KP6\n", 12, 5},  // 5, 9, 10, 11, 12, and no further
  };
  for (const Case& c : cases) {
    const Scenario s = RunScenario(std::string("key E\nkey KANA\n") + c.keys);
    // The cursor stays at (0, 0); the label of the new slot ends the line.
    EXPECT_EQ(s.Row(22), CursorRow((std::string("( 0, 0)-") + velkor::SlotLabel(c.slot)).c_str())) << c.keys;
    EXPECT_EQ(s.CountTrace("beep"), 2 + c.switches) << c.keys;
    EXPECT_TRUE(SlotFrameShown(s, c.slot)) << c.keys;
    for (int other = 1; other <= 12; ++other) {
      if (other != c.slot) {
        EXPECT_FALSE(SlotFrameShown(s, other)) << c.keys << " slot " << other;
      }
    }
  }
}

TEST(EditorKeysScenario, AMarkerSetInAnotherSlotMovesBothMarkersThere) {
  const Scenario s = RunScenario("key E\nkey z\nkey KP3\nkey KANA\nkey KP6 KP6\nkey KANA\nkey x\n");
  EXPECT_EQ(s.Row(23), Column(52, "Z=( 0, 0)-3  T:test  P:pallet"));
  EXPECT_EQ(s.Row(24), Column(52, "X=( 1, 1)-3  ^R,^A:read data"));
  EXPECT_EQ(s.CountTrace("beep"), 2 + 1 + 2 + 1) << "each marker and each switch beeps once";
}

std::string Ctrl(const char* key) { return std::string("press CTRL\nkey ") + key + "\nrelease CTRL\n"; }

TEST(EditorKeysScenario, CtrlLettersRunTheirCommands) {
  // A white dot at (0, 0), the block (0, 0)-(3, 3) marked, the cursor at
  // (3, 3).
  const std::string marked = "key E\nkey KP5\nkey Z\nkey KP3 KP3 KP3\nkey X\n";
  const std::string erase_dot = "key HOMECLR 0\n";
  struct Case {
    const char* name;
    std::string keys;
    int x, y;  // where the white dot is at the end
  };
  const Case cases[] = {
      {"^X mirrors the block", Ctrl("X"), 3, 0},
      {"^Y turns it upside down", Ctrl("Y"), 0, 3},
      {"^D then ^R bring the dot back", Ctrl("D") + erase_dot + Ctrl("R"), 0, 0},
      {"^F then ^A bring the dot back", Ctrl("F") + erase_dot + Ctrl("A"), 0, 0},
      {"^R of the empty store reads nothing", erase_dot + Ctrl("R"), -1, -1},
  };
  for (const Case& c : cases) {
    const Scenario s = RunScenario(marked + c.keys + "key ESC\n");
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(PreviewColour(s, 1, x, y), x == c.x && y == c.y ? 7 : 0) << c.name << ": dot " << x << "," << y;
      }
    }
  }
  const Scenario one = RunScenario(marked + Ctrl("D"));
  const Scenario all = RunScenario(marked + Ctrl("F"));
  EXPECT_EQ(one.CountTrace("beep") - all.CountTrace("beep"), 1) << "^D beeps twice, ^F once";
}

TEST(EditorKeysScenario, CtrlWithTheCharacterOfACommandRunsThatCommand) {
  const Scenario m = RunScenario("key E\n" + Ctrl("M"));
  EXPECT_GT(m.CountTrace("palette"), 0) << "CTRL+M is RETURN: the default palette";
  EXPECT_EQ(m.Row(19).substr(51, 7), "S=32x32") << "still in the editor";
  const Scenario esc = RunScenario("key E\n" + Ctrl("["));
  EXPECT_EQ(esc.Row(1), " == VELKOR == ver.1.3") << "CTRL+[ is ESC: back in the menu";
}

TEST(EditorKeysScenario, JumpsBeepOnceAndWaitForTheKeyToBeLetGo) {
  struct Case {
    const char* keys;
    const char* position;
    bool repeats;
  };
  const Case cases[] = {
      {"key KP3\npress HOMECLR\nwait 80\nrelease HOMECLR\n", "( 0, 0)-1", false},
      {"press KP.\nwait 80\nrelease KP.\n", "(31,31)-1", false},
      // The main keyboard's "." jumps as well but is not waited for: its
      // auto-repeat jumps again.
      {"press .\nwait 80\nrelease .\n", "(31,31)-1", true},
  };
  for (const Case& c : cases) {
    const Scenario s = RunScenario(std::string("key E\n") + c.keys);
    EXPECT_EQ(s.Row(22), CursorRow(c.position)) << c.keys;
    // Two beeps come from the menu prompt and the editor's size line.
    if (c.repeats) {
      EXPECT_GE(s.CountTrace("beep") - 2, 2) << c.keys;
    } else {
      EXPECT_EQ(s.CountTrace("beep") - 2, 1) << c.keys;
    }
  }
}

}  // namespace
