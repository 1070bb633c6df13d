// Image drives as other tools see them: disks made by mkfs.fat and mformat,
// files put in and read back by mcopy, mdir, mattrib and mtype, the editor's
// saves, loads, kills and listings through the script runner in between,
// and fsck.fat -n clean after each.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "support/dos_test_folder.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using velkor_test::CommandResult;
using velkor_test::RunCommand;

bool HaveTool(const std::string& tool) {
  return RunCommand({"sh", "-c", "command -v " + tool + " >/dev/null"}).exit_code == 0;
}

std::string RandomBytes(std::size_t count, std::mt19937& random) {
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// The editor's messages as the text dump shows them.
const std::string kDone = "    実行終了";
const std::string kSaveError = "    セーブ　エラー !!    ディスクが､一杯です。!!";
const std::string kKillError = "    KILL エラー！！実行をキャンセルしました｡";

// Key scripts. The name field starts with the last name, so a save clears
// it first.
const std::string kMakeData = "key E\nkey KP5 KP3 KP5\npress CTRL\nkey F\nrelease CTRL\nkey ESC\n";
std::string SaveKeys(const std::string& name, bool exists) {
  return "key S\nkey BS BS BS BS BS BS BS BS BS BS BS BS\ntype " + name + "\nkey RETURN\n" + (exists ? "key Y\n" : "");
}
std::string KillKeys(const std::string& name) { return "key K\ntype " + name + "\nkey RETURN\ntype Y\n"; }

class ImageTools : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"mkfs.fat", "mformat", "mcopy", "mdir", "mattrib", "mtype", "fsck.fat"}) {
      if (!HaveTool(tool)) GTEST_SKIP() << tool << " is missing (scripts/ installs it)";
    }
  }
  std::string Image() const { return (folder.path() / "disk.img").string(); }
  CommandResult Run(const std::vector<std::string>& argv) const { return RunCommand(argv, "", folder.str()); }
  CommandResult Velkor(const std::string& script) const {
    folder.Write("run.vks", script);
    return Run({VELKOR_BINARY, "--drive", "A=" + Image(), "--script", "run.vks", "--text", "end.txt"});
  }
  // The editor run with its file writes limited to blocks of 512 bytes (less
  // than the image), as a host folder whose disk fills under it: the image
  // cannot be stored.
  CommandResult VelkorUnableToStore(const std::string& script) const {
    folder.Write("run.vks", script);
    return Run({"sh", "-c",
                "trap '' XFSZ; ulimit -f 200; exec \"$0\" --drive A=disk.img --script run.vks --text end.txt",
                VELKOR_BINARY});
  }
  void Put(const std::string& name, const std::string& bytes, const std::string& where = "::/") const {
    folder.Write("put.tmp", bytes);
    const auto copied = Run({"mcopy", "-o", "-i", Image(), "put.tmp", where + name});
    ASSERT_EQ(copied.exit_code, 0) << copied.err;
  }
  std::string Type(const std::string& path) const { return Run({"mtype", "-i", Image(), path}).out; }
  // mdir's bare listing of every entry, hidden ones too, in disk order.
  std::string Names() const { return Run({"mdir", "-/", "-b", "-a", "-i", Image(), "::/"}).out; }
  // fsck.fat finds nothing: its version and its summary line only.
  void ExpectClean(const std::string& when) const {
    const auto check = Run({"fsck.fat", "-n", Image()});
    EXPECT_EQ(check.exit_code, 0) << when << ": " << check.out << check.err;
    EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 2) << when << ": " << check.out;
  }
  bool Says(const std::string& text) const { return folder.Read("end.txt").find(text) != std::string::npos; }

  velkor_test::TestFolder folder;
};

