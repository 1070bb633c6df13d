// Disk images given with --drive: a disk whose file system cannot be used
// is refused at start in one line that says how to make one; a formatted
// one is mapped.
#include <gtest/gtest.h>

#include <string>

#include "dos/disk_image.h"
#include "dos/fat_format.h"
#include "run/drive_options.h"
#include "support/dos_test_folder.h"

namespace {

TEST(DriveImageOption, AnUnformattedImageIsRefusedAtStartAndAFormattedOneMapped) {
  velkor_test::TestFolder folder;
  const auto blank = pc98::EncodeDiskImage(pc98::ImageFormat::kRaw, pc98::GeometryOf(pc98::DiskType::k144),
                                           pc98::BlankVolume(pc98::DiskType::k144));
  struct Case {
    const char* file;
    std::string bytes;
    bool refused;
  };
  const Case cases[] = {
      {"zero.hdm", std::string(1261568, '\0'), true},
      {"zero.img", std::string(1474560, '\0'), true},
      {"formatted.img", std::string(blank.begin(), blank.end()), false},
  };
  for (const Case& c : cases) {
    folder.Write(c.file, c.bytes);
    pc98::Drives drives;
    const std::string path = (folder.path() / c.file).string();
    const auto error = host::ApplyDriveOption("B=" + path, drives);
    if (!c.refused) {
      EXPECT_EQ(error, std::nullopt) << c.file;
      EXPECT_NE(drives.image(1), nullptr) << c.file;
      continue;
    }
    ASSERT_TRUE(error.has_value()) << c.file;
    EXPECT_TRUE(error->starts_with("\"" + path + "\": is not a FAT disk (the boot sector is unusable: ")) << *error;
    EXPECT_TRUE(error->ends_with("); velkor mkdisk makes one")) << *error;
    EXPECT_EQ(error->find('\n'), std::string::npos);
    EXPECT_EQ(drives.image(1), nullptr) << c.file;
  }
}

}  // namespace
