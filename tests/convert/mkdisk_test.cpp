// velkor mkdisk: a blank formatted disk in each format, never over an
// existing file and never half written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dos/image_drive.h"
#include "support/dos_test_folder.h"
#include "support/run_command.h"

namespace {

using velkor_test::RunCommand;

TEST(Mkdisk, WritesEachDiskInEachFormatAsADriveTakesIt) {
  // The arguments after the file name, then what the finished image must show when opened as a
  // drive.
  struct Case {
    std::vector<std::string> args;
    const char* file;
    pc98::ImageFormat format;
    pc98::DiskType type;
    std::uint32_t free_clusters;
  };
  // Without --format the extension decides, in either case (A.D88); the option wins over an
  // extension such as .dsk and serves a name with none. The free counts are whole data areas: a
  // 1.44 disk has 2880 sectors, less 1 boot, 18 FAT and 14 root directory sectors, which leaves
  // 2847 clusters of one sector.
  const Case cases[] = {
      {{}, "a.hdm", pc98::ImageFormat::kRaw, pc98::DiskType::k2hd, 1221},
      {{}, "a.fdi", pc98::ImageFormat::kFdi, pc98::DiskType::k2hd, 1221},
      {{}, "A.D88", pc98::ImageFormat::kD88, pc98::DiskType::k2hd, 1221},
      {{"--type", "1.44"}, "b.img", pc98::ImageFormat::kRaw, pc98::DiskType::k144, 2847},
      {{"--type", "2dd", "--format", "d88"}, "c.dsk", pc98::ImageFormat::kD88, pc98::DiskType::k2dd, 634},
      {{"--format", "FDI", "--type", "1.44"}, "d", pc98::ImageFormat::kFdi, pc98::DiskType::k144, 2847},
  };
  velkor_test::TestFolder folder;
  for (const Case& c : cases) {
    std::vector<std::string> argv = {VELKOR_BINARY, "mkdisk", c.file};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto result = RunCommand(argv, "", folder.str());
    ASSERT_EQ(result.exit_code, 0) << c.file << result.err;
    EXPECT_EQ(result.out + result.err, "") << c.file;
    const pc98::OpenedImage opened = pc98::ImageDrive::Open(folder.path() / c.file);
    // Has to stop the test on failure, since the lines below dereference the drive.
    ASSERT_TRUE(opened.drive) << c.file << ": " << opened.error;
    EXPECT_EQ(opened.drive->format(), c.format) << c.file;
    EXPECT_EQ(opened.drive->problem(), "") << c.file;
    EXPECT_EQ(opened.drive->Space().free_clusters, c.free_clusters) << c.file;
  }
  // Nothing but the images is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 6);
}

TEST(Mkdisk, RefusesToReplaceAFileAndSaysSoInOneLine) {
  velkor_test::TestFolder folder;
  folder.Write("disk.hdm", "precious");
  // A link to a missing target: a plain exists() follows it and answers false, so mkdisk has to
  // notice the link itself.
  std::filesystem::create_symlink("nowhere", folder.path() / "link.hdm");
  for (const char* name : {"disk.hdm", "link.hdm"}) {
    const auto result = RunCommand({VELKOR_BINARY, "mkdisk", name}, "", folder.str());
    EXPECT_EQ(result.exit_code, 2) << name;
    EXPECT_EQ(result.err, std::string("velkor: ") + name + ": exists; mkdisk does not replace a file\n");
  }
  EXPECT_EQ(folder.Read("disk.hdm"), "precious");
  // Writing through the link would have created its target.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "nowhere"));
}

TEST(Mkdisk, UsageErrorsAndUnwritableFoldersLeaveNoFile) {
  velkor_test::TestFolder folder;
  // An unknown type, an unknown format, no image and two images: each is a usage error with exit
  // code 2, while a place that cannot be written gives 1.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"x.hdm", "--type", "2hc"}, {"x.hdm", "--format", "nfd"}, {}, {"x.hdm", "y.hdm"}}) {
    std::vector<std::string> argv = {VELKOR_BINARY, "mkdisk"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = RunCommand(argv, "", folder.str());
    EXPECT_EQ(result.exit_code, 2) << testing::PrintToString(args);
    // The error, then the usage line.
    EXPECT_EQ(result.err.substr(result.err.find('\n') + 1),
              "usage: velkor mkdisk [OPTIONS] IMAGE; velkor mkdisk --help lists them\n");
  }
  std::filesystem::create_directory(folder.path() / "locked");
  ::chmod((folder.path() / "locked").c_str(), 0555);
  // Mode 0555 lets the folder be entered and listed but takes no new file.
  const auto result = RunCommand({VELKOR_BINARY, "mkdisk", "locked/x.hdm"}, "", folder.str());
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.err.starts_with("velkor: locked/x.hdm: cannot be written")) << result.err;
  }
  const auto missing = RunCommand({VELKOR_BINARY, "mkdisk", "no/such/folder/x.hdm"}, "", folder.str());
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_TRUE(missing.err.starts_with("velkor: no/such/folder/x.hdm: cannot be written")) << missing.err;
  // Only "locked" is there: the usage errors left no x.hdm, and the missing folders were not
  // created on the way.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
  // As root the write above can succeed, so its image goes before the count. For other users the
  // count also catches a leftover temporary file.
  if (::geteuid() == 0) std::filesystem::remove(folder.path() / "locked" / "x.hdm");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() / "locked"), {}), 0);
}

}  // namespace

namespace {

TEST(ImageDriveOption, OneImageInTwoDrivesIsOneDiskAndAnUnknownOneIsRefusedInOneLine) {
  velkor_test::TestFolder folder;
  ASSERT_EQ(RunCommand({VELKOR_BINARY, "mkdisk", "w.hdm"}, "", folder.str()).exit_code, 0);
  // The seven BS presses match the seven characters of ONE.DAT, which are taken back before
  // TWO.DAT is typed.
  folder.Write("two.vks",
               "key S\ntype ONE.DAT\nkey RETURN\n"
               "key B\nkey S\nkey BS BS BS BS BS BS BS\ntype TWO.DAT\nkey RETURN\n");
  // The two paths differ as text but name one file, so comparing the strings would not show that
  // the drives share a disk.
  const auto run = RunCommand({VELKOR_BINARY, "--drive", "A=w.hdm", "--drive", "B=./w.hdm", "--script", "two.vks"}, "",
                              folder.str());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const pc98::OpenedImage opened = pc98::ImageDrive::Open(folder.path() / "w.hdm");
  ASSERT_TRUE(opened.drive);
  std::vector<pc98::DirEntry> entries;
  ASSERT_FALSE(opened.drive->List({}, entries).failed);
  // Two separate views of the image could each write their own directory and FAT, and the later
  // save would drop the earlier one.
  EXPECT_EQ(entries.size(), 2u) << "both saves are on the disk";

  folder.Write("bad.d88", std::string(1000, 'x'));
  const auto refused = RunCommand({VELKOR_BINARY, "--drive", "A=bad.d88", "--script", "two.vks"}, "", folder.str());
  EXPECT_EQ(refused.exit_code, 2);
  // The header's size field is four 'x' bytes, 78787878h, which is 2,021,161,080 in decimal.
  EXPECT_EQ(refused.err, "velkor: \"bad.d88\": D88 header says the disk is 2,021,161,080 bytes, the file is 1,000\n");
}

}  // namespace
