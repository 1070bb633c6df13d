// The window's own looks under Xvfb: the lock lamps in the title and the
// strip, the laptop keypad, the picture fitted into a resized, fullscreen
// and 4:3 window, with the pixels compared with the script runner's picture.
#include <png.h>
#include <signal.h>

#include <thread>

#include "window/window_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using window_test::ReadBytes;
using window_test::RunScript;
using window_test::TestFolder;
using Picture = std::vector<std::uint32_t>;

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kStrip = 20;
constexpr std::uint32_t kLit = 0xFFB000;
constexpr std::uint32_t kUnlit = 0x402C00;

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

struct Rect {
  int x, y, width, height;
};

class LookEndToEnd : public window_test::WindowSession {
 protected:
  // The start-up menu as the script runner shows it, with the text cursor
  // on and off (it blinks every 16 frames).
  void SetUpMenuPictures() {
    TestFolder work("velkor-look-menu");
    TestFolder drive("velkor-look-menu-drive");
    const auto [code, output] =
        RunScript(work.path(), drive.path(), "shot on-or-off-1.png\nwait 16\nshot on-or-off-2.png\n");
    ASSERT_EQ(code, 0) << output;
    menu_[0] = ReadPng(work.path() / "on-or-off-1.png");
    menu_[1] = ReadPng(work.path() / "on-or-off-2.png");
    ASSERT_EQ(menu_[0].size(), static_cast<std::size_t>(kWidth * kHeight));
  }

  // True when the window shows the menu picture in `fit` (each dot sampled
  // at its first window pixel) and black around it above the strip.
  bool ShowsMenuIn(unsigned long window, const Rect& fit, int window_width, int window_height, std::string* why) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const Picture pixels = WindowPixels(window, window_width, window_height);
      if (pixels.empty()) {
        *why = "no pixels";
        continue;
      }
      const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * window_width + x]; };
      for (const Picture& expected : menu_) {
        bool same = true;
        for (int y = 0; y < kHeight && same; ++y) {
          for (int x = 0; x < kWidth && same; ++x) {
            // The first window pixel of the dot.
            const int wx = fit.x + (x * fit.width + kWidth - 1) / kWidth;
            const int wy = fit.y + (y * fit.height + kHeight - 1) / kHeight;
            same = at(wx, wy) == expected[static_cast<std::size_t>(y) * kWidth + x];
          }
        }
        for (const auto& [x, y] :
             {std::pair{fit.x - 1, fit.y}, std::pair{fit.x, fit.y - 1},
              std::pair{fit.x + fit.width, fit.y + fit.height - 1}, std::pair{fit.x, fit.y + fit.height}}) {
          if (same && x >= 0 && y >= 0 && x < window_width && y < window_height - kStrip) same = at(x, y) == 0;
        }
        if (same) return true;
      }
      *why = "the window's pixels are not the menu in that place";
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  std::uint32_t StripLamp(unsigned long window, int lamp, int window_width, int window_height) {
    const int lefts[3] = {8, 80, 152};
    const Picture pixels = WindowPixels(window, window_width, window_height);
    if (pixels.empty()) return 1;
    return pixels[static_cast<std::size_t>(window_height - kStrip / 2) * window_width + lefts[lamp] + 5];
  }

  Picture menu_[2];
};

TEST_F(LookEndToEnd, LampsFollowKanaCapsAndTheKeypadSwitch) {
  StartDisplay();
  TestFolder drive("velkor-look-lamps");
  auto velkor = StartVelkor(drive.path());
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u);
  const int width = 1280;
  const int height = 800 + kStrip;
  EXPECT_EQ(WindowTitle(window), "VELKOR");
  EXPECT_EQ(StripLamp(window, 0, width, height), kUnlit);
  Key("Alt_R");  // KANA
  EXPECT_EQ(WindowTitle(window), "VELKOR - KANA");
  EXPECT_EQ(StripLamp(window, 0, width, height), kLit);
  Key("Caps_Lock");
  EXPECT_EQ(WindowTitle(window), "VELKOR - KANA CAPS");
  EXPECT_EQ(StripLamp(window, 1, width, height), kLit);
  Key("Alt_R");
  EXPECT_EQ(WindowTitle(window), "VELKOR - CAPS");
  EXPECT_EQ(StripLamp(window, 0, width, height), kUnlit);
  Key("ctrl+F11");
  EXPECT_EQ(WindowTitle(window), "VELKOR - CAPS KEYPAD");
  EXPECT_EQ(StripLamp(window, 2, width, height), kLit);
  Key("ctrl+F11");
  Key("Caps_Lock");
  EXPECT_EQ(WindowTitle(window), "VELKOR");
}

