// Kill with its confirmation and messages, the file listing, the drive keys
// and the floppy presence check in front of every file command.
#include <filesystem>

#include "files/file_command_fixture.h"

namespace {

using velkor_test::FileCommandTest;

// Runs the file commands and drive keys against temporary folders mapped as drives, then compares
// the text screen, the shell's state and the files left. Keys are queued before a command starts
// and it reads them as it goes, so a test supplies the whole dialogue in advance. The drive, the
// current name and the message rows persist between runs within a test, so loops that need a fresh
// start clear the area or switch back to A: themselves.
struct KillTest : FileCommandTest {
  // A null answer is for runs that should end before the question is asked.
  void Kill(const std::string& name, const char* answer) {
    Type(name);
    Keys({"RETURN"});
    if (answer != nullptr) Type(answer);
    Run(velkor::KillFile);
  }
};

TEST_F(KillTest, DeletesAfterYesAndKeepsTheCurrentName) {
  a.Write("PAT.DAT", "x");
  SetField("CURRENT.DAT");
  // The name is typed in lower case and still finds PAT.DAT, while the prompt shows it as typed.
  Kill("pat.dat", "Y");
  EXPECT_EQ(Row(4), "  * KILL FILE NAME = pat.dat") << "the entry line starts empty";
  EXPECT_EQ(Row(5), "    ファイル確認 OK Y-N ?");
  EXPECT_EQ(Row(6), "    実行終了");
  EXPECT_FALSE(a.Exists("PAT.DAT"));
  EXPECT_EQ(Field(), "CURRENT.DAT      ");
  EXPECT_EQ(program.shell.MessageLineCount, 4);
}

TEST_F(KillTest, TheAnswersAndTheirMessages) {
  struct Case {
    const char* typed;
    const char* answer;
    const char* row5;
    const char* row6;
    bool deleted;
  };
  // A wildcard gets as far as the question because P*.DAT matches PAT.DAT, but the Y then ends in
  // the error line and the file stays.
  const Case cases[] = {
      {"PAT.DAT", "N", "    ファイル確認 OK Y-N ?", "    キャンセル　!!", false},
      {"PAT.DAT", "y", "    ファイル確認 OK Y-N ?", "    実行終了", true},
      {"A:\\PAT.DAT", "Y", "    ファイル確認 OK Y-N ?", "    実行終了", true},
      {"PAT 1.DAT", nullptr, "    ファイルが有りません !!", "", false},  // asks about PAT
      {"", nullptr, "    ファイルが有りません !!", "", false},
      {"P*.DAT", "Y", "    ファイル確認 OK Y-N ?", "    KILL エラー！！実行をキャンセルしました｡", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Written again each round, because a case that deletes it would leave nothing for the next
    // one.
    a.Write("PAT.DAT", "x");
    velkor::ClearMessageArea(program);
    Kill(c.typed, c.answer);
    EXPECT_EQ(Row(5), c.row5);
    EXPECT_EQ(Row(6), c.row6);
    EXPECT_EQ(!a.Exists("PAT.DAT"), c.deleted);
  }
}

TEST_F(KillTest, EscapeAndABadPrefixEndSilently) {
  a.Write("PAT.DAT", "x");
  Keys({"ESC"});
  Run(velkor::KillFile);
  // The area is not cleared after ESC, so this prompt lands two rows below the first. E: ends the
  // run with no question and no message.
  Kill("E:PAT.DAT", nullptr);
  EXPECT_EQ(Row(4), "  * KILL FILE NAME =");
  EXPECT_EQ(Row(5), "");
  EXPECT_EQ(Row(6), "  * KILL FILE NAME = E:PAT.DAT");
  EXPECT_EQ(Row(7), "");
  EXPECT_TRUE(a.Exists("PAT.DAT"));
}

// A drive switched by the prefix stays current however the kill ends, and
// the name is looked for on that drive.
TEST_F(KillTest, APrefixSwitchOutlastsTheKill) {
  velkor_test::TestFolder b;
  machine.drives().Map(1, {b.str(), std::nullopt});
  a.Write("PAT.DAT", "on a");
  b.Write("PAT.DAT", "on b");
  struct Case {
    const char* typed;
    const char* answer;
    const char* row6;
    bool deleted_on_b;
  };
  // Order matters: b's PAT.DAT is written once, so the case that deletes it comes last.
  const Case cases[] = {
      {"b:NONE.DAT", nullptr, "", false},
      {"B:PAT.DAT", "N", "    キャンセル　!!", false},
      {"B:PAT.DAT", "Y", "    実行終了", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + (c.answer ? c.answer : ""));
    // The previous case left B: current; without this the typed prefix would have nothing to
    // switch.
    ASSERT_TRUE(velkor::SwitchDrive(program, 'A', velkor::DriveEcho::kNo));
    velkor::ClearMessageArea(program);
    Kill(c.typed, c.answer);
    EXPECT_EQ(Row(6), c.row6);
    EXPECT_EQ(program.shell.CurrentDriveLetter, 'B');
    EXPECT_EQ(machine.DefaultDrive(), 1);
    EXPECT_EQ(a.Read("PAT.DAT"), "on a");
    EXPECT_EQ(!b.Exists("PAT.DAT"), c.deleted_on_b);
  }
}

TEST_F(FileCommandTest, TheListingShowsTwoEntriesARowAndTheFreeSpace) {
  // Sizes round up to clusters: 6144 bytes take 6, the empty B none and the single byte of C.TXT
  // one, so 10 - 7 = 3 clusters, or 3072 bytes, are free. SUB is neither listed nor counted.
  machine.drives().Map(0, {a.str(), 10 * 1024});
  a.Write("A.DAT", std::string(6144, 'a'));
  a.Write("B", "");
  a.Write("C.TXT", "c");
  std::filesystem::create_directory(a.path() / "SUB");
  Run(velkor::ListFiles);
  EXPECT_EQ(Row(3), "FILES *.*");
  EXPECT_EQ(Row(4), "A.DAT            6144　   B                    　");
  EXPECT_EQ(Row(5), "C.TXT               1　");
  EXPECT_EQ(Row(6), "    3072　バイト　フリー") << "seven of ten 1 KB clusters used";
  EXPECT_EQ(Row(7), "");
  EXPECT_EQ(program.shell.MessageLineCount, 5);
}

TEST_F(FileCommandTest, AnEmptyListingGoesStraightToTheFreeSpace) {
  machine.drives().Map(0, {a.str(), 1024});
  a.Write(".full", std::string(1024, 'x'));  // hidden: not listed, yet it fills the disk
  Run(velkor::ListFiles);
  EXPECT_EQ(Row(3), "FILES *.*");
  // Zero free bytes leave the eight-column number blank instead of showing 0.
  EXPECT_EQ(Row(4), "        　バイト　フリー");
  EXPECT_EQ(program.shell.MessageLineCount, 3);
}

TEST_F(FileCommandTest, DriveKeysEchoTheLetterOnlyWhenTheSwitchWorks) {
  Run(velkor::SelectDriveC);
  EXPECT_EQ(Row(3), "") << "no drive C: only the line feed";
  EXPECT_EQ(program.shell.CurrentDriveLetter, 'A');
  EXPECT_EQ(program.shell.MessageLineCount, 1);
  // The failed switch used up row 3 with its line feed, so this echo appears on row 4.
  Run(velkor::SelectDriveA);
  EXPECT_EQ(Row(4), "A:") << "the current drive's key switches again";
  velkor_test::TestFolder d;
  machine.drives().Map(3, {d.str(), std::nullopt});
  Run(velkor::SelectDriveD);
  EXPECT_EQ(Row(5), "D:");
  EXPECT_EQ(program.shell.CurrentDriveLetter, 'D');
  EXPECT_EQ(machine.DefaultDrive(), 3);
  EXPECT_EQ(program.files.DriveEcho[velkor::kDriveEchoLetter], 'D');
}

// B: made current while its disk was in, then the disk taken out: every
// command that needs it stops with the message and one line feed.
TEST_F(FileCommandTest, WithoutADiskEveryFileCommandStopsWithTheMessage) {
  velkor_test::TestFolder b;
  machine.drives().Map(1, {b.str(), std::nullopt});
  Run(velkor::SelectDriveB);
  std::filesystem::remove_all(b.path());
  SetField("KEPT.DAT");
  using Command = void (*)(velkor::Program&);
  for (const Command command : {velkor::SaveFile, velkor::LoadFile, velkor::ListFiles, velkor::KillFile}) {
    velkor::ClearMessageArea(program);
    // The bell count runs on across commands, so each round compares with its own start.
    const int beeps = feeder.beeps;
    Run(command);
    EXPECT_EQ(Row(3), "* ディスクがセットされていません。");
    EXPECT_EQ(Row(4), "");
    EXPECT_EQ(program.shell.MessageLineCount, 1);
    EXPECT_EQ(feeder.beeps, beeps + 1);
    EXPECT_EQ(Field(), "KEPT.DAT         ");
  }
  EXPECT_EQ(program.shell.CurrentDriveLetter, 'B');
}

TEST_F(FileCommandTest, ThePresenceCheckTestsOnlyTheCurrentDrive) {
  // B: has no disk, but a typed prefix is not checked: saving B:X from A:
  // fails to switch and saves X on A:.
  Type("B:X");
  Keys({"RETURN"});
  // B: is a valid letter without a disk, so the save falls back to the current drive, unlike E:,
  // which ends a kill at once.
  Run(velkor::SaveFile);
  EXPECT_EQ(Row(5), "    実行終了");
  EXPECT_TRUE(a.Exists("X"));
  EXPECT_EQ(program.shell.CurrentDriveLetter, 'A');
}

}  // namespace
