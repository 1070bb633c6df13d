// Closing the window with work in it, under Xvfb: the question box and its
// three answers (chosen with the keyboard), a quit signal that keeps the
// work in a rescue copy which loads back, and a close with nothing changed.
#include <signal.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "convert/colour_settings.h"
#include "convert/palette_file.h"
#include "window/window_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using window_test::kPatience;
using window_test::ReadBytes;
using window_test::RunScript;
using window_test::TestFolder;
using window_test::WaitFor;

// Two dots painted in slot 1, then the same with make data of all slots
// and a save, for the script runner to give the expected pattern file.
constexpr const char* kPaintScript = "key E\nkey SPACE KP6 SPACE\n";
constexpr const char* kMakeAndSave = "press CTRL\nkey F\nrelease CTRL\nkey ESC\nkey S\ntype WANT.DAT\nkey RETURN\n";

class CloseEndToEnd : public window_test::WindowSession {
 protected:
  void Paint() {
    Key("e", 1000ms);
    Key("space", 700ms);
    Key("KP_Right", 800ms);  // past the editor's first-step pause
    Key("space", 700ms);
  }

  // The pattern file the script runner saves after the same painting.
  std::string ExpectedPatternFile() {
    TestFolder work("velkor-close-expected");
    TestFolder drive("velkor-close-expected-drive");
    const auto [code, output] = RunScript(work.path(), drive.path(), std::string(kPaintScript) + kMakeAndSave);
    EXPECT_EQ(code, 0) << output;
    return ReadBytes(drive.path() / "WANT.DAT");
  }
};

TEST_F(CloseEndToEnd, NothingChangedClosesAtOnce) {
  const unsigned long window = OpenWindow("velkor-close-unchanged");
  ASSERT_NE(window, 0u);
  Key("e", 1000ms);  // into the editor and out: the blinking cursor is no change
  Key("Escape", 600ms);
  x_->RequestClose(window);
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(0));
  EXPECT_TRUE(drive_->Names().empty());
}

// In the editor its frame and cursor are on the screen: still no change,
// for the close and for a quit signal alike.
TEST_F(CloseEndToEnd, InTheEditorWithNothingChangedCloseAndQuitSignalEndAtOnce) {
  const unsigned long window = OpenWindow("velkor-close-in-editor");
  ASSERT_NE(window, 0u);
  Key("e", 1000ms);
  Key("KP_Right", 800ms);
  x_->RequestClose(window);
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(0));
  EXPECT_TRUE(drive_->Names().empty());

  ASSERT_NE(OpenWindow("velkor-signal-in-editor"), 0u);
  Key("e", 1000ms);
  kill(velkor_->pid(), SIGTERM);
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(128 + SIGTERM));
  EXPECT_TRUE(drive_->Names().empty()) << "a rescue copy of nothing";
}

// M at the menu ends the program; changed work gets the close box's choice
// first (without Cancel, as the program cannot go on).
TEST_F(CloseEndToEnd, EndingTheProgramWithChangedWorkAsksAndRescueKeepsTheWork) {
  const unsigned long window = OpenWindow("velkor-end-rescue");
  ASSERT_NE(window, 0u);
  Paint();
  Key("Escape", 800ms);
  Key("m", 0ms);
  ASSERT_NE(FindBox(window), 0u) << "no question box; output: " << velkor_->Output(1s);
  EXPECT_EQ(velkor_->Wait(1s), std::nullopt) << "ended without asking";
  Key("Return", 0ms);  // Save a rescue copy and quit
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(0));
  EXPECT_EQ(drive_->Names(), (std::vector<std::string>{"RESCUE01.DAT", "rescue01.png"}));
  EXPECT_TRUE(ReadBytes(drive_->path() / "RESCUE01.DAT") == ExpectedPatternFile());
}

TEST_F(CloseEndToEnd, EndingTheProgramQuitWithoutSavingWritesNothingAndUnchangedEndsAtOnce) {
  const unsigned long window = OpenWindow("velkor-end-discard");
  ASSERT_NE(window, 0u);
  Paint();
  Key("Escape", 800ms);
  Key("m", 0ms);
  const unsigned long box = FindBox(window);
  ASSERT_NE(box, 0u) << "no question box";
  // Of the two buttons along the box's bottom, Quit without saving is the
  // right one.
  const auto geometry = Geometry(box);
  Xdotool({"mousemove", "--window", std::to_string(box), std::to_string(geometry.width * 3 / 4),
           std::to_string(geometry.height * 3 / 4)});
  Xdotool({"click", "1"});
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(0));
  EXPECT_TRUE(drive_->Names().empty());

  ASSERT_NE(OpenWindow("velkor-end-unchanged"), 0u);
  Key("e", 1000ms);
  Key("Escape", 800ms);
  Key("m", 0ms);
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(0));
  EXPECT_TRUE(drive_->Names().empty());
}

