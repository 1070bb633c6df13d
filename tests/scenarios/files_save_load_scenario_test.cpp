// Save and load through the script runner, from the menu keys to the files
// in the drive folder: make data, save, the overwrite question, a full disk,
// the picker and its LOAD END.
#include <gtest/gtest.h>

#include "files_scenario.h"

namespace {

using velkor_test::FindRow;
using velkor_test::RunScenario;
using velkor_test::RunWithDrives;
using velkor_test::TestFolder;

// Paints a few dots in slot 1, makes the data of all slots and goes back to
// the menu.
const std::string kMakeData =
    "key E\n"
    "press SPACE\nkey KP6 KP6 KP3 KP2\nrelease SPACE\n"
    "press CTRL\nkey F\nrelease CTRL\n"
    "key ESC\n";

TEST(FilesSaveScenario, MadeDataIsSavedAsTyped) {
  TestFolder a;
  const auto s = RunScenario(kMakeData + "key S\ntype PAT1.DAT\nkey RETURN\n", a.str());
  EXPECT_EQ(s.Row(3), "[A] 編集データは 6144 バイトです。");
  EXPECT_EQ(s.Row(4), "  * SAVE FILE NAME = PAT1.DAT");
  EXPECT_EQ(s.Row(5), "    実行終了");
  EXPECT_EQ(s.Row(6), "[A]");
  const std::string file = a.Read("PAT1.DAT");
  EXPECT_EQ(file.size(), 6144u);
  EXPECT_NE(file, std::string(6144, '\0')) << "the painted dots are in the data";
}

// Loading the saved file and saving it again under another name gives the
// same bytes: the store holds exactly what the file held.
TEST(FilesSaveScenario, WhatLoadReadsIsWhatSaveWrites) {
  TestFolder a;
  std::string bytes(6144, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  a.Write("PAT1.DAT", bytes);
  const auto s =
      RunScenario("key L\nkey RETURN\nkey S\nkey BS BS BS BS BS BS BS BS\ntype COPY.DAT\nkey RETURN\n", a.str());
  EXPECT_EQ(s.Row(3), "LOAD END");
  EXPECT_EQ(FindRow(s, "    実行終了"), 6);
  EXPECT_TRUE(a.Read("COPY.DAT") == bytes);
}

TEST(FilesSaveScenario, SavingAgainAsksAndOnlyYesGoesOn) {
  struct Case {
    const char* answer;
    bool overwrites;
  };
  const Case cases[] = {{"type Y", true}, {"type y", true},      {"key KANA Y KANA", true},
                        {"key N", false}, {"key RETURN", false}, {"key ESC", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TestFolder a;
    a.Write("PAT1.DAT", "old");
    const auto s = RunScenario(kMakeData + "key S\ntype PAT1.DAT\nkey RETURN\n" + c.answer + "\n", a.str());
    EXPECT_EQ(s.Row(5), "    同じﾌｧｲﾙが有ります｡継続しますか Y-N?");
    EXPECT_EQ(s.Row(6), c.overwrites ? "    実行終了" : "[A]") << "a no ends without a message";
    EXPECT_EQ(a.Read("PAT1.DAT").size(), c.overwrites ? 6144u : 3u);
  }
}

TEST(FilesSaveScenario, EscapeAndABadPrefixEndSilently) {
  for (const char* keys : {"key ESC\n", "type E:NAME\nkey RETURN\n"}) {
    SCOPED_TRACE(keys);
    TestFolder a;
    const auto s = RunScenario(std::string("key S\n") + keys, a.str());
    EXPECT_EQ(s.Row(5), "[A]");
    EXPECT_EQ(s.Row(6), "");
    EXPECT_FALSE(a.Exists("NAME"));
  }
}

TEST(FilesSaveScenario, AFullDiskShowsItsLineAndKeepsTheOldFile) {
  TestFolder a;
  const std::string old(3000, 'o');
  a.Write("PAT1.DAT", old);
  const auto s =
      RunWithDrives(kMakeData + "key S\ntype PAT1.DAT\nkey RETURN\ntype Y\n", {"A=" + a.str() + ",capacity=8192"});
  EXPECT_EQ(s.Row(6), "    ディスクが､一杯です。!!");
  EXPECT_EQ(a.Read("PAT1.DAT"), old);
}

TEST(FilesLoadScenario, ThePickerListsPicksAndLoads) {
  TestFolder a;
  for (const char* name : {"ONE.DAT", "TWO.DAT", "THREE.DAT", "FOUR.DAT", "FIVE.DAT"}) a.Write(name, name);
  a.Write("NOTE.TXT", "not a .DAT name");
  const auto grid = RunScenario("key L\nkey RIGHT DOWN\n", a.str());
  EXPECT_EQ(grid.Row(3), "[A] LOAD FILE NAME = FOUR.DAT");
  EXPECT_EQ(grid.Row(4), "FIVE.DAT     FOUR.DAT     ONE.DAT      THREE.DAT");
  EXPECT_EQ(grid.Row(5), "TWO.DAT") << "DOWN from column 1 has no entry below: nothing moves";

  const auto loaded = RunScenario("key L\nkey RIGHT RETURN\nkey S\n", a.str());
  EXPECT_EQ(loaded.Row(3), "LOAD END");
  EXPECT_EQ(loaded.Row(4), "[A] 編集データは 6144 バイトです。");
  EXPECT_EQ(loaded.Row(5), "  * SAVE FILE NAME = FOUR.DAT") << "the loaded name is offered";
}

// 41 names: ten rows of four, the 41st stored; every move rings the bell,
// moving off the bottom row scrolls the grid by one row and back.
TEST(FilesLoadScenario, FortyOneNamesScrollByWholeRowsAndEveryMoveRings) {
  TestFolder a;
  for (int i = 0; i < 41; ++i) {
    const std::string name = std::string("N") + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10);
    a.Write(name + ".DAT", name);
  }
  const std::string ten_down = "key DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN\n";
  const std::string ten_up = "key UP UP UP UP UP UP UP UP UP UP\n";
  const auto start = RunScenario("key L\n", a.str());
  EXPECT_EQ(start.Row(4), "N00.DAT      N01.DAT      N02.DAT      N03.DAT");
  EXPECT_EQ(start.Row(13), "N36.DAT      N37.DAT      N38.DAT      N39.DAT");
  EXPECT_EQ(start.Row(14), "");
  const int bells = start.CountTrace("beep");

  const auto scrolled = RunScenario("key L\n" + ten_down, a.str());
  EXPECT_EQ(scrolled.Row(3), "[A] LOAD FILE NAME = N40.DAT");
  EXPECT_EQ(scrolled.Row(4), "N04.DAT      N05.DAT      N06.DAT      N07.DAT");
  EXPECT_EQ(scrolled.Row(12), "N36.DAT      N37.DAT      N38.DAT      N39.DAT");
  EXPECT_EQ(scrolled.Row(13), "N40.DAT");
  EXPECT_EQ(scrolled.CountTrace("beep"), bells + 10);

  // RIGHT at the end of the partial row does nothing; LEFT in column 0 only
  // rings; ten UPs scroll back to the first row.
  const auto back = RunScenario("key L\n" + ten_down + "key RIGHT LEFT\n" + ten_up, a.str());
  EXPECT_EQ(back.Row(3), "[A] LOAD FILE NAME = N00.DAT");
  EXPECT_EQ(back.Row(4), "N00.DAT      N01.DAT      N02.DAT      N03.DAT");
  EXPECT_EQ(back.Row(13), "N36.DAT      N37.DAT      N38.DAT      N39.DAT");
  EXPECT_EQ(back.Row(14), "");
  EXPECT_EQ(back.CountTrace("beep"), bells + 10 + 1 + 10);

  const auto loaded = RunScenario("key L\n" + ten_down + "key RETURN\nkey S\n", a.str());
  EXPECT_EQ(loaded.Row(3), "LOAD END");
  EXPECT_EQ(loaded.Row(5), "  * SAVE FILE NAME = N40.DAT") << "the 41st name was loaded";
}

TEST(FilesLoadScenario, TypedPatternsAndTheNoFileNotice) {
  TestFolder a;
  TestFolder b;
  a.Write("A1.DAT", "1");
  b.Write("NOTE.TXT", "t");
  const std::vector<std::string> drives = {"A=" + a.str(), "B=" + b.str()};
  const auto notice = RunWithDrives("key B\nkey L\n", drives);
  EXPECT_EQ(notice.Row(3), "ファイルが有りません");
  EXPECT_EQ(notice.Row(4), "[ *.DAT ]");
  EXPECT_EQ(notice.Row(5), "[B]");
  const auto everything = RunWithDrives("key B\nkey L\nkey L\n", drives);
  EXPECT_EQ(everything.Row(4), "NOTE.TXT") << "after a search that found nothing, *.*";
  const auto switched = RunWithDrives("key B\nkey L\nkey L\ntype A:*.DAT\nkey RETURN\n", drives);
  EXPECT_EQ(switched.Row(3), "[A] LOAD FILE NAME = A1.DAT");
  EXPECT_EQ(switched.Row(4), "A1.DAT");
}

}  // namespace
