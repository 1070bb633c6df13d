// Make data and read data through the script runner: bells, the palette
// flash, and pictures coming back from the store.
#include <gtest/gtest.h>

#include "patterns_scenario.h"

namespace {

using velkor_test::RunInEditor;
using Writes = std::vector<std::string>;

const Writes kBlank{"A8 66", "AA 66", "AC 66", "AE 06"};
const Writes kDefaults{"A8 37", "AA 15", "AC 26", "AE 04"};

Writes Concat(const Writes& a, const Writes& b) {
  Writes all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

TEST(PatternDataScenario, BellsAndPaletteWritesOfEachCommand) {
  struct Case {
    const char* name;
    const char* keys;
    int bells;
    Writes palette;
  };
  const Case cases[] = {
      {"CTRL+D", "press CTRL\nkey D\nrelease CTRL\n", 2, Concat(kBlank, kDefaults)},
      {"CTRL+F", "press CTRL\nkey F\nrelease CTRL\n", 1, Concat(kBlank, kDefaults)},
      {"CTRL+R", "press CTRL\nkey R\nrelease CTRL\n", 1, {}},
      {"CTRL+A", "press CTRL\nkey A\nrelease CTRL\n", 1, {}},
      {"RETURN", "key RETURN\n", 0, kDefaults},
  };
  const auto baseline = RunInEditor("");
  ASSERT_TRUE(PaletteWrites(baseline).empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = RunInEditor(c.keys);
    EXPECT_EQ(s.CountTrace("beep") - baseline.CountTrace("beep"), c.bells);
    EXPECT_EQ(PaletteWrites(s), c.palette);
  }
}

// Paint, make, spoil the picture, read: the made picture is back.
TEST(PatternDataScenario, ReadDataBringsBackTheMadePicture) {
  const std::string paint = velkor_test::kPaintStair;
  const auto made = RunInEditor(paint + "press CTRL\nkey D\nrelease CTRL\n");
  const auto read = RunInEditor(paint +
                                "press CTRL\nkey D\nrelease CTRL\n"
                                "key KP6 KP6 5 KP8 0 KP8 0\n"
                                "press CTRL\nkey R\nrelease CTRL\n");
  const auto spoiled = RunInEditor(paint + "key KP6 KP6 5 KP8 0 KP8 0\n");
  ASSERT_NE(velkor_test::PreviewArea(spoiled, 1), velkor_test::PreviewArea(made, 1));
  EXPECT_EQ(velkor_test::PreviewArea(read, 1), velkor_test::PreviewArea(made, 1));
  EXPECT_EQ(velkor_test::PreviewColour(made, 1, 0, 0), 7);
}

// CTRL+F makes every slot, CTRL+A reads every slot back: a picture in slot 2
// survives being painted over, and an empty slot stays empty.
TEST(PatternDataScenario, AllSlotsMadeAndReadBack) {
  const std::string to_slot2 = "key KANA\nkey KP6\nkey KANA\n";
  const std::string paint = to_slot2 + velkor_test::kPaintStair;
  const auto made = RunInEditor(paint + "press CTRL\nkey F\nrelease CTRL\n");
  const auto read = RunInEditor(paint +
                                "press CTRL\nkey F\nrelease CTRL\n"
                                "press SPACE\nkey KP4 KP4 KP4 KP4\nrelease SPACE\n"
                                "press CTRL\nkey A\nrelease CTRL\n");
  EXPECT_EQ(velkor_test::PreviewColour(made, 2, 0, 0), 7);
  EXPECT_EQ(velkor_test::PreviewArea(read, 2), velkor_test::PreviewArea(made, 2));
  EXPECT_EQ(velkor_test::PreviewArea(read, 1), velkor_test::PreviewArea(made, 1));
}

}  // namespace
