// The T command through the script runner: the entry line, its ends without
// drawing, the pause with the magnified frame, and the stop that leaves the
// editor screen as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools_scenario.h"

namespace {

using velkor_test::Columns;
using velkor_test::RowCells;
using velkor_test::RunScenario;

TEST(ToolsAnimationScenario, EntryLineShowsTheSequenceUpperCase) {
  const auto s = RunScenario("key E\nkey T 1 2 A B 3\n");
  EXPECT_EQ(Columns(s, 19, 62, 68), "T=12AB3");
  EXPECT_EQ(RowCells(s, 19)[79], U'│');
}

TEST(ToolsAnimationScenario, FifteenthCharacterIsRefused) {
  const auto s = RunScenario("key E\nkey T 1 2 3 4 5 6 7 8 9 A B C 1 2 3 4\n");
  EXPECT_EQ(Columns(s, 19, 62, 78), "T=123456789ABC12 ");
  EXPECT_EQ(Columns(s, 19, 77, 77), "2");
}

TEST(ToolsAnimationScenario, BackspaceRemovesTheLastCharacterAndKeepsTheBoxEdge) {
  const auto s = RunScenario("key E\nkey T 1 2 3 BS BS 4\n");
  EXPECT_EQ(Columns(s, 19, 62, 79), "T=14" + std::string(14, ' '));
  EXPECT_EQ(RowCells(s, 19)[79], U'│');
}

TEST(ToolsAnimationScenario, EmptyReturnAndEscEndWithoutDrawingOrABellOfTheirOwn) {
  const std::string paint = std::string(velkor_test::kPaintTransparentPair) + "press CTRL\nkey F\nrelease CTRL\n";
  const auto baseline = velkor_test::RunInEditor(paint);
  for (const char* keys : {"key T RETURN\n", "key T ESC\n", "key T 1 2 ESC\n"}) {
    SCOPED_TRACE(keys);
    const auto s = velkor_test::RunInEditor(paint + keys);
    EXPECT_EQ(s.CountTrace("beep"), baseline.CountTrace("beep") + 1) << "the prompt's bell only";
    EXPECT_EQ(velkor_test::PreviewArea(s, 1), velkor_test::PreviewArea(baseline, 1));
  }
}

// Slot 1 has a colour-3 dot and two transparent dots, made into data; slot 2
// is made empty (all opaque black in T1BRG).
const std::string kTwoSlots =
    std::string("key E\n") + velkor_test::kPaintTransparentPair + "press CTRL\nkey F\nrelease CTRL\n";

TEST(ToolsAnimationScenario, PauseMagnifiesTheFrameWithItsTransparentCells) {
  // Slot 2 is current; the animation plays slot 1's data in its preview.
  const auto s = RunScenario(kTwoSlots +
                             "key KANA KP6 KANA\n"
                             "key T 1 RETURN RETURN\n"
                             "wait 20\npress SPACE\nwait 3\nrelease SPACE\n");
  EXPECT_EQ(velkor_test::PreviewColour(s, 2, 0, 0), 3);
  EXPECT_EQ(velkor_test::PreviewColour(s, 2, 1, 0), 4);
  // Grid: the colour-3 cell solid, the two transparent cells hollow green.
  EXPECT_EQ(velkor_test::GridByte(s, 0, 0, 0), 0x7E);
  EXPECT_EQ(velkor_test::GridByte(s, 1, 0, 0), 0x7E);
  for (int x : {1, 2}) {
    EXPECT_EQ(velkor_test::GridByte(s, 2, x, 0), 0x42) << x;
    EXPECT_EQ(velkor_test::GridByte(s, 0, x, 0), 0x00) << x;
  }
  // The highlighted character of the sequence stands at column 64.
  const auto& cell_row = RowCells(s, 19);
  EXPECT_EQ(cell_row[63], U'1');
}

TEST(ToolsAnimationScenario, EachSlotShowsForTwiceTheSpeedInFrames) {
  // Slots 1 and 2 alternate in slot 2's preview: its first dot is colour 3
  // for slot 1's data, black for slot 2's. One run per end time, one frame
  // apart, tells how long each frame stayed.
  for (int wait : {1, 9}) {
    SCOPED_TRACE(wait);
    std::vector<int> shown;
    for (int frames = 0; frames < 8 * wait + 4; ++frames) {
      const auto s = RunScenario(kTwoSlots + "key KANA KP6 KANA\nkey T 1 2 RETURN " + std::to_string(wait) + "\nwait " +
                                 std::to_string(frames) + "\n");
      shown.push_back(velkor_test::PreviewColour(s, 2, 0, 0));
    }
    std::vector<int> runs;
    int length = 1;
    for (std::size_t i = 1; i <= shown.size(); ++i) {
      if (i == shown.size() || shown[i] != shown[i - 1]) {
        runs.push_back(length);
        length = 0;
      }
      ++length;
    }
    ASSERT_GE(runs.size(), 4u);
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 2 * wait) << i;
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), 3) != shown.end());
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), 0) != shown.end());
  }
}