// A file another system wrote under a long name: a kill takes its long name
// with it, a save into the freed slot gets no stale long name, and a save
// over such a file keeps its long name valid.
TEST_F(ImageTools, LongNamesGoWithTheirFileAndStayValidOverASave) {
  ASSERT_EQ(Run({"mformat", "-C", "-i", Image(), "-f", "1440", "::"}).exit_code, 0);
  std::mt19937 random(29);
  const std::string first = RandomBytes(6144, random);
  const std::string second = RandomBytes(6144, random);
  folder.Write("Long Name Sprite.dat", first);
  folder.Write("Another Long Name.dat", second);
  ASSERT_EQ(Run({"mcopy", "-i", Image(), "Long Name Sprite.dat", "Another Long Name.dat", "::/"}).exit_code, 0);
  ASSERT_EQ(Names(), "::/Long Name Sprite.dat\n::/Another Long Name.dat\n");

  ASSERT_EQ(Velkor(KillKeys("LONGNA~1.DAT")).exit_code, 0);
  EXPECT_TRUE(Says(kDone));
  ExpectClean("after the kill");
  EXPECT_EQ(Names(), "::/Another Long Name.dat\n");

  ASSERT_EQ(Velkor(kMakeData + SaveKeys("NEW.DAT", false)).exit_code, 0);
  EXPECT_TRUE(Says(kDone));
  ExpectClean("after a save into the freed slot");
  EXPECT_EQ(Names(), "::/NEW.DAT\n::/Another Long Name.dat\n");
  const std::string made = Type("::/NEW.DAT");
  ASSERT_EQ(made.size(), 6144u);

  // Load NEW.DAT (the picker's first file) and save it over ANOTHE~1.DAT.
  ASSERT_EQ(Velkor("key L\nkey RETURN\n" + SaveKeys("ANOTHE~1.DAT", true)).exit_code, 0);
  EXPECT_TRUE(Says(kDone));
  ExpectClean("after a save over the long-named file");
  EXPECT_EQ(Names(), "::/NEW.DAT\n::/Another Long Name.dat\n");
  EXPECT_TRUE(Type("::/Another Long Name.dat") == made);
}

// 224 of 224 root entries taken: a save over one of them needs no spare
// entry, and the replaced file's clusters are given back; a new name still
// finds no room, and leaves nothing.
TEST_F(ImageTools, ASaveOverAFileInAFullRootNeedsNoNewEntry) {
  ASSERT_EQ(Run({"mformat", "-C", "-i", Image(), "-f", "1440", "::"}).exit_code, 0);
  std::vector<std::string> argv = {"mcopy", "-i", Image()};
  for (int i = 0; i < 223; ++i) {
    const std::string name = "E" + std::to_string(i) + ".TXT";
    folder.Write(name, "");
    argv.push_back(name);
  }
  std::mt19937 random(2);
  const std::string old = RandomBytes(6144, random);
  folder.Write("PAT.DAT", old);
  argv.push_back("PAT.DAT");
  argv.push_back("::/");
  ASSERT_EQ(Run(argv).exit_code, 0);
  const std::string before = Names();

  ASSERT_EQ(Velkor(kMakeData + SaveKeys("PAT.DAT", true)).exit_code, 0);
  EXPECT_TRUE(Says(kDone)) << folder.Read("end.txt");
  ExpectClean("after the save over PAT.DAT");
  EXPECT_EQ(Names(), before);
  const std::string saved = Type("::/PAT.DAT");
  EXPECT_EQ(saved.size(), 6144u);
  EXPECT_FALSE(saved == old);
  const std::string free_line = Run({"mdir", "-i", Image(), "::/"}).out;
  EXPECT_NE(free_line.find("1 451 520 bytes free"), std::string::npos) << "6 KB taken: " << free_line;

  ASSERT_EQ(Velkor(kMakeData + SaveKeys("OTHER.DAT", false)).exit_code, 0);
  EXPECT_TRUE(Says(kSaveError));
  ExpectClean("after the refused save");
  EXPECT_EQ(Names(), before);
  EXPECT_NE(Run({"mdir", "-i", Image(), "::/"}).out.find("1 451 520 bytes free"), std::string::npos);
}

