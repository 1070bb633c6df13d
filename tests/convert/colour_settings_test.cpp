// --colours and --palette: the analog levels a palette file gives, and what
// the options refuse.
#include "convert/colour_settings.h"

#include <gtest/gtest.h>

#include "support/dos_test_folder.h"

namespace {

// Each level stands for a step of 17, so a value rounds up once it passes the middle of a step: 8
// / 17 is 0.47 and gives 0, while 9 / 17 is 0.53 and gives 1. The cases sit on both sides of such
// edges, at the bottom and at the top of the range.
TEST(ColourSettings, ColoursTakeTheNearestLevelAndLevelsShowAsSeventeenTimesThemselves) {
  struct Case {
    std::uint8_t value;
    std::uint8_t level;
  } const cases[] = {{0, 0}, {8, 0}, {9, 1}, {17, 1}, {128, 8}, {246, 14}, {247, 15}, {255, 15}};
  for (const Case& c : cases) {
    // Green and blue stay at opposite ends, so channels stored in each other's place would show.
    const host::PaletteColour colour{c.value, 0, 255};
    const velkor::AnalogTable table = host::AnalogLevels(std::span(&colour, 1));
    EXPECT_EQ(table[0][velkor::kAnalogRed], c.level) << int{c.value};
    EXPECT_EQ(table[0][velkor::kAnalogGreen], 0);
    EXPECT_EQ(table[0][velkor::kAnalogBlue], 15);
  }
  // Levels to colours and back: every default entry comes back the same.
  const auto colours = host::AnalogColours(velkor::AnalogPaletteDefaults);
  // Level 10 gives 170 and level 7 gives 119.
  EXPECT_EQ(colours[9], (host::PaletteColour{0, 0, 170}));
  EXPECT_EQ(colours[8], (host::PaletteColour{119, 119, 119}));
  EXPECT_EQ(host::AnalogLevels(colours), velkor::AnalogPaletteDefaults);
}

// Seventeen lines are written, one more than is used, so a longer palette must be accepted.
TEST(ColourSettings, PaletteFileGivesTheFirstSixteenEntries) {
  velkor_test::TestFolder folder;
  std::string hex;
  for (int i = 0; i < 17; ++i) {
    char line[16];
    // The remainders keep every value within two hex digits: at i = 16 the red would be 272 and
    // becomes 16.
    std::snprintf(line, sizeof line, "%02x%02x%02x\n", i * 17 % 256, 255 - i * 15, (i * 34) % 256);
    hex += line;
  }
  folder.Write("sixteen.hex", hex);
  host::ColourSettings settings;
  ASSERT_FALSE(host::ChooseColours(16, (folder.path() / "sixteen.hex").string(), settings));
  ASSERT_TRUE(settings.palette);
  EXPECT_EQ((*settings.palette)[3], (velkor::AnalogEntry{6, 3, 12}));  // blue, red, green
  EXPECT_EQ((*settings.palette)[15], (velkor::AnalogEntry{15, 15, 2}));
}

// The first case's file is also too short, yet the message must be about --colours, so that check
// comes first. Exit code 1 marks a file that cannot be opened, 2 a choice that cannot be used.
TEST(ColourSettings, RefusedChoices) {
  velkor_test::TestFolder folder;
  folder.Write("eight.gpl", "GIMP Palette\n0 0 0\n255 0 0\n");
  folder.Write("nokind.txt", "000000\n");
  struct Case {
    int colours;
    std::string palette;
    const char* what;
    int exit_code;
  } const cases[] = {
      {8, (folder.path() / "eight.gpl").string(), "needs --colours 16", 2},
      {16, (folder.path() / "eight.gpl").string(), "16 are needed", 2},
      {16, (folder.path() / "nokind.txt").string(), "not a palette file", 2},
      {16, (folder.path() / "missing.gpl").string(), "cannot open", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.palette);
    host::ColourSettings settings;
    const auto error = host::ChooseColours(c.colours, c.palette, settings);
    ASSERT_TRUE(error);
    EXPECT_NE(error->Line().find(c.what), std::string::npos) << error->Line();
    EXPECT_EQ(error->exit_code, c.exit_code);
    // A refused choice must leave the settings without a palette.
    EXPECT_FALSE(settings.palette);
  }
}

}  // namespace
