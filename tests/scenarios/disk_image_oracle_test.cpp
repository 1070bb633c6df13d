// Image drives checked by independent tools: disks formatted by mkfs.fat
// and mformat with files put in by mcopy are listed and loaded by the
// editor through the script runner, and what the editor saves into them
// reads back byte for byte through mcopy, with fsck.fat finding nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "support/dos_test_folder.h"
#include "support/run_command.h"

namespace {

using velkor_test::RunCommand;

bool HaveTool(const std::string& tool) {
  return RunCommand({"sh", "-c", "command -v " + tool + " >/dev/null"}).exit_code == 0;
}

std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

struct OracleDisk {
  const char* what;
  const char* file_name;
  std::vector<std::string> format;  // the command that makes the image; IMAGE stands for its path, VELKOR for us
  const char* mtools_suffix;        // after the image path for mtools: an offset past a header
};

class ImageOracle : public ::testing::TestWithParam<OracleDisk> {
 protected:
  void SetUp() override {
    for (const char* tool : {"mkfs.fat", "mformat", "mcopy", "fsck.fat"}) {
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " is missing (scripts/ installs it)";
    }
  }
  std::string Image() const { return (folder.path() / GetParam().file_name).string(); }
  std::string Mtools() const { return Image() + GetParam().mtools_suffix; }
  velkor_test::CommandResult Run(std::vector<std::string> argv) const {
    for (std::string& arg : argv) {
      if (arg == "IMAGE") arg = Image();
      if (arg == "VELKOR") arg = VELKOR_BINARY;
    }
    return RunCommand(argv, "", folder.str());
  }
  velkor_test::CommandResult Velkor(const std::string& drive, const std::string& script) const {
    folder.Write("run.vks", script);
    return RunCommand({VELKOR_BINARY, "--drive", "A=" + drive, "--script", "run.vks", "--text", "end.txt"}, "",
                      folder.str());
  }