// A level of the 16-colour palette changed is work: closing asks, and the
// rescue copy keeps the palette beside the pattern file.
TEST_F(CloseEndToEnd, APaletteEditAsksAndTheRescueCopyKeepsThePalette) {
  const unsigned long window = OpenWindow("velkor-close-palette", {"--colours", "16"});
  ASSERT_NE(window, 0u);
  Key("e", 1000ms);
  Key("p", 800ms);
  Key("KP_Left", 600ms);  // keypad 4: one level down
  Key("Return", 600ms);
  Key("Escape", 800ms);
  ASSERT_NE(CloseAndFindBox(window), 0u) << "no question box";
  Key("Return", 0ms);
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(0));
  EXPECT_EQ(drive_->Names(), (std::vector<std::string>{"RESCUE01.DAT", "rescue01.gpl", "rescue01.png"}));
  const std::string palette = ReadBytes(drive_->path() / "rescue01.gpl");
  const auto defaults = host::AnalogColours(velkor::AnalogPaletteDefaults);
  EXPECT_NE(palette, host::PaletteFileText(host::PaletteFileKind::kGimp, defaults, "VELKOR analog palette"));
  host::ColourSettings settings;
  ASSERT_FALSE(host::ChooseColours(16, (drive_->path() / "rescue01.gpl").string(), settings));
  EXPECT_NE(settings.palette, velkor::AnalogPaletteDefaults) << "the edit is not in the palette file";
}

TEST_F(CloseEndToEnd, WorkSavedSinceItChangedClosesAtOnce) {
  const unsigned long window = OpenWindow("velkor-close-saved");
  ASSERT_NE(window, 0u);
  Paint();
  Key("ctrl+f", 1500ms);
  Key("Escape", 800ms);
  Key("s", 800ms);
  Xdotool({"type", "--delay", "120", "KEPT.DAT"});
  std::this_thread::sleep_for(500ms);
  Key("Return", 1000ms);
  // The close comes once the save is done, else it would rightly ask.
  WaitFor([&] { return drive_->Names() == std::vector<std::string>{"KEPT.DAT"}; });
  x_->RequestClose(window);
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(0));
  EXPECT_EQ(drive_->Names(), std::vector<std::string>{"KEPT.DAT"});
}

TEST_F(CloseEndToEnd, ChangedWorkAsksAndCancelKeepsTheWindowAndRescueKeepsTheWork) {
  const unsigned long window = OpenWindow("velkor-close-ask");
  ASSERT_NE(window, 0u);
  Paint();

  const unsigned long box = CloseAndFindBox(window);
  ASSERT_NE(box, 0u) << "no question box";
  Key("Escape", 800ms);  // Cancel
  EXPECT_EQ(velkor_->Wait(1s), std::nullopt) << "Cancel ended the run";
  EXPECT_TRUE(drive_->Names().empty());

  ASSERT_NE(CloseAndFindBox(window), 0u) << "no question box the second time";
  Key("Return", 0ms);  // Save a rescue copy and quit
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(0));
  EXPECT_EQ(drive_->Names(), (std::vector<std::string>{"RESCUE01.DAT", "rescue01.png"}));
  EXPECT_TRUE(ReadBytes(drive_->path() / "RESCUE01.DAT") == ExpectedPatternFile());
  const std::string said = velkor_->Output(2s);
  EXPECT_NE(said.find((drive_->path() / "RESCUE01.DAT").string()), std::string::npos) << said;
}

TEST_F(CloseEndToEnd, QuitWithoutSavingWritesNothing) {
  const unsigned long window = OpenWindow("velkor-close-discard");
  ASSERT_NE(window, 0u);
  Paint();
  const unsigned long box = CloseAndFindBox(window);
  ASSERT_NE(box, 0u) << "no question box";
  // The box's keys are Return and Escape; the middle one of the three
  // buttons along its bottom is clicked.
  const auto geometry = Geometry(box);
  Xdotool({"mousemove", "--window", std::to_string(box), std::to_string(geometry.width / 2),
           std::to_string(geometry.height * 3 / 4)});
  Xdotool({"click", "1"});
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(0));
  EXPECT_TRUE(drive_->Names().empty());
}

