// The file commands on the folders users have: more names than a 16-bit
// search index counts, case twins, long names under their aliases, files
// kept private or reached through links, and leftovers of earlier saves.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "files/file_command_fixture.h"

namespace {

namespace fs = std::filesystem;
using velkor_test::FileCommandTest;
using Names = std::vector<std::string>;

struct HostFolderTest : FileCommandTest {
  HostFolderTest() {
    for (std::size_t i = 0; i < program.patterns.PatternStore.size(); ++i) {
      program.patterns.PatternStore[i] = static_cast<std::uint8_t>(i * 5 + 1);
    }
  }
  std::string Store() const {
    return std::string(program.patterns.PatternStore.begin(), program.patterns.PatternStore.begin() + 6144);
  }
  Names HostNames() const {
    Names names;
    for (const auto& entry : fs::directory_iterator(a.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The first row at or below `from` that holds the text, or 0.
  int RowWith(const std::string& text, int from = 1) const {
    for (int row = from; row <= 25; ++row) {
      if (Row(row).find(text) != std::string::npos) return row;
    }
    return 0;
  }
  void Save(const std::string& typed, bool confirm) {
    velkor::ClearMessageArea(program);
    SetField("");
    Type(typed);
    Keys({"RETURN"});
    if (confirm) Type("Y");
    Run(velkor::SaveFile);
  }
};

TEST_F(HostFolderTest, AListingAndAPickerOfMoreThan65535NamesEnd) {
  constexpr int kCount = 65536 + 40;
  velkor_test::TestFolder big(velkor_test::TestFolder::MemoryBase());
  machine.drives().Map(0, {big.str(), std::nullopt});
  for (int i = 0; i < kCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%06d.DAT", i);
    ::close(::open((big.path() / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  }
  // The search itself, bounded so that a wrapping index fails rather than hangs.
  std::array<std::uint8_t, pc98::kDtaBytes> dta{};
  machine.SetTransferArea(dta.data());
  int found = 0;
  for (auto r = machine.FindFirst("*.*", 0); !r.failed && found <= kCount; r = machine.FindNext()) ++found;
  ASSERT_EQ(found, kCount);

  Run(velkor::ListFiles);
  const int last = RowWith("F065575.DAT");
  ASSERT_NE(last, 0);
  EXPECT_EQ(Row(last), "F065574.DAT          　   F065575.DAT          　");
  EXPECT_NE(Row(last + 1).find("バイト　フリー"), std::string::npos);

  velkor::ClearMessageArea(program);
  Keys({"ESC"});
  Run(velkor::LoadFile);
  EXPECT_EQ(program.files.FileNameCount, 2000) << "the picker keeps its first 2000 names";
}

// The name typed is the host file the listing shows under it; the twin
// under its alias survives the save untouched.
TEST_F(HostFolderTest, SavingOverACaseTwinReplacesThatFileAndNoOther) {
  a.Write("PAT.DAT", "upper");
  a.Write("pat.dat", "lower");
  Save("PAT.DAT", true);
  EXPECT_EQ(Row(6), "    実行終了");
  EXPECT_TRUE(a.Read("PAT.DAT") == Store());
  EXPECT_EQ(a.Read("pat.dat"), "lower");
  Save("PAT~1.DAT", true);
  EXPECT_EQ(Row(6), "    実行終了");
  EXPECT_TRUE(a.Read("pat.dat") == Store()) << "the alias writes the twin it stands for";
  EXPECT_EQ(HostNames(), (Names{"PAT.DAT", "pat.dat"}));
}

// Names of the temporary files earlier versions wrote beside the target,
// all eight taken: a save still works and leaves them alone.
TEST_F(HostFolderTest, FilesOfEveryOldTemporaryNameNeverBlockASave) {
  Names expected = {"PAT1.DAT"};
  for (const char* name : {"VELKOR$$.$$$", "VELKOR$$.$$1", "VELKOR$$.$$2", "VELKOR$$.$$3", "VELKOR$$.$$4",
                           "VELKOR$$.$$5", "VELKOR$$.$$6", "VELKOR$$.$$7"}) {
    a.Write(name, "left");
    expected.push_back(name);
  }
  a.Write(".velkor-save-00000000deadbeef", "left by a killed save");
  a.Write("PAT1.DAT", "old");
  Save("PAT1.DAT", true);
  EXPECT_EQ(Row(6), "    実行終了");
  EXPECT_TRUE(a.Read("PAT1.DAT") == Store());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(HostNames(), expected);
}

TEST_F(HostFolderTest, SavingKeepsTheModeAndWritesThroughALinkInsideTheDrive) {
  a.Write("PRIVATE.DAT", "old");
  fs::permissions(a.path() / "PRIVATE.DAT", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directory(a.path() / "SUB");
  a.Write("SUB/REAL.DAT", "old");
  fs::create_symlink("SUB/REAL.DAT", a.path() / "LINK.DAT");
  Save("PRIVATE.DAT", true);
  EXPECT_EQ(Row(6), "    実行終了");
  Save("LINK.DAT", true);
  EXPECT_EQ(Row(6), "    実行終了");
  struct stat info {};
  ASSERT_EQ(::stat((a.path() / "PRIVATE.DAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "a private file stays private";
  EXPECT_TRUE(a.Read("PRIVATE.DAT") == Store());
  EXPECT_TRUE(fs::is_symlink(a.path() / "LINK.DAT"));
  EXPECT_TRUE(a.Read("SUB/REAL.DAT") == Store());
}

// Long, lower-case, spaced, dotted and non-ASCII names in the listing, the
// picker, load, save and kill, each under its alias.
TEST_F(HostFolderTest, LongNamesAreReachedUnderTheirAliasesByEveryCommand) {
  a.Write("sprites01.dat", "one");
  a.Write("sprites02.dat", "two");
  a.Write("my sprite.dat", "spaced");
  a.Write("a.b.c.dat", "dotted");
  a.Write(
      "\xC3\x84"
      "BC.DAT",
      "umlaut");
  a.Write("pat1.dat", "lower");
  Run(velkor::ListFiles);
  EXPECT_EQ(Row(4), "ABC~1.DAT           6　   BC~1.DAT            6　");
  EXPECT_EQ(Row(5), "MYSPRI~1.DAT        6　   PAT1.DAT            5　");
  EXPECT_EQ(Row(6), "SPRITE~1.DAT        3　   SPRITE~2.DAT        3　");

  velkor::ClearMessageArea(program);
  Keys({"DOWN", "RIGHT"});
  RunUntilItWaits(velkor::LoadFile);
  EXPECT_EQ(Row(4), "ABC~1.DAT    BC~1.DAT     MYSPRI~1.DAT PAT1.DAT");
  EXPECT_EQ(Row(5), "SPRITE~1.DAT SPRITE~2.DAT");
  EXPECT_EQ(Row(3), "[A] LOAD FILE NAME = SPRITE~2.DAT");
  velkor::ClearMessageArea(program);
  Keys({"DOWN", "RIGHT", "RETURN"});
  Run(velkor::LoadFile);
  EXPECT_EQ(Row(3), "LOAD END");
  EXPECT_EQ(std::string(program.patterns.PatternStore.begin(), program.patterns.PatternStore.begin() + 3), "two");
  EXPECT_EQ(Field().substr(0, 12), "SPRITE~2.DAT");

  Save("MYSPRI~1.DAT", true);
  EXPECT_EQ(Row(6), "    実行終了");
  EXPECT_TRUE(a.Read("my sprite.dat") == Store()) << "the host file keeps its long name";
  velkor::ClearMessageArea(program);
  Type("bc~1.dat");
  Keys({"RETURN"});
  Type("Y");
  Run(velkor::KillFile);
  EXPECT_EQ(Row(6), "    実行終了");
  Save("new.dat", false);
  EXPECT_EQ(HostNames(),
            (Names{"NEW.DAT", "a.b.c.dat", "my sprite.dat", "pat1.dat", "sprites01.dat", "sprites02.dat"}));
}

}  // namespace
