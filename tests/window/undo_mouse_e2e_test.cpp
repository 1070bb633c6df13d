// Undo, redo and the mouse in the real window under Xvfb: clicks and drags
// from xdotool and the undo key give the picture that the script runner
// gives for the same click, drag and undo lines. The keys end in the main
// menu, where only the text cursor blinks: the runner takes its picture with
// the cursor on and off, and the window must show one of the two.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "window/window_session.h"

namespace {

using namespace std::chrono_literals;
using window_test::Picture;
using window_test::ReadPng;
using window_test::RunScript;
using window_test::TestFolder;
using window_test::WaitFor;

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kScale = 2;

class UndoMouseEndToEnd : public window_test::WindowSession {
 protected:
  // The window's dots (the top-left pixel of each 2 x 2 block).
  Picture ReadWindow(unsigned long window) {
    const Picture pixels = WindowPixels(window, kWidth * kScale, kHeight * kScale);
    if (pixels.empty()) return {};
    Picture picture(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) picture[y * kWidth + x] = pixels[(y * kScale) * kWidth * kScale + x * kScale];
    }
    return picture;
  }
  // A picture dot, as the window's pixel under it.
  static std::string At(int dot) { return std::to_string(dot * kScale + 1); }
  void MoveTo(unsigned long window, int x, int y) {
    Xdotool({"mousemove", "--window", std::to_string(window), At(x), At(y)});
    std::this_thread::sleep_for(150ms);
  }
};

// Cell (x, y) of the grid is at dots 8x + 8 .. 8x + 15, and so down.
constexpr const char* kScript = R"(key E
key C 2
click 100 60
drag 20 20 200 120
click 36 28 right
drag 60 200 150 200
undo
key C 4
click 470 180
click 30 30
undo 2
redo
key ESC
shot on-or-off-1.png
wait 16
shot on-or-off-2.png
)";

TEST_F(UndoMouseEndToEnd, ClicksDragsAndUndoGiveTheScriptsPicture) {
  TestFolder work("velkor-undo-e2e");
  TestFolder script_drive("velkor-undo-e2e-script-drive");
  const auto [code, output] = RunScript(work.path(), script_drive.path(), kScript);
  ASSERT_EQ(code, 0) << output;
  const Picture expected[2] = {ReadPng(work.path() / "on-or-off-1.png"), ReadPng(work.path() / "on-or-off-2.png")};

  const unsigned long window = OpenWindow("velkor-undo-e2e-drive");
  ASSERT_NE(window, 0u) << "no window titled VELKOR";
  const std::string id = std::to_string(window);
  Key("e", 1000ms);
  Key("c", 300ms);
  Key("2", 600ms);
  const auto click = [&](int x, int y, const char* button) {
    MoveTo(window, x, y);
    Xdotool({"click", button});
    std::this_thread::sleep_for(2000ms);
  };
  const auto drag = [&](int x1, int y1, int x2, int y2) {
    MoveTo(window, x1, y1);
    Xdotool({"mousedown", "1"});
    std::this_thread::sleep_for(300ms);
    MoveTo(window, x2, y2);
    Xdotool({"mouseup", "1"});
    std::this_thread::sleep_for(3000ms);
  };
  click(100, 60, "1");
  drag(20, 20, 200, 120);
  click(36, 28, "3");
  drag(60, 200, 150, 200);
  Key("ctrl+shift+F11", 600ms);
  Key("c", 300ms);
  Key("4", 600ms);
  click(470, 180, "1");
  click(30, 30, "1");
  Key("ctrl+shift+F11", 400ms);
  Key("ctrl+shift+F11", 400ms);
  Key("ctrl+shift+F12", 600ms);
  Key("Escape", 1000ms);

  Picture seen;
  WaitFor([&] {
    seen = ReadWindow(window);
    return seen == expected[0] || seen == expected[1];
  });
  ASSERT_EQ(seen.size(), expected[0].size());
  EXPECT_TRUE(seen == expected[0] || seen == expected[1]) << "the window's pixels differ from the runner's picture";
}

}  // namespace
