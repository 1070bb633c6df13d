// Move, filled box, flips, push and pop through the script runner: the
// confirmation, the bells, and the pictures they leave in the previews.
#include <gtest/gtest.h>

#include <functional>

#include "patterns_scenario.h"

namespace {

using velkor_test::PreviewColour;
using velkor_test::RunInEditor;
using velkor_test::RunScenario;
using velkor_test::Scenario;

// Z at (0, 0), the stair, X at its end (5, 5): the block is (0, 0)..(5, 5)
// of slot 1. The cursor then goes to (10, 3).
const std::string kMarkedStair = std::string("key Z\n") + velkor_test::kPaintStair +
                                 "key X\n"
                                 "key KP6 KP6 KP6 KP6 KP6 KP8 KP8\n";

// Expects every dot of slot 1's preview area as in `before`, except where
// `changed` gives a colour (or -1 for unchanged).
void ExpectSlot(const Scenario& after, const Scenario& before, int slot, const std::function<int(int, int)>& changed) {
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const int want = changed(x, y);
      ASSERT_EQ(PreviewColour(after, slot, x, y), want >= 0 ? want : PreviewColour(before, slot, x, y))
          << "dot " << x << "," << y;
    }
  }
}

int InBlock(int x, int y) { return x <= 5 && y <= 5; }

TEST(BlockScenario, MoveAndFillAskBeforeTheyWork) {
  for (const char* key : {"M", "F"}) {
    SCOPED_TRACE(key);
    const auto asking = RunScenario("key E\n" + kMarkedStair + "key " + key + "\n");
    EXPECT_NE(asking.Row(19).find("Sure(Y/else)="), std::string::npos) << asking.Row(19);
    // F and M, in either case, are not an answer.
    const auto still = RunScenario("key E\n" + kMarkedStair + "key " + key + "\nkey F\nkey M\ntype FM\n");
    EXPECT_NE(still.Row(19).find("Sure(Y/else)="), std::string::npos) << still.Row(19);
    EXPECT_EQ(still.CountTrace("beep"), asking.CountTrace("beep"));
  }
}

TEST(BlockScenario, AnswersToTheQuestion) {
  struct Case {
    const char* answer;
    bool goes_on;
  };
  const Case cases[] = {
      {"key Y\n", true},   // y
      {"type Y\n", true},  // Y
      {"key F\nkey M\nkey Y\n", true},
      {"key RETURN\n", false},
      {"key ESC\n", false},
      {"key N\n", false},
  };
  // The question rings once; a command that goes on rings again at its end.
  const auto before = RunInEditor(kMarkedStair);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const auto moved = RunInEditor(kMarkedStair + "key M\n" + c.answer);
    EXPECT_EQ(moved.CountTrace("beep") - before.CountTrace("beep"), c.goes_on ? 2 : 1);
    ExpectSlot(moved, before, 1, [&](int x, int y) {
      const bool dest = c.goes_on && x >= 10 && x <= 15 && y >= 3 && y <= 8;
      return dest ? PreviewColour(before, 1, x - 10, y - 3) : -1;
    });

    const auto filled = RunInEditor(kMarkedStair + "key F\n" + c.answer);
    EXPECT_EQ(filled.CountTrace("beep") - before.CountTrace("beep"), c.goes_on ? 2 : 1);
    ExpectSlot(filled, before, 1, [&](int x, int y) { return c.goes_on && InBlock(x, y) ? 7 : -1; });
  }
}

TEST(BlockScenario, FlipsMirrorTheBlockAndRing) {
  const auto before = RunInEditor(kMarkedStair);
  const auto across = RunInEditor(kMarkedStair + "press CTRL\nkey X\nrelease CTRL\n");
  EXPECT_EQ(across.CountTrace("beep") - before.CountTrace("beep"), 1);
  ExpectSlot(across, before, 1, [&](int x, int y) { return InBlock(x, y) ? PreviewColour(before, 1, 5 - x, y) : -1; });
  const auto upside = RunInEditor(kMarkedStair + "press CTRL\nkey Y\nrelease CTRL\n");
  EXPECT_EQ(upside.CountTrace("beep") - before.CountTrace("beep"), 1);
  ExpectSlot(upside, before, 1, [&](int x, int y) { return InBlock(x, y) ? PreviewColour(before, 1, x, 5 - y) : -1; });
}

