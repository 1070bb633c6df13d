// Make data and read data through the script runner: bells, the palette
// flash, and pictures coming back from the store.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "patterns_scenario.h"
#include "support/dos_test_folder.h"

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

// The frames of the first blanking write (A8 66) and of the first restore
// (A8 37) in the trace.
std::pair<long, long> FlashFrames(const velkor_test::Scenario& s) {
  std::istringstream in(s.capture.trace);
  long blank = -1;
  long restore = -1;
  for (std::string line; std::getline(in, line);) {
    const long frame = std::stol(line);
    if (blank < 0 && line.ends_with("palette A8 66")) blank = frame;
    if (blank >= 0 && restore < 0 && line.ends_with("palette A8 37")) restore = frame;
  }
  return {blank, restore};
}

// Making data takes the CPU's time for every byte made, so the yellow
// palette stays on screen: two frames and more for one 32 x 32 slot with
// its mask, far longer for all twelve, and less for a small pattern.
TEST(PatternDataScenario, TheBlankedPaletteStaysOnScreenWhileTheDataIsMade) {
  struct Case {
    const char* name;
    const char* keys;
    long min_frames;
    long max_frames;
  };
  const Case cases[] = {
      {"CTRL+D, 32 x 32 with mask (512 bytes)", "press CTRL\nkey D\nrelease CTRL\n", 2, 3},
      {"CTRL+F, twelve of them", "press CTRL\nkey F\nrelease CTRL\n", 27, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [blank, restore] = FlashFrames(RunInEditor(c.keys));
    ASSERT_GE(blank, 0);
    ASSERT_GE(restore, 0);
    EXPECT_GE(restore - blank, c.min_frames);
    EXPECT_LE(restore - blank, c.max_frames);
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

namespace {

// A change of format or size moves no byte of the store: load a file, change
// the setting, save, and the new file is the first 12 x S bytes of the old
// one, S computed with the new setting.
TEST(PatternDataScenario, ChangingTheSettingsReinterpretsTheStore) {
  struct Case {
    const char* name;
    const char* dialog;
    std::size_t saved_bytes;
  };
  const Case cases[] = {
      {"BRG", "key D\nkey 4 4 RETURN\n", 12 * 32 * 4 * 3},
      {"T0BRG", "key D\nkey 4 RETURN\n", 12 * 32 * 4 * 4},
      {"16 x 16", "key S\nkey 4 4 RETURN\nkey 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 RETURN\n", 12 * 16 * 2 * 4},
      {"8 x 1, BRG",
       "key S\nkey 4 4 4 RETURN\nkey 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 RETURN\n"
       "key D\nkey 4 4 RETURN\n",
       12 * 1 * 1 * 3},
  };
  std::string bytes(6144, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 253 + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    velkor_test::TestFolder a;
    a.Write("OLD.DAT", bytes);
    const auto s = velkor_test::RunScenario(std::string("key L\nkey RETURN\nkey E\n") + c.dialog +
                                                "key ESC\nkey S\nkey BS BS BS BS BS BS BS\ntype NEW.DAT\nkey RETURN\n",
                                            a.str());
    const std::string saved = a.Read("NEW.DAT");
    ASSERT_EQ(saved.size(), c.saved_bytes) << s.Row(3) << "\n" << s.Row(4);
    EXPECT_TRUE(saved == bytes.substr(0, c.saved_bytes));
  }
}

}  // namespace

namespace {

// A palette change of the P command does not survive a make data or RETURN:
// the defaults are written and kept in the shadow, so the next P command
// starts from them (colour 7 to code 2 gives 32h, not the 12h of the edited
// port).
TEST(PatternDataScenario, DefaultsUndoAnEditedPalette) {
  const std::string edit = "key P\nkey 3 1\n";        // colour 3 shown as code 1: A8h = 17h
  const std::string edit_again = "key P\nkey 7 2\n";  // colour 7 shown as code 2
  for (const char* keys : {"press CTRL\nkey D\nrelease CTRL\n", "press CTRL\nkey F\nrelease CTRL\n", "key RETURN\n"}) {
    SCOPED_TRACE(keys);
    const auto s = RunInEditor(edit + keys + edit_again);
    Writes expected{"A8 17"};
    if (std::string(keys) != "key RETURN\n") expected = Concat(expected, kBlank);
    expected = Concat(expected, kDefaults);
    expected.push_back("A8 32");
    EXPECT_EQ(PaletteWrites(s), expected);
  }
}

}  // namespace
