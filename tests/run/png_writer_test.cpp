/*
 * Writes pictures with WritePng into a temporary folder, reads them back through libpng and
 * compares them pixel by pixel. One picture is computed to vary in all channels, another comes
 * from RenderScreen. Reading back does not go through the project's own code, so a mistake in the
 * writer cannot cancel itself out. The last test turns to writes that must fail, and checks the
 * message and that no partial file stays behind for a picture too small.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "run/renderer.h"

namespace host {
namespace {

class PngWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("velkor_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  // Runs after a failed assertion too, so no files pile up.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

// Reads a PNG back as 0x00RRGGBB pixels.
bool ReadPng(const std::string& path, Picture& picture, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  // Must come after the header is read, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which depends on it. libpng then converts to three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  picture.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < picture.size(); ++i) {
    picture[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return true;
}

TEST_F(PngWriterTest, RoundTripKeepsEveryPixel) {
  Picture picture(kPictureWidth * kPictureHeight);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    // Scatters the values over all three channels, so swapped channels or shifted rows would show:
    // pixel 1 is 0x3779B1. The mask clears the top byte, which ReadPng always returns as 0.
    picture[i] = static_cast<std::uint32_t>((i * 2654435761u) & 0xFFFFFFu);
  }
  const std::string path = (folder_ / "shot.png").string();
  std::string error;
  ASSERT_TRUE(WritePng(path, picture, kPictureWidth, kPictureHeight, &error)) << error;
  Picture back;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadPng(path, back, width, height));
  EXPECT_EQ(width, kPictureWidth);
  EXPECT_EQ(height, kPictureHeight);
  EXPECT_EQ(back, picture);
}

TEST_F(PngWriterTest, RenderedScreenRoundTrip) {
  pc98::Machine machine;
  machine.graphics().SetDisplayOn(true);
  for (int i = 0; i < pc98::kPlaneBytes; i += 3) machine.graphics().plane(pc98::kRed)[i] = 0xA5;
  Picture picture;
  RenderScreen(machine, 0, picture);
  const std::string path = (folder_ / "screen.png").string();
  std::string error;
  ASSERT_TRUE(WritePng(path, picture, kPictureWidth, kPictureHeight, &error)) << error;
  Picture back;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadPng(path, back, width, height));
  EXPECT_EQ(back, picture);
}

TEST_F(PngWriterTest, FailuresAreReportedWithThePath) {
  // Twelve pixels, enough for 4 by 3; the 5 by 3 case asks for fifteen.
  const Picture picture(4 * 3, 0x123456);
  struct Case {
    const char* name;
    std::string path;
    int width, height;
  };
  const Case cases[] = {
      {"missing folder", (folder_ / "no" / "such" / "x.png").string(), 4, 3},
      {"path is a folder", folder_.string(), 4, 3},
      {"picture too small", (folder_ / "small.png").string(), 5, 3},
      {"empty size", (folder_ / "empty.png").string(), 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(WritePng(c.path, picture, c.width, c.height, &error));
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
  }
  // Without a place for the message the failure is still reported.
  EXPECT_FALSE(WritePng((folder_ / "no" / "x.png").string(), picture, 4, 3, nullptr));
  // The size must be refused without leaving a file behind.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "small.png"));
}

}  // namespace
}  // namespace host
