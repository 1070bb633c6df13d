// The window as a user meets it: velkor under Xvfb with a fresh drive, real
// key events from xdotool, and the picture compared pixel for pixel with
// the script runner's picture after the same keys.
//
// Making the comparison exact: the keys end in the main menu, where nothing
// moves but the text cursor, which blinks 16 frames on and 16 off. The
// runner takes its screenshot twice, 16 frames apart, so it has the picture
// with the cursor on and with it off; the window's pictures (the PNG its
// screenshot key writes, and the window's pixels read back from the X
// server, each 2 x 2 block one dot) must each equal one of the two.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "window/process.h"
#include "window/window_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using window_test::ChildOptions;
using window_test::Picture;
using window_test::ReadBytes;
using window_test::ReadPng;
using window_test::RunScript;
using window_test::RunToEnd;
using window_test::TestFolder;
using window_test::WaitFor;

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kScale = 2;

class WindowEndToEnd : public window_test::WindowSession {
 protected:
  // The window's pixels, each kScale x kScale block one dot, or empty when
  // a block is not of one colour.
  Picture ReadWindow(unsigned long window) {
    const Picture pixels = WindowPixels(window, kWidth * kScale, kHeight * kScale);
    if (pixels.empty()) return {};
    Picture picture(kWidth * kHeight);
    for (int y = 0; y < kHeight * kScale; ++y) {
      for (int x = 0; x < kWidth * kScale; ++x) {
        const std::uint32_t pixel = pixels[y * kWidth * kScale + x];
        std::uint32_t& dot = picture[(y / kScale) * kWidth + x / kScale];
        if (x % kScale == 0 && y % kScale == 0) {
          dot = pixel;
        } else if (dot != pixel) {
          return {};
        }
      }
    }
    return picture;
  }
};

// The same keys as a script: the help list, SPACE clearing it, the help list
// again; in the editor SPACE held while keypad 6 moves (two dots painted), a
// step down and SPACE (a third), GRPH held while keypad 8 moves (the second
// erased); ESC back to the menu and HELP.
constexpr const char* kScript = R"(key HELP
key SPACE
key HELP
key E
press SPACE
key KP6
release SPACE
key KP2
key SPACE
press GRPH
key KP8
release GRPH
key ESC
key HELP
shot on-or-off-1.png
wait 16
shot on-or-off-2.png
)";

TEST_F(WindowEndToEnd, RealKeysGiveTheScriptRunnersPictureAndClosingEndsWithCodeZero) {
  TestFolder work("velkor-window-e2e");
  TestFolder script_drive("velkor-window-e2e-script-drive");
  const auto [runner_code, runner_output] = RunScript(work.path(), script_drive.path(), kScript);
  ASSERT_EQ(runner_code, 0) << runner_output;
  const std::string expected_png[2] = {ReadBytes(work.path() / "on-or-off-1.png"),
                                       ReadBytes(work.path() / "on-or-off-2.png")};
  ASSERT_NE(expected_png[0], expected_png[1]) << "the two shots should differ by the cursor";
  const Picture expected[2] = {ReadPng(work.path() / "on-or-off-1.png"), ReadPng(work.path() / "on-or-off-2.png")};

  TestFolder shots("velkor-window-e2e-shots");
  const unsigned long window = OpenWindow("velkor-window-e2e-drive", {}, shots.path());
  ASSERT_NE(window, 0u) << "no window titled VELKOR";

  Key("End", 600ms);    // HELP
  Key("space", 600ms);  // clears the message area
  Key("End", 600ms);
  Key("e", 1000ms);
  Hold("space", true);
  Key("KP_Right", 300ms);  // keypad 6 (keysym without Num Lock)
  Hold("space", false);
  std::this_thread::sleep_for(550ms);
  Key("KP_Down", 900ms);  // keypad 2
  Key("space", 600ms);
  Hold("Alt_L", true);  // GRPH
  Key("KP_Up", 300ms);  // keypad 8
  Hold("Alt_L", false);
  std::this_thread::sleep_for(550ms);
  Key("Escape", 1000ms);
  Key("End", 800ms);

  Picture seen;
  WaitFor([&] {
    seen = ReadWindow(window);
    return seen == expected[0] || seen == expected[1];
  });
  ASSERT_EQ(seen.size(), expected[0].size()) << "the window is not the picture scaled by whole blocks";
  EXPECT_TRUE(seen == expected[0] || seen == expected[1]) << "the window's pixels differ from the runner's picture";

  Key("F12", 0ms);
  std::vector<std::string> written;
  std::string shot;
  // The PNG is written under a temporary name first: wait for the name.
  WaitFor([&] {
    written = shots.Names();
    if (written.size() != 1 || fs::path(written[0]).extension() != ".png") return false;
    shot = ReadBytes(shots.path() / written[0]);
    return shot == expected_png[0] || shot == expected_png[1];
  });
  ASSERT_EQ(written.size(), 1u) << "the screenshot key writes one PNG into the current folder";
  EXPECT_EQ(fs::path(written[0]).extension(), ".png");
  EXPECT_TRUE(shot == expected_png[0] || shot == expected_png[1]) << "the screenshot differs from the runner's";

  // The painting is unsaved work: the close asks, and Enter keeps a rescue
  // copy and quits.
  ASSERT_NE(CloseAndFindBox(window), 0u) << "no question box";
  Key("Return", 0ms);
  EXPECT_EQ(velkor_->Wait(window_test::kPatience), std::optional<int>(0))
      << "closing the window ends the program with code 0";
  EXPECT_TRUE(fs::exists(drive_->path() / "RESCUE01.DAT"));
}

TEST(WindowWithoutDisplay, SaysSoInOneLineAndPointsToScript) {
  ChildOptions options;
  options.argv = {VELKOR_BINARY, "--mute"};
  options.set_env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
  const auto [code, output] = RunToEnd(options, 20s);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_NE(output.find("--script"), std::string::npos) << output;
}

TEST(WindowWithoutDisplay, UnusableDriveFolderIsOneLineBeforeAnyWindow) {
  ChildOptions options;
  options.argv = {VELKOR_BINARY, "--mute", "--drive", "B=/nonexistent/velkor-drive"};
  options.set_env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  const auto [code, output] = RunToEnd(options, 20s);
  EXPECT_NE(code, 0);
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_NE(output.find("/nonexistent/velkor-drive"), std::string::npos) << output;
}

TEST(WindowKeysOption, PrintsTheKeyTable) {
  ChildOptions options;
  options.argv = {VELKOR_BINARY, "--keys"};
  const auto [code, output] = RunToEnd(options, 20s);
  EXPECT_EQ(code, 0);
  for (const char* line : {"HELP      End", "KP=       Keypad Enter", "GRPH      Left Alt", "F12 screenshot"}) {
    EXPECT_NE(output.find(line), std::string::npos) << line;
  }
}

}  // namespace
