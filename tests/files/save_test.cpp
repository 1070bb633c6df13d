// Save, run as one command: the size line, the entry with the current name
// offered, the overwrite question, the free-space test, the file written,
// and what a failure leaves (the old file whole, no half-written new one).
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "files/file_command_fixture.h"

namespace {

using velkor_test::FileCommandTest;

// Runs save from the size line to the finished file and checks the messages, the current name and
// the folder's contents. The store is filled with a known sequence first, so a file can be
// compared with the bytes it should hold. If the target exists, an overwrite question takes row 5
// and pushes the result to row 6; otherwise the result stands on row 5. A successful save makes
// the typed text the current name, while a cancelled or failed one leaves the old name, so a later
// save under another name needs the field cleared first.
struct SaveTest : FileCommandTest {
  SaveTest() {
    for (std::size_t i = 0; i < program.patterns.PatternStore.size(); ++i) {
      // Neighbouring bytes differ (3, 10, 17, ...) and the sequence repeats after 256, so a single
      // shifted or missing byte shows in a comparison.
      program.patterns.PatternStore[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
  }
  std::string Store(std::size_t bytes) const {
    return std::string(program.patterns.PatternStore.begin(), program.patterns.PatternStore.begin() + bytes);
  }
  // The folder's file names, to see that nothing was left behind.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(a.path())) names.push_back(entry.path().filename());
    // Directory order is unspecified, and the comparisons expect sorted names.
    std::sort(names.begin(), names.end());
    return names;
  }
  void SaveAs(const std::string& name) {
    Type(name);
    Keys({"RETURN"});
    Run(velkor::SaveFile);
  }
};

using Names = std::vector<std::string>;

TEST_F(SaveTest, WritesTheMadeDataOfTwelveSlotsAndKeepsTheName) {
  SaveAs("PAT1.DAT");
  EXPECT_EQ(Row(3), "編集データは 6144 バイトです。");
  EXPECT_EQ(Row(4), "  * SAVE FILE NAME = PAT1.DAT");
  EXPECT_EQ(Row(5), "    実行終了");
  EXPECT_EQ(program.shell.MessageLineCount, 3);
  EXPECT_TRUE(a.Read("PAT1.DAT") == Store(6144));
  EXPECT_EQ(Files(), Names{"PAT1.DAT"});
  EXPECT_EQ(Field(), "PAT1.DAT         ");
  // FieldRow 3 with the entry closed is the state from which a picker's first key starts, although
  // this entry stood on row 4.
  EXPECT_EQ(program.files.FieldRow, 3);
  EXPECT_EQ(program.files.NameEntryActive, 0);
}

TEST_F(SaveTest, TheByteCountFollowsFormatSizeAndColourMode) {
  struct Case {
    std::uint8_t height, width_bytes, planes, colour_mode;
    const char* line;
  };
  // Bytes are height * width * planes * 12 slots: 32 * 4 * 3 * 12 = 4608. Colour mode 1 counts one
  // plane more, so 48 * 6 * 5 * 12 = 17280 against 13824 with four.
  const Case cases[] = {
      {32, 4, 3, 0, "編集データは 4608 バイトです。"},
      {48, 6, 4, 0, "編集データは 13824 バイトです。"},
      {48, 6, 4, 1, "編集データは 17280 バイトです。"},
      {1, 1, 3, 0, "編集データは 36 バイトです。"},
  };
  for (const Case& c : cases) {
    program.editor.SlotHeight = c.height;
    program.editor.SlotWidthBytes = c.width_bytes;
    program.editor.DataPlaneCount = c.planes;
    program.editor.ColourMode = c.colour_mode;
    velkor::ClearMessageArea(program);
    // The size line is printed before the name entry, so ESC is enough to see it.
    Keys({"ESC"});
    Run(velkor::SaveFile);
    EXPECT_EQ(Row(3), c.line);
  }
}

TEST_F(SaveTest, TheOfferedNameIsSavedOnReturnAndSaveAsksBeforeOverwriting) {
  struct Case {
    const char* answer;
    bool kana;
    bool overwrites;
  };
  const Case cases[] = {{"Y", false, true},       {"y", false, true},    {"Y", true, true},  {"N", false, false},
                        {"RETURN", false, false}, {"ESC", false, false}, {"1", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + (c.kana ? " in kana mode" : ""));
    // Put back each round, since the Y cases replace it.
    a.Write("PAT1.DAT", "old data");
    velkor::ClearMessageArea(program);
    SetField("PAT1.DAT");
    Keys({"RETURN"});
    // Tested first because this answer is one character too and would otherwise be typed without
    // kana.
    if (c.kana) {
      KanaKey("Y");
    } else if (std::string(c.answer).size() == 1) {
      Type(c.answer);
    } else {
      Keys({c.answer});
    }
    Run(velkor::SaveFile);
    EXPECT_EQ(Row(4), "  * SAVE FILE NAME = PAT1.DAT");
    EXPECT_EQ(Row(5), "    同じﾌｧｲﾙが有ります｡継続しますか Y-N?");
    EXPECT_EQ(Row(6), c.overwrites ? "    実行終了" : "");
    EXPECT_TRUE(a.Read("PAT1.DAT") == (c.overwrites ? Store(6144) : "old data"));
    EXPECT_EQ(Files(), Names{"PAT1.DAT"});
  }
}

TEST_F(SaveTest, EscapeAndABadPrefixEndSilentlyAndKeepTheName) {
  for (const char* typed : {"", "E:NAME"}) {
    SCOPED_TRACE(typed);
    velkor::ClearMessageArea(program);
    SetField("OLD.DAT");
    if (*typed == '\0') {
      Keys({"ESC"});
    } else {
      // BS moves the cursor without removing anything, so seven of them bring it to the start of
      // OLD.DAT and E: is written where a prefix is read.
      Keys({"BS", "BS", "BS", "BS", "BS", "BS", "BS"});
      Type(typed);
      Keys({"RETURN"});
    }
    Run(velkor::SaveFile);
    EXPECT_EQ(Row(5), "");
    EXPECT_EQ(program.shell.MessageLineCount, 2);
    EXPECT_EQ(Field(), "OLD.DAT          ");
    EXPECT_EQ(Files(), Names{});
  }
}

TEST_F(SaveTest, AFullDiskRefusesTheSaveAndKeepsTheOldFile) {
  // The old file's clusters are not counted as free although it would be replaced: 3000 bytes use
  // 3 of 8, and the remaining 5120 are short of the 6144 needed.
  machine.drives().Map(0, {a.str(), 8 * 1024});
  a.Write("PAT1.DAT", std::string(3000, 'o'));  // 3 of 8 clusters: 5,120 bytes free
  SetField("PAT1.DAT");
  Keys({"RETURN"});
  Type("Y");
  Run(velkor::SaveFile);
  EXPECT_EQ(Row(6), "    ディスクが､一杯です。!!");
  EXPECT_EQ(a.Read("PAT1.DAT"), std::string(3000, 'o'));
  EXPECT_EQ(Field(), "PAT1.DAT         ");
}

// The host stores fewer bytes than asked (a file-size limit stands in for a
// host disk that fills while writing): the save fails with the disk-full
// line, the old file stays whole, and no partial file is left.
TEST_F(SaveTest, AShortWriteIsAFailureThatLeavesTheOldFileWhole) {
  a.Write("PAT1.DAT", "old data");
  SetField("PAT1.DAT");
  Keys({"RETURN"});
  Type("Y");
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Going over the limit raises SIGXFSZ, whose default action ends the process; ignored, it turns
  // into a failed write the save can report.
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // 4096 is below the 6144 bytes to write. The hard limit stays as it was, because an ordinary
  // process could not raise it again.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  Run(velkor::SaveFile);
  // The limit covers the whole process, so it is lifted before the checks and the tests that
  // follow.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(Row(6), "    ディスクが､一杯です。!!");
  EXPECT_EQ(a.Read("PAT1.DAT"), "old data");
  EXPECT_EQ(Files(), Names{"PAT1.DAT"});
  EXPECT_EQ(Field(), "PAT1.DAT         ");
}

// Save writes beside the target first; files of the user's that happen to
// carry the names it writes there are left alone, whatever their case.
TEST_F(SaveTest, FilesNamedLikeTheDataWrittenBesideTheTargetSurvive) {
  a.Write("VELKOR$$.$$$", "mine");
  a.Write("velkor$$.$$1", "also mine");
  SaveAs("PAT1.DAT");
  EXPECT_EQ(Row(5), "    実行終了");
  EXPECT_TRUE(a.Read("PAT1.DAT") == Store(6144));
  EXPECT_EQ(a.Read("VELKOR$$.$$$"), "mine");
  EXPECT_EQ(a.Read("velkor$$.$$1"), "also mine");
  EXPECT_EQ(Files(), (Names{"PAT1.DAT", "VELKOR$$.$$$", "velkor$$.$$1"}));
  velkor::ClearMessageArea(program);
  SetField("");
  // Here the target itself carries such a name: it is replaced, and its neighbour still survives.
  Type("VELKOR$$.$$$");
  Keys({"RETURN"});
  Type("Y");
  Run(velkor::SaveFile);
  EXPECT_EQ(Row(6), "    実行終了") << "saved over on purpose";
  EXPECT_TRUE(a.Read("VELKOR$$.$$$") == Store(6144));
  EXPECT_EQ(a.Read("velkor$$.$$1"), "also mine");
  EXPECT_EQ(Files(), (Names{"PAT1.DAT", "VELKOR$$.$$$", "velkor$$.$$1"}));
}

TEST_F(SaveTest, WildcardNamesNeverWriteAndNeverTouchTheFilesTheyMatch) {
  a.Write("PAT1.DAT", "one");
  a.Write("PAT2.DAT", "two");
  Type("PAT?.DAT");
  Keys({"RETURN"});
  // PAT?.DAT matches two files, so the question comes up, yet the Y leads to the error line.
  Type("Y");
  Run(velkor::SaveFile);
  EXPECT_EQ(Row(6), "    セーブ　エラー !!    ディスクが､一杯です。!!");
  EXPECT_EQ(a.Read("PAT1.DAT"), "one");
  EXPECT_EQ(a.Read("PAT2.DAT"), "two");
  EXPECT_EQ(Files(), (Names{"PAT1.DAT", "PAT2.DAT"}));
  velkor::ClearMessageArea(program);
  SaveAs("NEW*.DAT");
  EXPECT_EQ(Row(5), "    セーブ　エラー !!    ディスクが､一杯です。!!") << "no match: no question";
  EXPECT_EQ(Files(), (Names{"PAT1.DAT", "PAT2.DAT"}));
}

TEST_F(SaveTest, PrefixesChooseTheDriveAndTheFolder) {
  velkor_test::TestFolder b;
  machine.drives().Map(1, {b.str(), std::nullopt});
  std::filesystem::create_directory(a.path() / "SUB");
  ASSERT_FALSE(machine.ChangeDirectory("A:SUB").failed);
  // SUB is current on A:, so without the leading colon the file would go there and not be found in
  // the root.
  SaveAs(":ROOT.DAT");
  EXPECT_TRUE(a.Exists("ROOT.DAT")) << "a colon first makes the root current";
  SetField("");
  SaveAs("b:ON-B");
  EXPECT_TRUE(b.Read("ON-B") == Store(6144)) << "saved without an extension, as typed";
  EXPECT_EQ(program.shell.CurrentDriveLetter, 'B');
  EXPECT_EQ(Field(), "b:ON-B           ");
  velkor::ClearMessageArea(program);
  Keys({"ESC"});
  Run(velkor::SaveFile);
  EXPECT_EQ(Row(4), "  * SAVE FILE NAME = b:ON-B") << "the saved text is offered again";
}

// A drive switched by the prefix stays current however the save ends.
TEST_F(SaveTest, APrefixSwitchOutlastsACancelledOrFailedSave) {
  velkor_test::TestFolder b;
  // 64 bytes are room for OLD.DAT but not for 6144 more. The N case ends at the question, before
  // space matters.
  machine.drives().Map(1, {b.str(), 64});
  b.Write("OLD.DAT", "old");
  struct Case {
    const char* typed;
    const char* answer;  // to the overwrite question, if asked
    const char* last_row;
  };
  const Case cases[] = {
      {"B:OLD.DAT", "N", "    同じﾌｧｲﾙが有ります｡継続しますか Y-N?"},
      {"B:NEW.DAT", nullptr, "    ディスクが､一杯です。!!"},  // 64 bytes: a full disk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(velkor::SwitchDrive(program, 'A', velkor::DriveEcho::kNo));
    velkor::ClearMessageArea(program);
    SetField("");
    Type(c.typed);
    Keys({"RETURN"});
    if (c.answer != nullptr) Type(c.answer);
    Run(velkor::SaveFile);
    EXPECT_EQ(Row(5), c.last_row);
    EXPECT_EQ(program.shell.CurrentDriveLetter, 'B');
    EXPECT_EQ(machine.DefaultDrive(), 1);
    EXPECT_EQ(b.Read("OLD.DAT"), "old");
    EXPECT_FALSE(b.Exists("NEW.DAT"));
    // The failed save does not fall back to A: once the switch to B: has worked.
    EXPECT_FALSE(a.Exists("NEW.DAT"));
  }
}

}  // namespace