// SHIFT+6 steps four dots and KANA with 6 goes to the next slot, from the
// main row; the dots painted on the way are what the runner paints with
// the keypad.
TEST_F(LookEndToEnd, KeypadDigitsOnTheMainRow) {
  StartDisplay();
  TestFolder drive("velkor-look-keypad");
  auto velkor = StartVelkor(drive.path(), {"--keypad-digits"});
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u);
  EXPECT_EQ(WindowTitle(window), "VELKOR - KEYPAD");
  Key("e", 1000ms);
  Key("shift+6", 800ms);
  Key("space", 700ms);
  Key("Alt_R", 500ms);
  Key("6", 900ms);
  Key("Alt_R", 500ms);
  Key("space", 700ms);
  kill(velkor->pid(), SIGTERM);
  ASSERT_EQ(velkor->Wait(5s), std::optional<int>(128 + SIGTERM));

  TestFolder work("velkor-look-keypad-work");
  TestFolder script_drive("velkor-look-keypad-script");
  const auto [code, output] = RunScript(work.path(), script_drive.path(),
                                        "key E\npress SHIFT\nkey KP6\nrelease SHIFT\nkey SPACE\n"
                                        "key KANA\nkey KP6\nkey KANA\nkey SPACE\n"
                                        "press CTRL\nkey F\nrelease CTRL\nkey ESC\nkey S\ntype WANT.DAT\nkey RETURN\n");
  ASSERT_EQ(code, 0) << output;
  const std::string expected = ReadBytes(script_drive.path() / "WANT.DAT");
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(ReadBytes(drive.path() / "RESCUE01.DAT") == expected) << "the keys did not act as the keypad";
}

// A resized window shows the picture at the largest whole scale, centred;
// fullscreen too, and leaving it brings back the window's size and place.
TEST_F(LookEndToEnd, ResizedAndFullscreenWindowsFitThePictureCentred) {
  StartDisplay();
  SetUpMenuPictures();
  TestFolder drive("velkor-look-fit");
  auto velkor = StartVelkor(drive.path());
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u);
  std::string why;
  EXPECT_TRUE(ShowsMenuIn(window, {0, 0, 1280, 800}, 1280, 820, &why)) << why;
  const auto before = Geometry(window);

  // Sizes that keep the window on the screen, so its pixels can be read.
  Xdotool({"windowsize", "--sync", std::to_string(window), "1400", "880"});
  std::this_thread::sleep_for(600ms);
  EXPECT_TRUE(ShowsMenuIn(window, {60, 30, 1280, 800}, 1400, 880, &why)) << why;
  Xdotool({"windowsize", "--sync", std::to_string(window), "1000", "700"});
  std::this_thread::sleep_for(600ms);
  EXPECT_TRUE(ShowsMenuIn(window, {180, 140, 640, 400}, 1000, 700, &why)) << why;
  Xdotool({"windowsize", "--sync", std::to_string(window), "1280", "820"});
  std::this_thread::sleep_for(600ms);

  // Without a window manager nothing makes the window fullscreen, but the
  // picture stays fitted to the window as it is, and leaving fullscreen
  // brings the size and place back.
  Key("F11", 1000ms);
  const auto full = Geometry(window);
  const int scale = std::max(1, std::min(full.width / kWidth, (full.height - kStrip) / kHeight));
  EXPECT_TRUE(ShowsMenuIn(window,
                          {(full.width - kWidth * scale) / 2, (full.height - kStrip - kHeight * scale) / 2,
                           kWidth * scale, kHeight * scale},
                          std::min(full.width, 1600), std::min(full.height, 1000), &why))
      << why << " in " << full.width << " x " << full.height;
  Key("F11", 1000ms);
  const auto after = Geometry(window);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_TRUE(ShowsMenuIn(window, {0, 0, 1280, 800}, 1280, 820, &why)) << why;
}

// With a window manager the window's frame comes in, and fullscreen goes
// through the manager.
TEST_F(LookEndToEnd, FullscreenUnderAWindowManagerFitsAndComesBack) {
  StartDisplay(Manager::kOpenbox);
  SetUpMenuPictures();
  TestFolder drive("velkor-look-wm");
  auto velkor = StartVelkor(drive.path());
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u);
  std::string why;
  EXPECT_TRUE(ShowsMenuIn(window, {0, 0, 1280, 800}, 1280, 820, &why)) << why;
  Key("F11", 1200ms);
  const auto full = Geometry(window);
  EXPECT_EQ(full.width, 1600);
  EXPECT_EQ(full.height, 1000);
  EXPECT_TRUE(ShowsMenuIn(window, {160, 90, 1280, 800}, 1600, 1000, &why)) << why;
  Key("F11", 1200ms);
  const auto after = Geometry(window);
  EXPECT_EQ(after.width, 1280);
  EXPECT_EQ(after.height, 820);
  EXPECT_TRUE(ShowsMenuIn(window, {0, 0, 1280, 800}, 1280, 820, &why)) << why;
}