  velkor_test::TestFolder folder;
};

TEST_P(ImageOracle, FilesPutInByMcopyAreListedLoadedAndSavedBackIdentical) {
  const OracleDisk& disk = GetParam();
  const auto formatted = Run(disk.format);
  ASSERT_EQ(formatted.exit_code, 0) << formatted.err;
  const std::string pattern = RandomBytes(6144, 1);
  folder.Write("PAT1.DAT", pattern);
  folder.Write("NOTE.TXT", "not a pattern");
  const auto copied = Run({"mcopy", "-i", Mtools(), "PAT1.DAT", "NOTE.TXT", "::/"});
  ASSERT_EQ(copied.exit_code, 0) << copied.err;

  // List, load PAT1.DAT with the picker and save it as COPY.DAT; then make
  // new data in the editor and save it over PAT1.DAT (answering the
  // overwrite question); list again. The same script on a folder drive
  // gives the files the image must hold.
  const std::string script =
      "key F\n"
      "text list.txt\n"
      "key L\nkey RETURN\n"
      "key S\nkey BS BS BS BS BS BS BS BS\ntype COPY.DAT\nkey RETURN\n"
      "key E\nkey KP5 KP3 KP5\npress CTRL\nkey F\nrelease CTRL\nkey ESC\n"
      "key S\nkey BS BS BS BS BS BS BS BS\ntype PAT1.DAT\nkey RETURN\nkey Y\n"
      "key F\n";
  std::filesystem::create_directory(folder.path() / "host");
  std::filesystem::copy_file(folder.path() / "PAT1.DAT", folder.path() / "host" / "PAT1.DAT");
  std::filesystem::copy_file(folder.path() / "NOTE.TXT", folder.path() / "host" / "NOTE.TXT");
  ASSERT_EQ(Velkor((folder.path() / "host").string(), script).exit_code, 0);
  const std::string made = folder.Read("host/PAT1.DAT");
  ASSERT_EQ(folder.Read("host/COPY.DAT"), pattern);
  ASSERT_NE(made, pattern);
  const auto run = Velkor(Image(), script);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string listing = folder.Read("list.txt");
  EXPECT_NE(listing.find("PAT1.DAT         6144"), std::string::npos) << listing;
  EXPECT_NE(listing.find("NOTE.TXT           13"), std::string::npos) << listing;
  const std::string end = folder.Read("end.txt");
  EXPECT_NE(end.find("COPY.DAT         6144"), std::string::npos) << end;

  for (const char* name : {"COPY.DAT", "PAT1.DAT"}) {
    const std::string out_name = std::string("out-") + name;
    const auto back = Run({"mcopy", "-n", "-i", Mtools(), std::string("::/") + name, out_name});
    ASSERT_EQ(back.exit_code, 0) << back.err;
    EXPECT_EQ(folder.Read(out_name), folder.Read(std::string("host/") + name)) << name << " on " << disk.what;
  }
  // fsck.fat takes no offset: it checks the sectors after the header.
  std::string checked = Image();
  if (std::string(disk.mtools_suffix) == "@@4096") {
    folder.Write("sectors.raw", folder.Read(disk.file_name).substr(4096));
    checked = (folder.path() / "sectors.raw").string();
  }
  const auto check = Run({"fsck.fat", "-n", checked});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  EXPECT_EQ(check.out.find("differ"), std::string::npos) << check.out;
}

INSTANTIATE_TEST_SUITE_P(
    FormattedByOthers, ImageOracle,
    ::testing::Values(
        OracleDisk{"a 2HD disk of 1,024-byte sectors from mkfs.fat",
                   "disk.hdm",
                   {"mkfs.fat", "-C",  "-F", "12", "-S", "1024", "-s", "1",   "-f",    "2",
                    "-r",       "192", "-R", "1",  "-M", "0xfe", "-g", "2/8", "IMAGE", "1232"},
                   ""},
        OracleDisk{"a 1.44 MB disk from mformat", "disk.img", {"mformat", "-C", "-i", "IMAGE", "-f", "1440", "::"}, ""},
        OracleDisk{"a 2DD disk from mkfs.fat",
                   "disk.tfd",
                   {"mkfs.fat", "-C", "-F", "12", "-S", "512", "-s", "2", "-r", "112", "-M", "0xfb", "-g", "2/8",
                    "IMAGE", "640"},
                   ""},
        OracleDisk{"a 16 MB FAT16 disk from mkfs.fat",
                   "hard.img",
                   {"mkfs.fat", "-C", "-F", "16", "-s", "2", "IMAGE", "16384"},
                   ""},
        OracleDisk{"an FDI image from velkor mkdisk, read by mtools past its header",
                   "disk.fdi",
                   {"VELKOR", "mkdisk", "IMAGE"},
                   "@@4096"},
        OracleDisk{"a 1.44 MB raw image from velkor mkdisk",
                   "disk144.img",
                   {"VELKOR", "mkdisk", "--type", "1.44", "IMAGE"},
                   ""},
        OracleDisk{
            "a 2DD raw image from velkor mkdisk", "disk2dd.hdm", {"VELKOR", "mkdisk", "--type", "2dd", "IMAGE"}, ""}),
    [](const ::testing::TestParamInfo<OracleDisk>& param_info) {
      std::string name = param_info.param.file_name;
      std::replace(name.begin(), name.end(), '.', '_');
      return name;
    });

// An image that another tool wrote, holding what a save stopped half way
// leaves (its temporary, VLKRxxxx.$$$) beside a read-only file and a
// directory of that form: the listing shows neither the temporary nor the
// directory, and after the next save mdir finds the temporary gone, the
// others there, and fsck.fat nothing wrong.
TEST(ImageLeftovers, TheNextSaveRemovesAStoppedSavesTemporaryAndKeepsTheUsersFiles) {
  for (const char* tool : {"mcopy", "mattrib", "mmd", "mdir", "fsck.fat"}) {
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is missing (scripts/ installs it)";
  }
  velkor_test::TestFolder folder;
  const auto run = [&](const std::vector<std::string>& argv) { return RunCommand(argv, "", folder.str()); };
  ASSERT_EQ(run({VELKOR_BINARY, "mkdisk", "disk.hdm"}).exit_code, 0);
  folder.Write("VLKR1A2B.$$$", "half a save");
  folder.Write("VLKRABCD.$$$", "the user's");
  ASSERT_EQ(run({"mcopy", "-i", "disk.hdm", "VLKR1A2B.$$$", "VLKRABCD.$$$", "::/"}).exit_code, 0);
  ASSERT_EQ(run({"mattrib", "-i", "disk.hdm", "+r", "::/VLKRABCD.$$$"}).exit_code, 0);
  ASSERT_EQ(run({"mmd", "-i", "disk.hdm", "::/VLKR0000.$$$"}).exit_code, 0);

  folder.Write("run.vks",
               "key F\ntext list.txt\n"
               "key E\nkey KP5 KP3 KP5\npress CTRL\nkey F\nrelease CTRL\nkey ESC\n"
               "key S\ntype SPRITES.DAT\nkey RETURN\n");
  const auto saved = run({VELKOR_BINARY, "--drive", "A=disk.hdm", "--script", "run.vks"});
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  const std::string listing = folder.Read("list.txt");
  EXPECT_NE(listing.find("VLKRABCD.$$$"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("VLKR1A2B"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("VLKR0000"), std::string::npos) << listing;

  const auto names = run({"mdir", "-b", "-i", "disk.hdm", "::/"});
  ASSERT_EQ(names.exit_code, 0) << names.err;
  // The new file takes the slot the temporary held.
  EXPECT_EQ(names.out, "::/SPRITES.DAT\n::/VLKRABCD.$$$\n::/VLKR0000.$$$/\n");
  ASSERT_EQ(run({"mcopy", "-n", "-i", "disk.hdm", "::/VLKRABCD.$$$", "back.txt"}).exit_code, 0);
  EXPECT_EQ(folder.Read("back.txt"), "the user's");
  const auto check = run({"fsck.fat", "-n", "disk.hdm"});
  EXPECT_EQ(check.exit_code, 0) << check.out;
}

// floptool reads D88 and FDI images as a PC-9801 emulator does; it turns
// them into raw sectors, which mtools and fsck.fat then read. (This
// floptool converts 2HD disks only: it cannot lay out the 1.44 MB and 2DD
// tracks of these formats.)
TEST(FloptoolOracle, OurD88AndFdiImagesHoldTheSectorsOfOurHdmAndTheFilesWeSave) {
  for (const char* tool : {"floptool", "mcopy", "fsck.fat"}) {
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is missing (scripts/ installs it)";
  }
  velkor_test::TestFolder folder;
  const auto run = [&](const std::vector<std::string>& argv) { return RunCommand(argv, "", folder.str()); };
  for (const char* name : {"blank.hdm", "blank.d88", "blank.fdi", "saved.d88", "saved.fdi"}) {
    ASSERT_EQ(run({VELKOR_BINARY, "mkdisk", name}).exit_code, 0) << name;
  }
  const struct {
    const char* image;
    const char* floptool_format;
  } converts[] = {{"blank.d88", "d88"}, {"blank.fdi", "pc98_fdi"}, {"saved.d88", "d88"}, {"saved.fdi", "pc98_fdi"}};

  // The editor saves the same made data into both images.
  folder.Write("run.vks",
               "key E\nkey KP5 KP3 KP5\npress CTRL\nkey F\nrelease CTRL\nkey ESC\n"
               "key S\ntype SPRITES.DAT\nkey RETURN\n");
  std::filesystem::create_directory(folder.path() / "host");
  ASSERT_EQ(run({VELKOR_BINARY, "--drive", "A=host", "--script", "run.vks"}).exit_code, 0);
  const std::string made = folder.Read("host/SPRITES.DAT");
  ASSERT_FALSE(made.empty());
  for (const char* image : {"saved.d88", "saved.fdi"}) {
    ASSERT_EQ(run({VELKOR_BINARY, "--drive", std::string("A=") + image, "--script", "run.vks"}).exit_code, 0);
  }
  const std::string blank = folder.Read("blank.hdm");
  for (const auto& convert : converts) {
    const std::string raw = std::string(convert.image) + ".raw";
    const auto converted = run({"floptool", "flopconvert", convert.floptool_format, "pc98", convert.image, raw});
    ASSERT_EQ(converted.exit_code, 0) << convert.image << converted.out << converted.err;
    if (std::string(convert.image).starts_with("blank")) {
      EXPECT_TRUE(folder.Read(raw) == blank) << convert.image << " differs from blank.hdm";
      continue;
    }
    const auto check = run({"fsck.fat", "-n", raw});
    EXPECT_EQ(check.exit_code, 0) << convert.image << check.out;
    ASSERT_EQ(run({"mcopy", "-n", "-i", raw, "::/SPRITES.DAT", raw + ".dat"}).exit_code, 0) << convert.image;
    EXPECT_TRUE(folder.Read(raw + ".dat") == made) << convert.image;
  }
}

}  // namespace