// Clusters over 32 KB are refused at start in one line; up to 32 KB they
// are counted: the listing's free space is mdir's.
TEST_F(ImageTools, ClustersOver32KBAreRefusedAndUpTo32KBCounted) {
  struct Disk {
    std::vector<std::string> format;  // mkfs.fat's options before the image and its size
    const char* kilobytes;
    bool usable;
  };
  const Disk disks[] = {
      {{"-S", "1024", "-s", "64", "-F", "12", "-M", "0xfe", "-g", "2/8"}, "1232", false},
      {{"-S", "512", "-s", "128", "-F", "12"}, "2464", false},
      {{"-S", "1024", "-s", "32", "-F", "12", "-M", "0xfe", "-g", "2/8"}, "1232", true},
      {{"-S", "512", "-s", "64", "-F", "12"}, "16384", true},
      {{"-S", "512", "-s", "8", "-F", "16"}, "40960", true},
      {{"-S", "1024", "-s", "4", "-F", "16"}, "40960", true},
  };
  std::mt19937 random(3);
  for (const Disk& disk : disks) {
    const std::string what = testing::PrintToString(disk.format);
    fs::remove(Image());
    std::vector<std::string> argv = {"mkfs.fat", "-C"};
    argv.insert(argv.end(), disk.format.begin(), disk.format.end());
    argv.insert(argv.end(), {Image(), disk.kilobytes});
    ASSERT_EQ(Run(argv).exit_code, 0) << what;
    Put("NOTE.TXT", RandomBytes(40000, random));
    const std::string mdir = Run({"mdir", "-i", Image(), "::/"}).out;
    const auto run = Velkor("key F\ntext list.txt\n" + kMakeData + SaveKeys("PAT.DAT", false) + "key F\n");
    if (!disk.usable) {
      EXPECT_EQ(run.exit_code, 2) << what;
      EXPECT_NE(run.err.find("clusters are larger than 32 KB"), std::string::npos) << what << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      continue;
    }
    ASSERT_EQ(run.exit_code, 0) << what << run.err;
    const std::string listing = folder.Read("list.txt");
    const std::smatch free = [&] {
      std::smatch m;
      std::regex_search(listing, m, std::regex(R"(\s(\d+)　バイト　フリー)"));
      return m;
    }();
    ASSERT_FALSE(free.empty()) << listing;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(mdir, m, std::regex(R"(([\d ]+) bytes free)"))) << mdir;
    std::string digits = m[1];
    std::erase(digits, ' ');
    EXPECT_EQ(free[1].str(), digits) << what;
    EXPECT_TRUE(Says(kDone)) << what;
    EXPECT_EQ(Type("::/PAT.DAT").size(), 6144u) << what;
    ExpectClean(what);
  }
}

