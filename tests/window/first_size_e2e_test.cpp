// The window's first size on screens of several sizes, under a window
// manager whose title line comes on top: the largest whole scale up to the
// one asked for that fits with the title line and the lamp strip, and one
// line on stderr when --scale had to be reduced.
#include <signal.h>

#include <string>
#include <vector>

#include "window/window_session.h"

namespace {

using namespace std::chrono_literals;

class FirstSizeEndToEnd : public window_test::WindowSession {
 protected:
  FirstSizeEndToEnd() : WindowSession(Manager::kOpenbox) {}
  // A fresh X server (and manager) of that screen size.
  void RestartDisplay(const std::string& screen) {
    velkor_.reset();
    manager_.reset();
    x_.reset();
    xvfb_.reset();
    StartDisplay(Manager::kOpenbox, screen);
  }
};

TEST_F(FirstSizeEndToEnd, TheWindowFitsTheScreenAndATooLargeScaleIsReducedWithALine) {
  struct Case {
    const char* screen;
    int screen_height;
    std::vector<std::string> args;
    int width;
    int height;
    bool says_so;
  };
  const Case cases[] = {
      {"1920x1080x24", 1080, {"--scale", "3"}, 1280, 820, true},
      {"1280x800x24", 800, {}, 640, 420, false},  // the default scale 2 would lose rows
      {"1280x800x24", 800, {"--scale", "2"}, 640, 420, true},
      {"1920x1080x24", 1080, {"--scale", "2"}, 1280, 820, false},
  };
  int round = 0;
  for (const Case& c : cases) {
    ++round;
    const std::string name = std::string(c.screen) + (c.args.empty() ? "" : " --scale " + c.args[1]);
    SCOPED_TRACE(name);
    RestartDisplay(c.screen);
    if (IsSkipped()) return;
    const unsigned long window = OpenWindow("velkor-first-size-" + std::to_string(round), c.args);
    ASSERT_NE(window, 0u) << velkor_->Output(1s);
    const auto geometry = Geometry(window);
    EXPECT_EQ(geometry.width, c.width);
    EXPECT_EQ(geometry.height, c.height);
    EXPECT_GT(geometry.y, 0) << "the title line above the window is off the screen";
    EXPECT_LE(geometry.y + geometry.height, c.screen_height) << "the lamp strip is off the screen";
    kill(velkor_->pid(), SIGTERM);
    velkor_->Wait(window_test::kPatience);
    const std::string said = velkor_->Output(2s);
    EXPECT_EQ(said.find("the window would not fit") != std::string::npos, c.says_so) << said;
    if (c.says_so) {
      EXPECT_NE(said.find("--scale " + c.args[1] + ": "), std::string::npos) << said;
      EXPECT_NE(said.find("using --scale " + std::to_string(c.width / 640)), std::string::npos) << said;
    }
  }
}

}  // namespace