// SIGTERM cannot ask: the rescue copy is written, next to an older one
// without touching it, and it loads back into the editor to the same dots.
TEST_F(CloseEndToEnd, QuitSignalWritesARescueCopyThatLoadsBack) {
  ASSERT_NE(OpenWindow("velkor-close-signal"), 0u);
  std::ofstream(drive_->path() / "rescue01.png") << "an older sheet";
  Paint();
  kill(velkor_->pid(), SIGTERM);
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(128 + SIGTERM));
  EXPECT_EQ(drive_->Names(), (std::vector<std::string>{"RESCUE02.DAT", "rescue01.png", "rescue02.png"}));
  EXPECT_EQ(ReadBytes(drive_->path() / "rescue01.png"), "an older sheet");
  const std::string rescued = ReadBytes(drive_->path() / "RESCUE02.DAT");
  EXPECT_TRUE(rescued == ExpectedPatternFile()) << "the rescue copy differs from make data and save";
  const std::string said = velkor_->Output(2s);
  EXPECT_NE(said.find("RESCUE02.DAT"), std::string::npos) << said;

  // Load it, read all slots, make them and save over it: the same bytes.
  TestFolder work("velkor-close-signal-work");
  fs::remove(drive_->path() / "rescue01.png");
  fs::remove(drive_->path() / "rescue02.png");
  const auto [code, output] = RunScript(work.path(), drive_->path(),
                                        "key L\nkey RETURN\nkey E\npress CTRL\nkey A\nkey F\nrelease CTRL\nkey ESC\n"
                                        "key S\nkey RETURN\ntype Y\n",
                                        {"--text", "end.txt"});
  ASSERT_EQ(code, 0) << output;
  EXPECT_NE(ReadBytes(work.path() / "end.txt").find("実行終了"), std::string::npos) << "the save did not end well";
  EXPECT_EQ(drive_->Names(), std::vector<std::string>{"RESCUE02.DAT"});
  EXPECT_TRUE(ReadBytes(drive_->path() / "RESCUE02.DAT") == rescued) << "the rescue copy did not load back";
}

// A quit signal while the question box is up (a shutdown, say) does not
// wait for an answer that will never come: the work is kept all the same.
TEST_F(CloseEndToEnd, QuitSignalWhileTheBoxAsksWritesARescueCopy) {
  const unsigned long window = OpenWindow("velkor-close-signal-asking");
  ASSERT_NE(window, 0u);
  Paint();
  ASSERT_NE(CloseAndFindBox(window), 0u) << "no question box";
  kill(velkor_->pid(), SIGTERM);
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(128 + SIGTERM));
  EXPECT_EQ(drive_->Names(), (std::vector<std::string>{"RESCUE01.DAT", "rescue01.png"}));
  EXPECT_TRUE(ReadBytes(drive_->path() / "RESCUE01.DAT") == ExpectedPatternFile());
}

// A drive that cannot take the copy (here: every name taken) passes it on
// to the user's data folder, and the line says where it went and why.
TEST_F(CloseEndToEnd, ADriveThatCannotTakeTheCopySendsItToTheDataFolder) {
  TestFolder data("velkor-close-data-home");
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  const unsigned long window = OpenWindow("velkor-close-drive-taken");
  unsetenv("XDG_DATA_HOME");
  ASSERT_NE(window, 0u);
  for (int n = 1; n <= 99; ++n) {
    std::ofstream(drive_->path() / ((n < 10 ? "rescue0" : "rescue") + std::to_string(n) + ".png")) << "taken";
  }
  Paint();
  kill(velkor_->pid(), SIGTERM);
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(128 + SIGTERM));
  const fs::path kept = data.path() / "velkor";
  EXPECT_TRUE(ReadBytes(kept / "RESCUE01.DAT") == ExpectedPatternFile());
  EXPECT_TRUE(fs::exists(kept / "rescue01.png"));
  const std::string said = velkor_->Output(2s);
  EXPECT_NE(said.find(drive_->path().string() + ": RESCUE01.DAT to RESCUE99.DAT are all taken"), std::string::npos)
      << said;
  EXPECT_NE(said.find("work kept in " + (kept / "RESCUE01.DAT").string()), std::string::npos) << said;
  EXPECT_NE(said.find("--drive A=" + kept.string()), std::string::npos) << said;
}

TEST_F(CloseEndToEnd, QuitSignalWithNothingChangedWritesNothing) {
  ASSERT_NE(OpenWindow("velkor-close-signal-unchanged"), 0u);
  kill(velkor_->pid(), SIGHUP);
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(128 + SIGHUP));
  EXPECT_TRUE(drive_->Names().empty());
}

}  // namespace
