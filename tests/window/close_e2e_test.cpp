// Closing the window with work in it, under Xvfb: the question box and its
// three answers (chosen with the keyboard), a quit signal that keeps the
// work in a rescue copy which loads back, and a close with nothing changed.
#include <signal.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "window/window_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using window_test::ReadBytes;
using window_test::RunScript;
using window_test::TestFolder;

// Two dots painted in slot 1, then the same with make data of all slots
// and a save, for the script runner to give the expected pattern file.
constexpr const char* kPaintScript = "key E\nkey SPACE KP6 SPACE\n";
constexpr const char* kMakeAndSave = "press CTRL\nkey F\nrelease CTRL\nkey ESC\nkey S\ntype WANT.DAT\nkey RETURN\n";

class CloseEndToEnd : public window_test::WindowSession {
 protected:
  void SetUp() override { StartDisplay(); }

  void Paint() {
    Key("e", 1000ms);
    Key("space", 700ms);
    Key("KP_Right", 800ms);  // past the editor's first-step pause
    Key("space", 700ms);
  }

  // Asks the window to close, as the title bar button does, and returns the
  // question box that comes up (0 when none does).
  unsigned long CloseAndFindBox(unsigned long window) {
    x_->RequestClose(window);
    for (int i = 0; i < 30; ++i) {
      std::this_thread::sleep_for(100ms);
      for (const unsigned long id : x_->MappedTopWindows()) {
        if (id != window) {
          XdotoolOutput({"windowfocus", "--sync", std::to_string(id)});
          std::this_thread::sleep_for(200ms);
          return id;
        }
      }
    }
    return 0;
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
  TestFolder drive("velkor-close-unchanged");
  auto velkor = StartVelkor(drive.path());
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u);
  Key("e", 1000ms);  // into the editor and out: the blinking cursor is no change
  Key("Escape", 600ms);
  x_->RequestClose(window);
  EXPECT_EQ(velkor->Wait(3s), std::optional<int>(0));
  EXPECT_TRUE(drive.Names().empty());
}

TEST_F(CloseEndToEnd, WorkSavedSinceItChangedClosesAtOnce) {
  TestFolder drive("velkor-close-saved");
  auto velkor = StartVelkor(drive.path());
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u);
  Paint();
  Key("ctrl+f", 1500ms);
  Key("Escape", 800ms);
  Key("s", 800ms);
  Xdotool({"type", "--delay", "120", "KEPT.DAT"});
  std::this_thread::sleep_for(500ms);
  Key("Return", 1000ms);
  x_->RequestClose(window);
  EXPECT_EQ(velkor->Wait(3s), std::optional<int>(0));
  EXPECT_EQ(drive.Names(), std::vector<std::string>{"KEPT.DAT"});
}

TEST_F(CloseEndToEnd, ChangedWorkAsksAndCancelKeepsTheWindowAndRescueKeepsTheWork) {
  TestFolder drive("velkor-close-ask");
  auto velkor = StartVelkor(drive.path());
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u);
  Paint();

  const unsigned long box = CloseAndFindBox(window);
  ASSERT_NE(box, 0u) << "no question box";
  Key("Escape", 800ms);  // Cancel
  EXPECT_EQ(velkor->Wait(1s), std::nullopt) << "Cancel ended the run";
  EXPECT_TRUE(drive.Names().empty());

  ASSERT_NE(CloseAndFindBox(window), 0u) << "no question box the second time";
  Key("Return", 800ms);  // Save a rescue copy and quit
  EXPECT_EQ(velkor->Wait(5s), std::optional<int>(0));
  EXPECT_EQ(drive.Names(), (std::vector<std::string>{"RESCUE01.DAT", "rescue01.png"}));
  EXPECT_TRUE(ReadBytes(drive.path() / "RESCUE01.DAT") == ExpectedPatternFile());
  const std::string said = velkor->Output(2s);
  EXPECT_NE(said.find((drive.path() / "RESCUE01.DAT").string()), std::string::npos) << said;
}

TEST_F(CloseEndToEnd, QuitWithoutSavingWritesNothing) {
  TestFolder drive("velkor-close-discard");
  auto velkor = StartVelkor(drive.path());
  const unsigned long window = FindWindow();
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
  std::this_thread::sleep_for(800ms);
  EXPECT_EQ(velkor->Wait(5s), std::optional<int>(0));
  EXPECT_TRUE(drive.Names().empty());
}

// SIGTERM cannot ask: the rescue copy is written, next to an older one
// without touching it, and it loads back into the editor to the same dots.
TEST_F(CloseEndToEnd, QuitSignalWritesARescueCopyThatLoadsBack) {
  TestFolder drive("velkor-close-signal");
  std::ofstream(drive.path() / "rescue01.png") << "an older sheet";
  auto velkor = StartVelkor(drive.path());
  ASSERT_NE(FindWindow(), 0u);
  Paint();
  kill(velkor->pid(), SIGTERM);
  EXPECT_EQ(velkor->Wait(5s), std::optional<int>(128 + SIGTERM));
  EXPECT_EQ(drive.Names(), (std::vector<std::string>{"RESCUE02.DAT", "rescue01.png", "rescue02.png"}));
  EXPECT_EQ(ReadBytes(drive.path() / "rescue01.png"), "an older sheet");
  const std::string rescued = ReadBytes(drive.path() / "RESCUE02.DAT");
  EXPECT_TRUE(rescued == ExpectedPatternFile()) << "the rescue copy differs from make data and save";
  const std::string said = velkor->Output(2s);
  EXPECT_NE(said.find("RESCUE02.DAT"), std::string::npos) << said;

  // Load it, read all slots, make them and save over it: the same bytes.
  TestFolder work("velkor-close-signal-work");
  fs::remove(drive.path() / "rescue01.png");
  fs::remove(drive.path() / "rescue02.png");
  const auto [code, output] = RunScript(work.path(), drive.path(),
                                        "key L\nkey RETURN\nkey E\npress CTRL\nkey A\nkey F\nrelease CTRL\nkey ESC\n"
                                        "key S\nkey RETURN\ntype Y\n",
                                        {"--text", "end.txt"});
  ASSERT_EQ(code, 0) << output;
  EXPECT_NE(ReadBytes(work.path() / "end.txt").find("実行終了"), std::string::npos) << "the save did not end well";
  EXPECT_EQ(drive.Names(), std::vector<std::string>{"RESCUE02.DAT"});
  EXPECT_TRUE(ReadBytes(drive.path() / "RESCUE02.DAT") == rescued) << "the rescue copy did not load back";
}

TEST_F(CloseEndToEnd, QuitSignalWithNothingChangedWritesNothing) {
  TestFolder drive("velkor-close-signal-unchanged");
  auto velkor = StartVelkor(drive.path());
  ASSERT_NE(FindWindow(), 0u);
  kill(velkor->pid(), SIGHUP);
  EXPECT_EQ(velkor->Wait(5s), std::optional<int>(128 + SIGHUP));
  EXPECT_TRUE(drive.Names().empty());
}

}  // namespace
