// The window's own looks under Xvfb: the lock lamps in the title and the
// strip, the laptop keypad, the picture fitted into a resized, fullscreen
// and 4:3 window, with the pixels compared with the script runner's picture.
#include <signal.h>

#include <thread>

#include "window/lamp_strip.h"
#include "window/window_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using window_test::kPatience;
using window_test::Picture;
using window_test::ReadBytes;
using window_test::ReadPng;
using window_test::RunScript;
using window_test::TestFolder;
using window_test::WaitFor;
using window_test::WaitForValue;

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kStrip = 20;
constexpr std::uint32_t kLit = 0xFFB000;
constexpr std::uint32_t kUnlit = 0x402C00;
// The window at its first size, scale 2, with the strip.
constexpr int kLampWindowWidth = 1280;
constexpr int kLampWindowHeight = 800 + kStrip;

struct Rect {
  int x, y, width, height;
};

class LookEndToEnd : public window_test::WindowSession {
 protected:
  explicit LookEndToEnd(Manager manager = Manager::kNone) : WindowSession(manager) {}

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
  bool MenuShownIn(unsigned long window, const Rect& fit, int window_width, int window_height, std::string* why) {
    const Picture pixels = WindowPixels(window, window_width, window_height);
    if (pixels.empty()) {
      *why = "no pixels";
      return false;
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
    return false;
  }

  // MenuShownIn once the window shows the menu there (or, with shown false,
  // something else), or when the time is up.
  bool WaitForMenu(unsigned long window, const Rect& fit, int window_width, int window_height, std::string* why,
                   bool shown = true) {
    return WaitForValue([&] { return MenuShownIn(window, fit, window_width, window_height, why); }, shown);
  }

  std::uint32_t StripLamp(unsigned long window, int lamp, int window_width, int window_height) {
    const int lefts[3] = {8, 80, 152};
    const Picture pixels = WindowPixels(window, window_width, window_height);
    if (pixels.empty()) return 1;
    return pixels[static_cast<std::size_t>(window_height - kStrip / 2) * window_width + lefts[lamp] + 5];
  }
  // The lamp's colour once it is the one wanted, or the last one seen.
  std::uint32_t WaitForLamp(unsigned long window, int lamp, std::uint32_t colour) {
    return WaitForValue([&] { return StripLamp(window, lamp, kLampWindowWidth, kLampWindowHeight); }, colour);
  }

  Picture menu_[2];
};

// The first screen names the help keys in the strip, until the first key.
TEST_F(LookEndToEnd, TheFirstScreenHintsAtTheHelpKeysUntilTheFirstKey) {
  const unsigned long window = OpenWindow("velkor-look-hint");
  ASSERT_NE(window, 0u);
  const int hint_left = kLampWindowWidth - 8 - static_cast<int>(host::kHelpHint.size()) * 8;
  const auto hint_pixels = [&] {
    const Picture pixels = WindowPixels(window, kLampWindowWidth, kLampWindowHeight);
    int count = 0;
    if (pixels.empty()) return -1;
    for (int y = kLampWindowHeight - kStrip; y < kLampWindowHeight; ++y) {
      for (int x = hint_left; x < kLampWindowWidth; ++x) {
        count += pixels[static_cast<std::size_t>(y) * kLampWindowWidth + x] == host::kLabelColour ? 1 : 0;
      }
    }
    return count;
  };
  EXPECT_TRUE(WaitFor([&] { return hint_pixels() > 100; })) << hint_pixels();
  Key("space");  // at the menu: clears the message area
  EXPECT_EQ(WaitForValue(hint_pixels, 0), 0);
}

TEST_F(LookEndToEnd, LampsFollowKanaCapsAndTheKeypadSwitch) {
  const unsigned long window = OpenWindow("velkor-look-lamps");
  ASSERT_NE(window, 0u);
  EXPECT_EQ(WaitForTitle(window, "VELKOR"), "VELKOR");
  EXPECT_EQ(WaitForLamp(window, 0, kUnlit), kUnlit);
  Key("Alt_R");  // KANA
  EXPECT_EQ(WaitForTitle(window, "VELKOR - KANA"), "VELKOR - KANA");
  EXPECT_EQ(WaitForLamp(window, 0, kLit), kLit);
  Key("Caps_Lock");
  EXPECT_EQ(WaitForTitle(window, "VELKOR - KANA CAPS"), "VELKOR - KANA CAPS");
  EXPECT_EQ(WaitForLamp(window, 1, kLit), kLit);
  Key("Alt_R");
  EXPECT_EQ(WaitForTitle(window, "VELKOR - CAPS"), "VELKOR - CAPS");
  EXPECT_EQ(WaitForLamp(window, 0, kUnlit), kUnlit);
  Key("ctrl+F11");
  EXPECT_EQ(WaitForTitle(window, "VELKOR - CAPS KEYPAD"), "VELKOR - CAPS KEYPAD");
  EXPECT_EQ(WaitForLamp(window, 2, kLit), kLit);
  Key("ctrl+F11");
  Key("Caps_Lock");
  EXPECT_EQ(WaitForTitle(window, "VELKOR"), "VELKOR");
}

// SHIFT+6 steps four dots and KANA with 6 goes to the next slot, from the
// main row; the dots painted on the way are what the runner paints with
// the keypad.
TEST_F(LookEndToEnd, KeypadDigitsOnTheMainRow) {
  const unsigned long window = OpenWindow("velkor-look-keypad", {"--keypad-digits"});
  ASSERT_NE(window, 0u);
  EXPECT_EQ(WaitForTitle(window, "VELKOR - KEYPAD"), "VELKOR - KEYPAD");
  Key("e", 1000ms);
  Key("shift+6", 800ms);
  Key("space", 700ms);
  Key("Alt_R", 500ms);
  Key("6", 900ms);
  Key("Alt_R", 500ms);
  Key("space", 700ms);
  kill(velkor_->pid(), SIGTERM);
  ASSERT_EQ(velkor_->Wait(kPatience), std::optional<int>(128 + SIGTERM));

  TestFolder work("velkor-look-keypad-work");
  TestFolder script_drive("velkor-look-keypad-script");
  const auto [code, output] = RunScript(work.path(), script_drive.path(),
                                        "key E\npress SHIFT\nkey KP6\nrelease SHIFT\nkey SPACE\n"
                                        "key KANA\nkey KP6\nkey KANA\nkey SPACE\n"
                                        "press CTRL\nkey F\nrelease CTRL\nkey ESC\nkey S\ntype WANT.DAT\nkey RETURN\n");
  ASSERT_EQ(code, 0) << output;
  const std::string expected = ReadBytes(script_drive.path() / "WANT.DAT");
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(ReadBytes(drive_->path() / "RESCUE01.DAT") == expected) << "the keys did not act as the keypad";
}

// A resized window shows the picture at the largest whole scale, centred;
// fullscreen too, and leaving it brings back the window's size and place.
TEST_F(LookEndToEnd, ResizedAndFullscreenWindowsFitThePictureCentred) {
  SetUpMenuPictures();
  const unsigned long window = OpenWindow("velkor-look-fit");
  ASSERT_NE(window, 0u);
  std::string why;
  EXPECT_TRUE(WaitForMenu(window, {0, 0, 1280, 800}, 1280, 820, &why)) << why;
  const auto before = Geometry(window);

  // Sizes that keep the window on the screen, so its pixels can be read.
  Xdotool({"windowsize", "--sync", std::to_string(window), "1400", "880"});
  EXPECT_TRUE(WaitForMenu(window, {60, 30, 1280, 800}, 1400, 880, &why)) << why;
  Xdotool({"windowsize", "--sync", std::to_string(window), "1000", "700"});
  EXPECT_TRUE(WaitForMenu(window, {180, 140, 640, 400}, 1000, 700, &why)) << why;
  Xdotool({"windowsize", "--sync", std::to_string(window), "1280", "820"});
  EXPECT_TRUE(WaitForMenu(window, {0, 0, 1280, 800}, 1280, 820, &why)) << why;

  // Without a window manager nothing makes the window fullscreen, but the
  // picture stays fitted to the window as it is, and leaving fullscreen
  // brings the size and place back.
  Key("F11", 1000ms);
  window_test::WindowGeometry full;
  const bool fitted = WaitFor([&] {
    full = Geometry(window);
    const int scale = std::max(1, std::min(full.width / kWidth, (full.height - kStrip) / kHeight));
    return MenuShownIn(window,
                       {(full.width - kWidth * scale) / 2, (full.height - kStrip - kHeight * scale) / 2, kWidth * scale,
                        kHeight * scale},
                       std::min(full.width, 1600), std::min(full.height, 1000), &why);
  });
  EXPECT_TRUE(fitted) << why << " in " << full.width << " x " << full.height;
  Key("F11", 1000ms);
  const auto after = WaitForValue([&] { return Geometry(window); }, before);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_TRUE(WaitForMenu(window, {0, 0, 1280, 800}, 1280, 820, &why)) << why;
}

// With a window manager the window's frame comes in, and fullscreen goes
// through the manager.
class LookEndToEndUnderOpenbox : public LookEndToEnd {
 protected:
  LookEndToEndUnderOpenbox() : LookEndToEnd(Manager::kOpenbox) {}
};

TEST_F(LookEndToEndUnderOpenbox, FullscreenUnderAWindowManagerFitsAndComesBack) {
  SetUpMenuPictures();
  const unsigned long window = OpenWindow("velkor-look-wm");
  ASSERT_NE(window, 0u);
  std::string why;
  EXPECT_TRUE(WaitForMenu(window, {0, 0, 1280, 800}, 1280, 820, &why)) << why;
  const auto size = [&] {
    const auto geometry = Geometry(window);
    return std::pair{geometry.width, geometry.height};
  };
  Key("F11", 1200ms);
  const auto full = WaitForValue(size, std::pair{1600, 1000});
  EXPECT_EQ(full.first, 1600);
  EXPECT_EQ(full.second, 1000);
  EXPECT_TRUE(WaitForMenu(window, {160, 90, 1280, 800}, 1600, 1000, &why)) << why;
  Key("F11", 1200ms);
  const auto after = WaitForValue(size, std::pair{1280, 820});
  EXPECT_EQ(after.first, 1280);
  EXPECT_EQ(after.second, 820);
  EXPECT_TRUE(WaitForMenu(window, {0, 0, 1280, 800}, 1280, 820, &why)) << why;
}

// 4:3: the 400 lines fill 480 window rows at scale 1, 960 at scale 2: tall
// dots of one or two rows, two or three.
TEST_F(LookEndToEnd, MonitorAspectMakesAFourByThreePicture) {
  SetUpMenuPictures();
  const unsigned long window = OpenWindow("velkor-look-aspect", {"--aspect", "4:3", "--scale", "1"});
  ASSERT_NE(window, 0u);
  const auto geometry = Geometry(window);
  EXPECT_EQ(geometry.width, 640);
  EXPECT_EQ(geometry.height, 480 + kStrip);
  std::string why;
  EXPECT_TRUE(WaitForMenu(window, {0, 0, 640, 480}, 640, 500, &why)) << why;
  Xdotool({"windowmove", "--sync", std::to_string(window), "0", "0"});
  Xdotool({"windowsize", "--sync", std::to_string(window), "1400", "990"});
  EXPECT_TRUE(WaitForMenu(window, {60, 5, 1280, 960}, 1400, 990, &why)) << why;
}

// SHIFT+F11 shows the keys over the picture; the key that closes it (and
// any other) never reaches the program: "e" does not start the editor, and
// SPACE in the editor paints nothing.
TEST_F(LookEndToEnd, KeyHelpOpensAndClosesWithoutAKeyReachingTheProgram) {
  SetUpMenuPictures();
  const unsigned long window = OpenWindow("velkor-look-help");
  ASSERT_NE(window, 0u);
  std::string why;
  EXPECT_TRUE(WaitForMenu(window, {0, 0, 1280, 800}, 1280, 820, &why)) << why;
  Key("shift+F11", 600ms);
  EXPECT_FALSE(WaitForMenu(window, {0, 0, 1280, 800}, 1280, 820, &why, false)) << "no help over the menu";
  Key("e", 1000ms);
  EXPECT_TRUE(WaitForMenu(window, {0, 0, 1280, 800}, 1280, 820, &why)) << why << ": still the menu, help gone";

  Key("e", 1000ms);  // now the editor
  Key("shift+F11", 600ms);
  Key("space", 600ms);  // closes the help; paints nothing
  Key("Escape", 800ms);
  x_->RequestClose(window);
  EXPECT_EQ(velkor_->Wait(kPatience), std::optional<int>(0)) << "a dot was painted: the close asked";
  EXPECT_TRUE(drive_->Names().empty());
}

// --mute: a beep (the editor's start rings once) flashes the strip.
TEST_F(LookEndToEnd, AMutedBeepFlashesTheStrip) {
  const unsigned long window = OpenWindow("velkor-look-flash");
  ASSERT_NE(window, 0u);
  const auto strip_colour = [&] {
    const Picture strip = WindowPixels(window, 1280, 820);
    return strip.empty() ? 1u : strip[static_cast<std::size_t>(819) * 1280 + 600];
  };
  EXPECT_EQ(WaitForValue(strip_colour, 0x202020u), 0x202020u);
  Xdotool({"key", "e"});
  // The flash lasts 100 ms: the strip is read as often as it can be.
  bool flashed = false;
  for (const auto end = std::chrono::steady_clock::now() + kPatience;
       !flashed && std::chrono::steady_clock::now() < end;) {
    flashed = strip_colour() == 0xC0C0C0u;
  }
  EXPECT_TRUE(flashed);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(WaitForValue(strip_colour, 0x202020u), 0x202020u) << "the flash is over after 100 ms";
}

// Without a sound device (SDL's file-writing driver on a folder that does not
// exist) a beep flashes the strip as with --mute, and CTRL+F12, looking for
// a device again, says in the title that there is still none.
TEST_F(LookEndToEnd, WithoutASoundDeviceABeepFlashesTheStrip) {
  sound_env_ = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/nonexistent/velkor-sound/beep.raw"}};
  const unsigned long window = OpenWindow("velkor-look-no-sound");
  ASSERT_NE(window, 0u);
  const auto strip_colour = [&] {
    const Picture strip = WindowPixels(window, 1280, 820);
    return strip.empty() ? 1u : strip[static_cast<std::size_t>(819) * 1280 + 600];
  };
  EXPECT_EQ(WaitForValue(strip_colour, 0x202020u), 0x202020u);
  // The device is looked for while the menu shows; the editor's start rings.
  std::this_thread::sleep_for(500ms);
  Xdotool({"key", "e"});
  bool flashed = false;
  for (const auto end = std::chrono::steady_clock::now() + kPatience;
       !flashed && std::chrono::steady_clock::now() < end;) {
    flashed = strip_colour() == 0xC0C0C0u;
  }
  EXPECT_TRUE(flashed);
  Xdotool({"key", "ctrl+F12"});
  EXPECT_EQ(WaitForTitle(window, "VELKOR - no sound device: a beep flashes the lamp strip"),
            "VELKOR - no sound device: a beep flashes the lamp strip");
  Xdotool({"key", "Escape"});
  x_->RequestClose(window);
  ASSERT_EQ(velkor_->Wait(kPatience), std::optional<int>(0));
  const std::string output = velkor_->Output(kPatience);
  EXPECT_NE(output.find("velkor: no audio device"), std::string::npos) << output;
}

TEST_F(LookEndToEnd, SmoothFillsTheWindowAtAnyScale) {
  const unsigned long window = OpenWindow("velkor-look-smooth", {"--smooth"});
  ASSERT_NE(window, 0u);
  Xdotool({"windowmove", "--sync", std::to_string(window), "0", "0"});
  Xdotool({"windowsize", "--sync", std::to_string(window), "1600", "1000"});
  // 2.45 x: 1568 x 980, no wide black border; the menu's letters reach
  // past where a whole scale of 2 would end them.
  const auto lit_right = [&] {
    const Picture pixels = WindowPixels(window, 1600, 1000);
    int right = -1;
    for (int y = 0; y < 1000 && !pixels.empty(); ++y) {
      for (int x = 0; x < 1600; ++x) {
        if (pixels[static_cast<std::size_t>(y) * 1600 + x] != 0) right = std::max(right, x);
      }
    }
    return right;
  };
  int right = -1;
  WaitFor([&] { return (right = lit_right()) > 1280; });
  EXPECT_GT(right, 1280);
}

}  // namespace
