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
#include <png.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "window/process.h"
#include "window/window_session.h"
#include "window/x_client.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using window_test::Child;
using window_test::ChildOptions;
using window_test::FindProgram;
using window_test::ReadBytes;
using window_test::RunToEnd;
using window_test::XClient;
using window_test::Xvfb;

using Picture = std::vector<std::uint32_t>;
constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kScale = 2;

fs::path MakeFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

Picture ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
  Picture picture(image.width * image.height);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    picture[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return picture;
}

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"}) {
      if (FindProgram(tool).empty()) GTEST_SKIP() << tool << " is not installed";
    }
    xvfb_ = std::make_unique<Xvfb>();
    ASSERT_FALSE(xvfb_->display().empty()) << "Xvfb did not start";
    x_ = std::make_unique<XClient>(xvfb_->display());
#if !VELKOR_HAVE_X11
    GTEST_SKIP() << "built without the X11 client library";
#endif
    ASSERT_TRUE(x_->connected());
  }

  ChildOptions Tool(std::vector<std::string> argv) const {
    ChildOptions options;
    argv[0] = FindProgram(argv[0]);
    options.argv = std::move(argv);
    options.set_env = {{"DISPLAY", xvfb_->display()}};
    return options;
  }
  void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    const auto [code, output] = RunToEnd(Tool(args), 10s);
    ASSERT_EQ(code, 0) << output;
  }
  void Key(const std::string& key, std::chrono::milliseconds pause = 600ms) {
    Xdotool({"key", key});
    std::this_thread::sleep_for(pause);
  }

  std::unique_ptr<Child> StartWindow(const fs::path& folder, const fs::path& drive) const {
    ChildOptions options;
    options.argv = {VELKOR_BINARY, "--mute", "--drive", "A=" + drive.string()};
    options.folder = folder.string();
    options.set_env = {{"DISPLAY", xvfb_->display()},
                       {"SDL_RENDER_DRIVER", "software"},
                       {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
                       {"WAYLAND_DISPLAY", ""}};
    return std::make_unique<Child>(options);
  }

  unsigned long FindWindow() {
    const auto [code, output] = RunToEnd(Tool({"xdotool", "search", "--sync", "--name", "^VELKOR$"}), 10s);
    if (code != 0) return 0;
    return std::stoul(output);
  }

  // The window's pixels, each kScale x kScale block one dot, or empty when
  // a block is not of one colour.
  Picture ReadWindow(unsigned long window) {
    const Picture pixels = x_->ReadPixels(window, kWidth * kScale, kHeight * kScale);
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

  std::unique_ptr<Xvfb> xvfb_;
  std::unique_ptr<XClient> x_;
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
  const fs::path work = MakeFolder("velkor-window-e2e");
  const fs::path window_drive = MakeFolder("velkor-window-e2e-drive");
  const fs::path script_drive = MakeFolder("velkor-window-e2e-script-drive");
  std::ofstream(work / "keys.txt") << kScript;
  ChildOptions runner;
  runner.argv = {VELKOR_BINARY, "--script", "keys.txt", "--drive", "A=" + script_drive.string()};
  runner.folder = work.string();
  const auto [runner_code, runner_output] = RunToEnd(runner, 60s);
  ASSERT_EQ(runner_code, 0) << runner_output;
  const std::string expected_png[2] = {ReadBytes(work / "on-or-off-1.png"), ReadBytes(work / "on-or-off-2.png")};
  ASSERT_NE(expected_png[0], expected_png[1]) << "the two shots should differ by the cursor";
  const Picture expected[2] = {ReadPng(work / "on-or-off-1.png"), ReadPng(work / "on-or-off-2.png")};

  const fs::path shots = MakeFolder("velkor-window-e2e-shots");
  auto velkor = StartWindow(shots, window_drive);
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u) << "no window titled VELKOR";
  Xdotool({"windowfocus", "--sync", std::to_string(window)});
  std::this_thread::sleep_for(300ms);

  Key("End");    // HELP
  Key("space");  // clears the message area
  Key("End");
  Key("e", 1000ms);
  Xdotool({"keydown", "space"});
  std::this_thread::sleep_for(150ms);
  Key("KP_Right", 300ms);  // keypad 6 (keysym without Num Lock)
  Xdotool({"keyup", "space"});
  std::this_thread::sleep_for(700ms);
  Key("KP_Down", 900ms);  // keypad 2
  Key("space");
  Xdotool({"keydown", "Alt_L"});  // GRPH
  std::this_thread::sleep_for(150ms);
  Key("KP_Up", 300ms);  // keypad 8
  Xdotool({"keyup", "Alt_L"});
  std::this_thread::sleep_for(700ms);
  Key("Escape", 1000ms);
  Key("End", 800ms);

  const Picture seen = ReadWindow(window);
  ASSERT_EQ(seen.size(), expected[0].size()) << "the window is not the picture scaled by whole blocks";
  EXPECT_TRUE(seen == expected[0] || seen == expected[1]) << "the window's pixels differ from the runner's picture";

  Key("F12", 500ms);
  std::vector<fs::path> written;
  for (const auto& entry : fs::directory_iterator(shots)) written.push_back(entry.path());
  ASSERT_EQ(written.size(), 1u) << "the screenshot key writes one PNG into the current folder";
  EXPECT_EQ(written[0].extension(), ".png");
  const std::string shot = ReadBytes(written[0]);
  EXPECT_TRUE(shot == expected_png[0] || shot == expected_png[1]) << "the screenshot differs from the runner's";

  // The painting is unsaved work: the close asks, and Enter keeps a rescue
  // copy and quits.
  x_->RequestClose(window);
  std::this_thread::sleep_for(1s);
  for (const unsigned long box : x_->MappedTopWindows()) {
    if (box != window) Xdotool({"windowfocus", "--sync", std::to_string(box)});
  }
  Key("Return", 500ms);
  EXPECT_EQ(velkor->Wait(5s), std::optional<int>(0)) << "closing the window ends the program with code 0";
  EXPECT_TRUE(fs::exists(window_drive / "RESCUE01.DAT"));

  for (const auto& folder : {work, window_drive, script_drive, shots}) fs::remove_all(folder);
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
