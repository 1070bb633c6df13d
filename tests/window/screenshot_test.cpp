/*
 * Checks the files that the screenshot and palette keys leave behind: their names, that they are
 * written, and that a failure comes with a message. Each test works in its own temporary folder
 * and removes it at the end.
 */
#include "window/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "convert/colour_settings.h"

namespace {

TEST(ScreenshotTest, NamesTellTheTimeAndNeverOverwrite) {
  // The process id keeps test programs running at the same time out of each other's folders.
  const auto folder = std::filesystem::temp_directory_path() / ("velkor-shot-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::tm time{};
  // std::tm counts years from 1900 and months from 0, so these fields mean 2 January 2026.
  time.tm_year = 2026 - 1900;
  time.tm_mon = 0;
  time.tm_mday = 2;
  time.tm_hour = 3;
  time.tm_min = 4;
  time.tm_sec = 5;
  const char* expected[] = {"velkor-20260102-030405.png", "velkor-20260102-030405-2.png",
                            "velkor-20260102-030405-3.png"};
  for (const char* name : expected) {
    const auto path = host::NextScreenshotPath(folder, time);
    EXPECT_EQ(path, folder / name);
    // The file has to exist before the next round, since a taken name is what moves the suffix on
    // to -2 and then -3.
    std::ofstream(path) << "taken";
  }
  std::filesystem::remove_all(folder);
}

TEST(ScreenshotTest, WritesThePictureOrSaysWhyNot) {
  const host::Picture picture(host::kPictureWidth * host::kPictureHeight, 0x00FF00);
  std::string error;
  const auto folder = std::filesystem::temp_directory_path() / ("velkor-shot-w-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto path = host::SaveScreenshot(picture, folder, &error);
  ASSERT_TRUE(path) << error;
  EXPECT_EQ(path->parent_path(), folder);
  EXPECT_GT(std::filesystem::file_size(*path), 0u);
  // The folder is not created on demand: a missing one is an error and fills in the text.
  EXPECT_FALSE(host::SaveScreenshot(picture, folder / "missing", &error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// The palette key's file reads back, through --palette's reader, as the
// same levels.
TEST(ScreenshotTest, PaletteFileReadsBackAsTheSameLevels) {
  const auto folder = std::filesystem::temp_directory_path() / ("velkor-shot-p-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  velkor::AnalogTable palette = velkor::AnalogPaletteDefaults;
  // One entry differs from the defaults, so getting the default palette back would not pass.
  palette[5] = {3, 9, 14};
  std::string error;
  const auto path = host::SavePalette(palette, folder, &error);
  ASSERT_TRUE(path) << error;
  EXPECT_EQ(path->extension(), ".gpl");
  host::ColourSettings settings;
  // ChooseColours gives a false result on success, hence ASSERT_FALSE.
  ASSERT_FALSE(host::ChooseColours(16, path->string(), settings));
  EXPECT_EQ(settings.palette, palette);
  EXPECT_FALSE(host::SavePalette(palette, folder / "missing", &error));
  std::filesystem::remove_all(folder);
}

}  // namespace