// 4:3: the 400 lines fill 480 window rows at scale 1, 960 at scale 2: tall
// dots of one or two rows, two or three.
TEST_F(LookEndToEnd, MonitorAspectMakesAFourByThreePicture) {
  StartDisplay();
  SetUpMenuPictures();
  TestFolder drive("velkor-look-aspect");
  auto velkor = StartVelkor(drive.path(), {"--aspect", "4:3", "--scale", "1"});
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u);
  const auto geometry = Geometry(window);
  EXPECT_EQ(geometry.width, 640);
  EXPECT_EQ(geometry.height, 480 + kStrip);
  std::string why;
  EXPECT_TRUE(ShowsMenuIn(window, {0, 0, 640, 480}, 640, 500, &why)) << why;
  Xdotool({"windowmove", "--sync", std::to_string(window), "0", "0"});
  Xdotool({"windowsize", "--sync", std::to_string(window), "1400", "990"});
  std::this_thread::sleep_for(600ms);
  EXPECT_TRUE(ShowsMenuIn(window, {60, 5, 1280, 960}, 1400, 990, &why)) << why;
}

// SHIFT+F11 shows the keys over the picture; the key that closes it (and
// any other) never reaches the program: "e" does not start the editor, and
// SPACE in the editor paints nothing.
TEST_F(LookEndToEnd, KeyHelpOpensAndClosesWithoutAKeyReachingTheProgram) {
  StartDisplay();
  SetUpMenuPictures();
  TestFolder drive("velkor-look-help");
  auto velkor = StartVelkor(drive.path());
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u);
  std::string why;
  Key("shift+F11", 600ms);
  EXPECT_FALSE(ShowsMenuIn(window, {0, 0, 1280, 800}, 1280, 820, &why)) << "no help over the menu";
  Key("e", 1000ms);
  EXPECT_TRUE(ShowsMenuIn(window, {0, 0, 1280, 800}, 1280, 820, &why)) << why << ": still the menu, help gone";

  Key("e", 1000ms);  // now the editor
  Key("shift+F11", 600ms);
  Key("space", 600ms);  // closes the help; paints nothing
  Key("Escape", 800ms);
  x_->RequestClose(window);
  EXPECT_EQ(velkor->Wait(3s), std::optional<int>(0)) << "a dot was painted: the close asked";
  EXPECT_TRUE(drive.Names().empty());
}

// --mute: a beep (the editor's start rings once) flashes the strip.
TEST_F(LookEndToEnd, AMutedBeepFlashesTheStrip) {
  StartDisplay();
  TestFolder drive("velkor-look-flash");
  auto velkor = StartVelkor(drive.path());
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u);
  const auto strip_colour = [&] {
    const Picture strip = WindowPixels(window, 1280, 820);
    return strip.empty() ? 1u : strip[static_cast<std::size_t>(819) * 1280 + 600];
  };
  EXPECT_EQ(strip_colour(), 0x202020u);
  Xdotool({"key", "e"});
  bool flashed = false;
  for (int i = 0; i < 100 && !flashed; ++i) flashed = strip_colour() == 0xC0C0C0u;
  EXPECT_TRUE(flashed);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(strip_colour(), 0x202020u) << "the flash is over after 100 ms";
}

TEST_F(LookEndToEnd, SmoothFillsTheWindowAtAnyScale) {
  StartDisplay();
  TestFolder drive("velkor-look-smooth");
  auto velkor = StartVelkor(drive.path(), {"--smooth"});
  const unsigned long window = FindWindow();
  ASSERT_NE(window, 0u);
  Xdotool({"windowmove", "--sync", std::to_string(window), "0", "0"});
  Xdotool({"windowsize", "--sync", std::to_string(window), "1600", "1000"});
  std::this_thread::sleep_for(800ms);
  // 2.45 x: 1568 x 980, no wide black border; the menu's letters reach
  // past where a whole scale of 2 would end them.
  const Picture pixels = WindowPixels(window, 1600, 1000);
  ASSERT_FALSE(pixels.empty());
  int lit_right = 0;
  for (int y = 0; y < 1000; ++y) {
    for (int x = 0; x < 1600; ++x) {
      if (pixels[static_cast<std::size_t>(y) * 1600 + x] != 0) lit_right = std::max(lit_right, x);
    }
  }
  EXPECT_GT(lit_right, 1280);
}

}  // namespace
