// Load and its picker, run as one command: the grid, the selection and its
// moves, scrolling, typed names and patterns, the store filled from the
// file, the no-file notice, and silent cancels.
#include <cstdio>
#include <filesystem>

#include "files/file_command_fixture.h"

namespace {

using velkor_test::FileCommandTest;

// Drives the load picker with queued keys and checks the grid, the prompt line, the bells and the
// bytes that reach the pattern store. Dialogues that finish the command use Run; those that leave
// the picker open use RunUntilItWaits and inspect the screen as it stands. Arrows move a selection
// over the listed names, while typing starts a name entry, where RETURN takes the text as a name
// or, with wildcards, as a new pattern. That pattern, the current drive and the current name carry
// over from one run to the next.
struct LoadTest : FileCommandTest {
  // Files N00.DAT, N01.DAT, ... of one byte each, in name order.
  void MakeNames(int count) {
    for (int i = 0; i < count; ++i) {
      char name[16];
      // Two digits keep text order equal to number order, which holds for counts up to 100.
      std::snprintf(name, sizeof name, "N%02d.DAT", i);
      a.Write(name, std::string(1, static_cast<char>(i)));
    }
  }
  std::string Store(std::size_t bytes) const {
    return std::string(program.patterns.PatternStore.begin(), program.patterns.PatternStore.begin() + bytes);
  }
  // The text of a grid cell (screen row 4..13, column 0..3).
  std::string Cell(int row, int column) const {
    const std::string line = Row(row);
    const std::size_t at = 13 * column;
    // Row drops trailing blanks, so a cell past the end of the text counts as empty instead of
    // making substr throw. A blank cell inside the line also gives an empty string, because npos +
    // 1 is 0.
    if (at >= line.size()) return {};
    std::string cell = line.substr(at, 12);
    return cell.substr(0, cell.find_last_not_of(' ') + 1);
  }
  bool Selected(int row, int column) const {
    // Rows here count from 1 and the screen's cells from 0. The first character stands for the
    // whole 13-column cell.
    return (machine.text_screen().Cell(row - 1, 13 * column).attribute & pc98::kAttributeReverse) != 0;
  }
  // Runs the picker afresh with the keys and leaves it waiting; returns the
  // bells it rang.
  int Pick(const std::vector<const char*>& keys) {
    velkor::ClearMessageArea(program);
    // The last run may have been left waiting in the middle of an entry, so the flag is put back
    // to start in the choosing state.
    program.files.NameEntryActive = 0;
    for (const char* key : keys) Keys({key});
    const int start = feeder.beeps;
    RunUntilItWaits(velkor::LoadFile);
    return feeder.beeps - start;
  }
};

TEST_F(LoadTest, PicksTheSelectedFileAndFillsTheStore) {
  a.Write("A.DAT", "first");
  a.Write("B.DAT", std::string(20000, 'b'));
  a.Write("NOTE.TXT", "not listed");
  Keys({"RIGHT", "RETURN"});
  Run(velkor::LoadFile);
  EXPECT_EQ(Row(3), "LOAD END");
  EXPECT_EQ(program.shell.MessageLineCount, 1);
  EXPECT_TRUE(Store(17280) == std::string(17280, 'b')) << "a longer file fills the whole store";
  // A picked name brings zero bytes with it: five characters, eight zeros and four spaces make 17.
  // The explicit length is needed because the string would otherwise end at the first zero.
  EXPECT_EQ(Field(), std::string("B.DAT\0\0\0\0\0\0\0\0    ", 17)) << "the loaded name stays";
}

TEST_F(LoadTest, AShortFileReplacesOnlyItsLength) {
  a.Write("A.DAT", "first");
  // A known filler makes the boundary visible: five bytes come from the file and the sixth is
  // still 0xEE.
  program.patterns.PatternStore.fill(0xEE);
  Keys({"RETURN"});
  Run(velkor::LoadFile);
  EXPECT_EQ(Store(6), "first\xEE");
}

TEST_F(LoadTest, TheGridShowsFourByTenWithTheSelectionInReverse) {
  // One name more than the grid holds. Its 4 columns by 10 rows are filled row by row, so row r
  // and column c show number 4 * (r - 4) + c; row 13, column 3 gives 39.
  MakeNames(41);
  RunUntilItWaits(velkor::LoadFile);
  EXPECT_EQ(Row(3), "[A] LOAD FILE NAME = N00.DAT");
  EXPECT_EQ(Cell(4, 0), "N00.DAT");
  EXPECT_EQ(Cell(4, 3), "N03.DAT");
  EXPECT_EQ(Cell(5, 0), "N04.DAT");
  EXPECT_EQ(Cell(13, 3), "N39.DAT");
  EXPECT_EQ(Row(14), "") << "the 41st name is stored, not shown";
  EXPECT_EQ(program.files.FileNameCount, 41);
  EXPECT_TRUE(Selected(4, 0));
  EXPECT_FALSE(Selected(4, 1));
  EXPECT_EQ(feeder.beeps, 1);
}

TEST_F(LoadTest, ArrowMovesRingAndScrollByWholeRows) {
  MakeNames(41);
  struct Case {
    std::vector<const char*> keys;
    const char* name;  // the selected name on the prompt line
    int row, column;   // where the selection stands
    int bells;         // bells the last key rang
  };
  using V = std::vector<const char*>;
  auto down = [](int n, V then = {}) {
    V keys(n, "DOWN");
    keys.insert(keys.end(), then.begin(), then.end());
    return keys;
  };
  // DOWN adds 4 to the index. Nine of them reach N36 on the bottom row, and the tenth reaches N40
  // by scrolling, which leaves N04 at the top. From N37 the same step would need N41, so it does
  // nothing and stays silent. LEFT in column 0 rings although the name is unchanged, whereas UP in
  // the first row does not.
  const Case cases[] = {
      {{"LEFT"}, "N00.DAT", 4, 0, 1},  // column 0: shown again
      {{"UP"}, "N00.DAT", 4, 0, 0},    // no earlier row
      {{"RIGHT", "RIGHT", "RIGHT"}, "N03.DAT", 4, 3, 1},
      {{"RIGHT", "RIGHT", "RIGHT", "RIGHT"}, "N03.DAT", 4, 3, 1},  // column 3: shown again
      {{"RIGHT", "LEFT"}, "N00.DAT", 4, 0, 1},
      {down(9), "N36.DAT", 13, 0, 1},
      {down(10), "N40.DAT", 13, 0, 1},             // scrolls
      {down(10, {"RIGHT"}), "N40.DAT", 13, 0, 0},  // end of a partial row
      {{"RIGHT", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN"}, "N37.DAT", 13, 1, 0},
      {down(10, V(9, "UP")), "N04.DAT", 4, 0, 1},
      {down(10, V(10, "UP")), "N00.DAT", 4, 0, 1},  // scrolls back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" after ") + std::to_string(c.keys.size()) + " keys");
    // The keys are played without the last one and the two bell counts subtracted, which also
    // cancels the bell of the opening: for LEFT alone, 2 - 1 = 1. The full run comes second so
    // that its screen is the one checked below.
    const int before_last = Pick(V(c.keys.begin(), c.keys.end() - 1));
    EXPECT_EQ(Pick(c.keys) - before_last, c.bells);
    EXPECT_EQ(Row(3), std::string("[A] LOAD FILE NAME = ") + c.name);
    EXPECT_TRUE(Selected(c.row, c.column));
    EXPECT_EQ(Cell(c.row, c.column), c.name);
  }
}

TEST_F(LoadTest, ScrollingMovesWholeRowsOfTheGrid) {
  MakeNames(41);
  Keys({"DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN"});
  RunUntilItWaits(velkor::LoadFile);
  EXPECT_EQ(Cell(4, 0), "N04.DAT");
  EXPECT_EQ(Cell(12, 3), "N39.DAT");
  EXPECT_EQ(Row(13), "N40.DAT") << "the 41st name alone on the bottom row";
  velkor::ClearMessageArea(program);
  // A new run starts again from the first name, so the ten DOWNs are repeated before the UPs.
  Keys({"DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN",
        "UP",   "UP",   "UP",   "UP",   "UP",   "UP",   "UP",   "UP",   "UP",   "UP"});
  RunUntilItWaits(velkor::LoadFile);
  EXPECT_EQ(Cell(4, 0), "N00.DAT");
  EXPECT_EQ(Cell(13, 3), "N39.DAT");
  EXPECT_EQ(Row(14), "");
}

TEST_F(LoadTest, WithExactlyFortyNamesTheBottomRowDoesNotScroll) {
  // Nine DOWNs reach N36 on the bottom row, and the tenth would need N40, which does not exist.
  MakeNames(40);
  Keys({"DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN"});
  RunUntilItWaits(velkor::LoadFile);
  EXPECT_EQ(Row(3), "[A] LOAD FILE NAME = N36.DAT");
  EXPECT_EQ(Cell(4, 0), "N00.DAT");
}

TEST_F(LoadTest, TypedNamesLoadDirectlyAndMissingOnesCancelSilently) {
  a.Write("A.DAT", "a");
  a.Write("PLAIN", "plain");
  SetField("KEPT.DAT");
  Type("PLAIN");
  Keys({"RETURN"});
  Run(velkor::LoadFile);
  EXPECT_EQ(Row(3), "LOAD END");
  EXPECT_EQ(Store(5), "plain");
  EXPECT_EQ(Field(), "PLAIN            ");

  velkor::ClearMessageArea(program);
  Type("NONE.DAT");
  Keys({"RETURN"});
  Run(velkor::LoadFile);
  EXPECT_EQ(Row(3), "") << "a failed open looks like ESC";
  EXPECT_EQ(program.shell.MessageLineCount, 0);
  EXPECT_EQ(Field(), "PLAIN            ") << "the current name is kept";
}

TEST_F(LoadTest, AnArrowThatDoesNothingKeepsTheTypedNameForReturn) {
  a.Write("A.DAT", "a");
  a.Write("B.DAT", "b");
  Type("B.DAT");
  // Both names sit on one row, so DOWN has nowhere to go. Had it returned to choosing, RETURN
  // would have loaded A.DAT.
  Keys({"DOWN", "RETURN"});
  Run(velkor::LoadFile);
  EXPECT_EQ(Row(3), "LOAD END");
  EXPECT_EQ(Store(1), "b");
}

TEST_F(LoadTest, TypedPatternsRebuildTheListAndMayChangeTheDrive) {
  velkor_test::TestFolder b;
  machine.drives().Map(1, {b.str(), std::nullopt});
  a.Write("A1.DAT", "1");
  a.Write("NOTE.TXT", "t");
  b.Write("B1.DAT", "b");
  ASSERT_TRUE(velkor::SwitchDrive(program, 'B', velkor::DriveEcho::kNo));
  Type("*.*");
  Keys({"RETURN"});
  RunUntilItWaits(velkor::LoadFile);
  EXPECT_EQ(Row(4), "B1.DAT");
  velkor::ClearMessageArea(program);
  Type("a:*.*");
  Keys({"RETURN"});
  RunUntilItWaits(velkor::LoadFile);
  EXPECT_EQ(program.shell.CurrentDriveLetter, 'A');
  EXPECT_EQ(Row(3), "[A] LOAD FILE NAME = A1.DAT");
  EXPECT_EQ(Row(4), "A1.DAT       NOTE.TXT");
  // Position 2 skips the drive prefix. The two spaces show that nothing of a longer pattern such
  // as *.DAT is left behind.
  EXPECT_EQ(std::string(program.files.LoadPattern.data() + 2, 5), "*.*  ") << "the pattern stays for later loads";
}

TEST_F(LoadTest, NoMatchShowsTheNoticeAndTheNextLoadListsEverything) {
  a.Write("NOTE.TXT", "t");
  SetField("KEPT.DAT");
  Run(velkor::LoadFile);
  EXPECT_EQ(Row(3), "ファイルが有りません");
  EXPECT_EQ(Row(4), "[ *.DAT ]");
  EXPECT_EQ(program.shell.MessageLineCount, 2);
  EXPECT_EQ(Field(), "KEPT.DAT         ");
  // The notice names the pattern that failed, while the stored one has already been widened to
  // *.*.
  EXPECT_EQ(std::string(program.files.LoadPattern.data(), 19), "A:*.*              ");
  velkor::ClearMessageArea(program);
  RunUntilItWaits(velkor::LoadFile);
  EXPECT_EQ(Row(4), "NOTE.TXT");
}

TEST_F(LoadTest, MoreThanTwoThousandNamesKeepTheFirstTwoThousand) {
  // Five names beyond the limit: F0000 to F2004 are written, and the last entry kept is number
  // 1999.
  for (int i = 0; i < velkor::kFileNameListEntries + 5; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.DAT", i);
    a.Write(name, "");
  }
  RunUntilItWaits(velkor::LoadFile);
  EXPECT_EQ(program.files.FileNameCount, velkor::kFileNameListEntries);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(program.files.FileNameList.data())), "F0000.DAT");
  const auto* last =
      program.files.FileNameList.data() + (velkor::kFileNameListEntries - 1) * velkor::kFileNameEntryBytes;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last)), "F1999.DAT");
  EXPECT_EQ(Row(3), "[A] LOAD FILE NAME = F0000.DAT");
}