TEST(ToolsAnimationScenario, TapOfSpacePausesAndEachFurtherTapStepsOneFrame) {
  // Taps of a hand's length; slot 1 is on screen at the first one.
  const std::string play = kTwoSlots + "key KANA KP6 KANA\nkey T 1 2 RETURN 9\nwait 5\n";
  const std::string tap = "press SPACE\nwait 6\nrelease SPACE\nwait 40\n";
  struct Case {
    int taps;
    int colour;  // of the first dot: 3 for slot 1's frame, 0 for slot 2's
  };
  for (const Case& c : {Case{1, 3}, Case{2, 0}, Case{3, 3}, Case{4, 0}}) {
    SCOPED_TRACE(c.taps);
    std::string script = play;
    for (int i = 0; i < c.taps; ++i) script += tap;
    const auto s = RunScenario(script + "wait 100\n");
    EXPECT_EQ(velkor_test::PreviewColour(s, 2, 0, 0), c.colour);
    // The grid magnifies the frame shown: the first cell solid in colour 3,
    // or black.
    EXPECT_EQ(velkor_test::GridByte(s, 0, 0, 0), c.colour == 3 ? 0x7E : 0x00);
    EXPECT_EQ(velkor_test::GridByte(s, 1, 0, 0), c.colour == 3 ? 0x7E : 0x00);
  }
}

TEST(ToolsAnimationScenario, StopLeavesPreviewAndGridAsBefore) {
  const std::string before = kTwoSlots + "key KANA KP6 KANA\n";
  const auto baseline = RunScenario(before);
  for (const char* stop : {"RETURN", "ESC"}) {
    SCOPED_TRACE(stop);
    const auto s = RunScenario(before + "key T 1 2 1 RETURN 1\nwait 25\npress SPACE\nwait 2\nrelease SPACE\nwait 30\n" +
                               "press " + stop + "\nwait 3\nrelease " + stop + "\n");
    EXPECT_EQ(velkor_test::PlanesWithoutCursor(s, 2, 2, 0), velkor_test::PlanesWithoutCursor(baseline, 2, 2, 0));
    EXPECT_EQ(s.Row(19), baseline.Row(19));
    // Prompt, speed prompt, the bell before play, the second "T=", the end.
    EXPECT_EQ(s.CountTrace("beep"), baseline.CountTrace("beep") + 5);
  }
}

TEST(ToolsAnimationScenario, BrgFramesHaveNoTransparency) {
  // In BRG the made data keeps the display colour of the transparent dots;
  // the paused grid shows them as solid cells.
  const auto s = RunScenario(std::string("key E\nkey D 4 4 RETURN\n") + velkor_test::kPaintTransparentPair +
                             "press CTRL\nkey F\nrelease CTRL\n"
                             "key KANA KP6 KANA\n"
                             "key T 1 RETURN RETURN\n"
                             "wait 20\npress SPACE\nwait 3\nrelease SPACE\n");
  EXPECT_EQ(velkor_test::PreviewColour(s, 2, 1, 0), 4);
  EXPECT_EQ(velkor_test::GridByte(s, 2, 1, 0), 0x7E);
}

}  // namespace
