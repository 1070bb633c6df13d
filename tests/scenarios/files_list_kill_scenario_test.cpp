// The listing, kill, the drive keys, an empty floppy drive, and names that
// try to leave the drive, through the script runner.
#include <gtest/gtest.h>

#include <filesystem>

#include "files_scenario.h"

namespace {

using velkor_test::FindRow;
using velkor_test::RunScenario;
using velkor_test::RunWithDrives;
using velkor_test::TestFolder;

// The files are written out of name order to show that the listing sorts them. SUBDIR must not
// appear, and an empty file gets a blank size instead of 0.
TEST(FilesListScenario, TwoEntriesARowSizesBlankLedThenTheFreeSpace) {
  TestFolder a;
  a.Write("PAT1.DAT", std::string(6144, 'p'));
  a.Write("EMPTY", "");
  a.Write("NOTE.TXT", "12345");
  std::filesystem::create_directory(a.path() / "SUBDIR");
  const auto s = RunWithDrives("key F\n", {"A=" + a.str() + ",capacity=65536"});
  EXPECT_EQ(s.Row(3), "[A] FILES *.*");
  EXPECT_EQ(s.Row(4), "EMPTY                　   NOTE.TXT            5　");
  EXPECT_EQ(s.Row(5), "PAT1.DAT         6144　");
  // 65536 - 58368 leaves 7168 bytes in use, which fits 6144 for PAT1.DAT plus a full 1024 for the
  // five bytes of NOTE.TXT. The empty file and the folder add nothing.
  EXPECT_EQ(s.Row(6), "   58368　バイト　フリー");
  EXPECT_EQ(s.Row(7), "");
  EXPECT_EQ(s.Row(8), "[A]");
}

TEST(FilesKillScenario, AsksThenDeletesOrCancels) {
  TestFolder a;
  a.Write("PAT1.DAT", "x");
  // The three runs share one folder, so their order matters: N must leave the file for the second
  // run to delete, and the third needs it gone.
  const auto kept = RunScenario("key K\ntype PAT1.DAT\nkey RETURN\nkey N\n", a.str());
  EXPECT_EQ(kept.Row(4), "  * KILL FILE NAME = PAT1.DAT");
  EXPECT_EQ(kept.Row(5), "    ファイル確認 OK Y-N ?");
  EXPECT_EQ(kept.Row(6), "    キャンセル　!!");
  EXPECT_TRUE(a.Exists("PAT1.DAT"));
  const auto gone = RunScenario("key K\ntype PAT1.DAT\nkey RETURN\ntype Y\n", a.str());
  EXPECT_EQ(gone.Row(6), "    実行終了");
  EXPECT_FALSE(a.Exists("PAT1.DAT"));
  const auto missing = RunScenario("key K\ntype PAT1.DAT\nkey RETURN\n", a.str());
  // A name that isn't found is reported on the row where the question would stand, so no answer is
  // needed before the prompt returns.
  EXPECT_EQ(missing.Row(5), "    ファイルが有りません !!");
  EXPECT_EQ(missing.Row(6), "[A]");
}

TEST(FilesDriveScenario, DriveKeysEchoTheLetterAndAMissingDriveChangesNothing) {
  TestFolder a;
  TestFolder b;
  const auto s = RunWithDrives("key B\nkey C\nkey A\n", {"A=" + a.str(), "B=" + b.str()});
  // Each row keeps the prompt of the drive that was current when the key was pressed; the new
  // letter shows from the next row on.
  EXPECT_EQ(s.Row(3), "[A] B:");
  EXPECT_EQ(s.Row(4), "[B]") << "no drive C: only the line feed";
  EXPECT_EQ(s.Row(5), "[B] A:");
  EXPECT_EQ(s.Row(6), "[A]");
}

// Drive A: without a folder is a floppy drive without a disk.
TEST(FilesDriveScenario, AnEmptyFloppyDriveStopsEveryFileCommand) {
  TestFolder b;
  const auto s = RunWithDrives("key S\nkey L\nkey F\nkey K\n", {"B=" + b.str()});
  for (int row = 3; row <= 6; ++row) EXPECT_EQ(s.Row(row), "[A] * ディスクがセットされていません。") << row;
  EXPECT_EQ(s.Row(7), "[A]");
  EXPECT_EQ(s.CountTrace("beep"), 9) << "five prompts and four messages";
}

TEST(FilesEscapeScenario, NamesThatClimbOutOfTheDriveStayInIt) {
  // The drive is a subfolder of the temporary folder, so the test can look at what lies directly
  // above it.
  TestFolder parent;
  const std::filesystem::path a = parent.path() / "DRIVE";
  std::filesystem::create_directory(a);
  const auto s = RunScenario("key S\ntype ..\\..\\X.DAT\nkey RETURN\n", a.string());
  EXPECT_EQ(s.Row(5), "    実行終了");
  EXPECT_TRUE(std::filesystem::exists(a / "X.DAT"));
  EXPECT_FALSE(parent.Exists("X.DAT"));

  // A file just above the drive's folder is neither deleted nor loaded.
  parent.Write("UP.DAT", "above");
  const auto killed = RunScenario("key K\ntype ..\\UP.DAT\nkey RETURN\n", a.string());
  EXPECT_EQ(killed.Row(5), "    ファイルが有りません !!");
  const auto loaded = RunScenario("key L\ntype ..\\UP.DAT\nkey RETURN\n", a.string());
  // FindRow gives 0 when no row holds the text, so this passes only if the load never reported its
  // end.
  EXPECT_EQ(FindRow(loaded, "LOAD END"), 0);
  EXPECT_EQ(parent.Read("UP.DAT"), "above");
}

TEST(FilesEscapeScenario, LinksOutOfTheFolderAreNotFollowed) {
  TestFolder a;
  TestFolder outside;
  outside.Write("SECRET.DAT", "outside");
  std::filesystem::create_symlink(outside.path() / "SECRET.DAT", a.path() / "LINK.DAT");
  a.Write("OWN.DAT", "own");
  const auto listed = RunScenario("key L\n", a.str());
  // LINK.DAT matches *.DAT and would sort before OWN.DAT, so a listed link would take the first
  // place in this row.
  EXPECT_EQ(listed.Row(4), "OWN.DAT") << "the link is not listed";
  const auto killed = RunScenario("key K\ntype LINK.DAT\nkey RETURN\n", a.str());
  EXPECT_EQ(killed.Row(5), "    ファイルが有りません !!");
  const auto saved = RunScenario("key S\ntype LINK.DAT\nkey RETURN\n", a.str());
  EXPECT_EQ(saved.Row(5), "    セーブ　エラー !!    ディスクが､一杯です。!!");
  EXPECT_EQ(outside.Read("SECRET.DAT"), "outside");
  // is_symlink looks at the link itself, so this also catches a kill or save that removed it or
  // put a plain file in its place.
  EXPECT_TRUE(std::filesystem::is_symlink(a.path() / "LINK.DAT"));
  const auto loaded = RunScenario("key L\ntype LINK.DAT\nkey RETURN\n", a.str());
  EXPECT_EQ(FindRow(loaded, "LOAD END"), 0) << "a link out of the drive does not open";
}

}  // namespace