// ESC ends the picker from either state like a failed open: the area from
// row 3 erased, the store and the current name untouched.
TEST_F(LoadTest, EscapeCancelsWhileChoosingAndWhileTyping) {
  a.Write("A.DAT", "a");
  struct Case {
    const char* what;
    const char* typed;
  };
  const Case cases[] = {{"choosing", ""}, {"typing", "A.DAT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.patterns.PatternStore.fill(0xEE);
    SetField("KEPT.DAT");
    velkor::ClearMessageArea(program);
    // An empty text sends no key, which leaves the picker choosing when ESC arrives. A.DAT exists,
    // so a load by mistake would show in the store.
    Type(c.typed);
    Keys({"ESC"});
    Run(velkor::LoadFile);
    EXPECT_EQ(Row(3), "");
    EXPECT_EQ(Row(4), "");
    EXPECT_EQ(program.shell.MessageLineCount, 0);
    EXPECT_EQ(program.files.NameEntryActive, 0);
    EXPECT_EQ(Field(), "KEPT.DAT         ");
    EXPECT_EQ(Store(1), "\xEE");
  }
}

// A typed name's prefix is parsed leniently: a drive letter A..D switches
// (and stays switched), any other letter is ignored and the name is taken
// on the current drive.
TEST_F(LoadTest, TypedNamesWithADrivePrefix) {
  velkor_test::TestFolder b;
  machine.drives().Map(1, {b.str(), std::nullopt});
  a.Write("A.DAT", "a");
  a.Write("X.DAT", "on a");
  b.Write("X.DAT", "on b");
  struct Case {
    const char* typed;
    const char* loaded;
    char drive_after;
  };
  // The drive is not reset between cases, so each starts where the one before ended: b: makes B
  // current, E: stays there, and A: moves back before C: is tried.
  const Case cases[] = {
      {"b:X.DAT", "on b", 'B'},
      {"E:X.DAT", "on b", 'B'},  // ignored: B stays current
      {"A:X.DAT", "on a", 'A'},
      {"C:X.DAT", "on a", 'A'},  // no drive C: the name is taken on A
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    velkor::ClearMessageArea(program);
    Type(c.typed);
    Keys({"RETURN"});
    Run(velkor::LoadFile);
    EXPECT_EQ(Row(3), "LOAD END");
    EXPECT_EQ(Store(4), c.loaded);
    EXPECT_EQ(program.shell.CurrentDriveLetter, c.drive_after);
    EXPECT_EQ(Field().substr(0, 7), c.typed) << "the typed text, prefix included, is the current name";
  }
}

TEST_F(LoadTest, TheEveryFilePatternListsNormalFilesOnly) {
  a.Write("A1.DAT", "1");
  a.Write("NOEXT", "n");
  a.Write("LONGFILENAME.DAT", "listed under its alias");
  a.Write(".hidden.dat", "not listed");
  std::filesystem::create_directory(a.path() / "SUB");
  std::filesystem::create_directory(a.path() / "DIR.DAT");
  Type("*.*");
  Keys({"RETURN"});
  RunUntilItWaits(velkor::LoadFile);
  // The alias is 12 characters long and fills its cell up to the one blank before the next.
  // DIR.DAT is left out although its name fits the pattern, because it is a directory.
  EXPECT_EQ(Row(4), "A1.DAT       LONGFI~1.DAT NOEXT");
  EXPECT_EQ(program.files.FileNameCount, 3);
}

}  // namespace