// A save over a hidden or system file is refused, as DOS's create refuses
// it, and leaves nothing on the disk; a temporary that a killed save left
// counts as free space, so a save that fits with it gone is done.
TEST_F(ImageTools, AFailedSaveLeavesNothingAndALeftoverIsFreeSpace) {
  ASSERT_EQ(Run({"mformat", "-C", "-i", Image(), "-f", "1440", "::"}).exit_code, 0);
  std::mt19937 random(4);
  for (const char* attribute : {"+h", "+s"}) {
    const std::string kept = RandomBytes(6144, random);
    Put("KEPT.DAT", kept);
    ASSERT_EQ(Run({"mattrib", "-i", Image(), attribute, "::/KEPT.DAT"}).exit_code, 0);
    const std::string before = Names();
    ASSERT_EQ(Velkor(kMakeData + SaveKeys("KEPT.DAT", false)).exit_code, 0);
    EXPECT_TRUE(Says(kSaveError)) << attribute;
    EXPECT_EQ(Names(), before) << attribute;
    EXPECT_TRUE(Type("::/KEPT.DAT") == kept) << attribute;
    const std::string attributes = Run({"mattrib", "-i", Image(), "::/KEPT.DAT"}).out;
    EXPECT_NE(attributes.find(attribute[1] == 'h' ? "H" : "S"), std::string::npos) << attributes;
    ExpectClean(attribute);
    ASSERT_EQ(Run({"mattrib", "-i", Image(), "-h", "-s", "::/KEPT.DAT"}).exit_code, 0);
    ASSERT_EQ(Run({"mdel", "-i", Image(), "::/KEPT.DAT"}).exit_code, 0);
  }

  // Fill the disk up to 4 KB, with 20 KB of it a stopped save's temporary.
  Put("VLKR12AB.$$$", RandomBytes(20480, random));
  const std::string mdir = Run({"mdir", "-i", Image(), "::/"}).out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(mdir, m, std::regex(R"(([\d ]+) bytes free)"))) << mdir;
  std::string digits = m[1];
  std::erase(digits, ' ');
  Put("FILL.TXT", RandomBytes(std::stoul(digits) - 4096, random));
  ASSERT_NE(Run({"mdir", "-i", Image(), "::/"}).out.find(" 4 096 bytes free"), std::string::npos);

  ASSERT_EQ(Velkor("key F\ntext list.txt\n" + kMakeData + SaveKeys("NEW.DAT", false)).exit_code, 0);
  EXPECT_TRUE(Says(kDone)) << folder.Read("end.txt");
  const std::string listing = folder.Read("list.txt");
  EXPECT_EQ(listing.find("VLKR"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" 24576　バイト　フリー"), std::string::npos) << listing;
  EXPECT_EQ(Names(), "::/NEW.DAT\n::/FILL.TXT\n") << "the new file in the leftover's slot";
  EXPECT_EQ(Type("::/NEW.DAT").size(), 6144u);
  ExpectClean("after the save");
}

// The host folder cannot take the new image: the save and the kill report
// their errors, and the disk holds what it held.
TEST_F(ImageTools, ASaveOrKillThatCannotBeStoredReportsItsError) {
  ASSERT_EQ(Run({"mformat", "-C", "-i", Image(), "-f", "1440", "::"}).exit_code, 0);
  std::mt19937 random(5);
  const std::string old = RandomBytes(6144, random);
  Put("PAT.DAT", old);
  const std::string image = folder.Read("disk.img");

  ASSERT_EQ(VelkorUnableToStore(kMakeData + SaveKeys("PAT.DAT", true)).exit_code, 0);
  EXPECT_TRUE(Says(kSaveError)) << folder.Read("end.txt");
  ASSERT_EQ(VelkorUnableToStore(kMakeData + SaveKeys("NEW.DAT", false)).exit_code, 0);
  EXPECT_TRUE(Says(kSaveError)) << folder.Read("end.txt");
  ASSERT_EQ(VelkorUnableToStore(KillKeys("PAT.DAT")).exit_code, 0);
  EXPECT_TRUE(Says(kKillError)) << folder.Read("end.txt");
  EXPECT_TRUE(folder.Read("disk.img") == image);
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << "nothing hidden left beside the image";
  }
  EXPECT_EQ(Names(), "::/PAT.DAT\n");
  EXPECT_TRUE(Type("::/PAT.DAT") == old);
}

// Another user's image keeps its owner, group and mode through a save, as a
// file of a folder drive does.
TEST_F(ImageTools, ASaveKeepsTheImagesOwnerAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving the image another owner needs root";
  ASSERT_EQ(Run({"mformat", "-C", "-i", Image(), "-f", "1440", "::"}).exit_code, 0);
  ASSERT_EQ(::chown(Image().c_str(), 12345, 23456), 0);
  ASSERT_EQ(::chmod(Image().c_str(), 0664), 0);
  ASSERT_EQ(Velkor(kMakeData + SaveKeys("PAT.DAT", false)).exit_code, 0);
  EXPECT_TRUE(Says(kDone));
  struct stat info {};
  ASSERT_EQ(::stat(Image().c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 12345u);
  EXPECT_EQ(info.st_gid, 23456u);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  EXPECT_EQ(Type("::/PAT.DAT").size(), 6144u);
}

}  // namespace