// Slot 2 gets the stair; "+" there, then slot 7 (one down, one right) and "=".
TEST(BlockScenario, PushInSlotTwoPopInSlotSeven) {
  const std::string to_slot2 = "key KANA\nkey KP6\nkey KANA\n";
  const std::string to_slot7 = "key KANA\nkey KP3\nkey KANA\n";
  const std::string painted = to_slot2 + velkor_test::kPaintStair;
  const auto before = RunInEditor(painted + to_slot7);
  const auto pushed = RunInEditor(painted + "type +\n" + to_slot7);
  EXPECT_EQ(pushed.CountTrace("beep") - before.CountTrace("beep"), 1);
  EXPECT_EQ(pushed.capture.planes, before.capture.planes) << "push changes no picture";
  const auto popped = RunInEditor(painted + "type +\n" + to_slot7 + "type =\n");
  EXPECT_EQ(popped.CountTrace("beep") - before.CountTrace("beep"), 2);
  ExpectSlot(popped, before, 2, [](int, int) { return -1; });
  ExpectSlot(popped, before, 7, [&](int x, int y) { return x < 32 && y < 32 ? PreviewColour(before, 2, x, y) : -1; });
  EXPECT_EQ(PreviewColour(popped, 7, 0, 0), 7);
}

TEST(BlockScenario, PopBeforeAnyPushClearsThePattern) {
  const auto before = RunInEditor(velkor_test::kPaintStair);
  const auto popped = RunInEditor(std::string(velkor_test::kPaintStair) + "type =\n");
  EXPECT_EQ(popped.CountTrace("beep") - before.CountTrace("beep"), 1);
  ExpectSlot(popped, before, 1, [](int x, int y) { return x < 32 && y < 32 ? 0 : -1; });
}

// Push at 32 x 32, change the size to 16 x 16 (S: width 4 4 RETURN, height
// sixteen times 4, RETURN), pop: the plane bytes come back in the new
// arrangement, so each plane takes the next 32 bytes of what was pushed.
TEST(BlockScenario, PopAfterASizeChangeReadsTheNewArrangement) {
  const std::string size16 = "key S\nkey 4 4 RETURN\nkey 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 RETURN\n";
  const auto before = RunInEditor(velkor_test::kPaintStair);
  const auto popped = RunInEditor(std::string(velkor_test::kPaintStair) + "type +\n" + size16 + "type =\n");
  const auto resized = RunScenario("key E\n" + size16);
  ASSERT_NE(resized.Row(19).find("S=16x16"), std::string::npos) << resized.Row(19);
  std::vector<std::uint8_t> pushed;
  for (int p = 0; p < 3; ++p) {
    for (int y = 0; y < 32; ++y) {
      for (int i = 0; i < 4; ++i) pushed.push_back(before.PlaneByte(p, velkor::PreviewBase(1) + 80 * y + i));
    }
  }
  for (int p = 0; p < 3; ++p) {
    for (int y = 0; y < 16; ++y) {
      for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(popped.PlaneByte(p, velkor::PreviewBase(1) + 80 * y + i), pushed[32 * p + 2 * y + i])
            << "plane " << p << " line " << y << " byte " << i;
      }
    }
  }
}

}  // namespace

namespace {

// Any answer but Y leaves every slot's picture as it was (also for F in the
// transparent colour) and clears the question.
TEST(BlockScenario, ANoChangesNoPictureAndClearsTheQuestion) {
  const std::string transparent = "key C\nkey 8\n";
  for (const char* command : {"key M\n", "key F\n"}) {
    for (const char* answer : {"key RETURN\n", "key ESC\n", "key N\n", "key 1\n"}) {
      SCOPED_TRACE(testing::Message() << command << answer);
      const std::string keys = kMarkedStair + transparent;
      const auto before = RunInEditor(keys);
      const auto after = RunInEditor(keys + command + answer);
      EXPECT_TRUE(after.capture.planes == before.capture.planes);
      const auto asked = RunScenario("key E\n" + keys + command + answer);
      EXPECT_EQ(asked.Row(19).find("Sure"), std::string::npos) << asked.Row(19);
    }
  }
}

}  // namespace
