/*
 * Checks the arithmetic that sizes and places the picture, and the small rules around it: the
 * title and strip for the lamps, the main-row keys that stand for the keypad, and the modifiers of
 * the window's keys. The fitting and key functions are compared with tables of worked cases. The
 * strip is drawn into a surface in memory and its label-coloured pixels are counted, so no window
 * is opened.
 */
#include "window/picture_fit.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "window/key_map.h"
#include "window/lamp_strip.h"

namespace {

using host::Aspect;
using host::FitOptions;
using host::PictureFit;

// The window's first scale: the one wanted, or the largest smaller one
// whose picture and lamp strip fit the area.
TEST(PictureFitTest, FirstScaleIsTheLargestUpToTheWantedOneThatFits) {
  struct Case {
    int wanted, width, height;
    Aspect aspect;
    int scale;
  };
  // The area must hold the strip's 20 lines as well as the picture. Wanted 4 in 2560 x 1600: the
  // width is just enough, but 4 * 400 + 20 = 1620 lines are too many, so 3 is taken. One column
  // short of 1280 also drops scale 2 to 1.
  const Case cases[] = {
      {3, 1920, 1050, Aspect::kSquareDots, 2},  // 1,220 lines do not fit
      {2, 1920, 1050, Aspect::kSquareDots, 2},
      {2, 1280, 780, Aspect::kSquareDots, 1},  // an 800-line screen less a title line
      {2, 1280, 820, Aspect::kSquareDots, 2},  // the lamp strip just fits
      {2, 1279, 2000, Aspect::kSquareDots, 1},
      {4, 2560, 1600, Aspect::kSquareDots, 3},
      {2, 1920, 1000, Aspect::kMonitor, 2},
      {2, 1920, 979, Aspect::kMonitor, 1},    // 960 lines and the strip
      {3, 300, 200, Aspect::kSquareDots, 1},  // never below 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::LargestScaleThatFits(c.wanted, c.width, c.height, c.aspect), c.scale)
        << c.wanted << " in " << c.width << " x " << c.height;
  }
}

TEST(PictureFitTest, LargestWholeScaleCentredOrAnyScaleWhenSmooth) {
  struct Case {
    int width, height;
    FitOptions options;
    PictureFit fit;
  };
  const FitOptions square;
  const FitOptions monitor{Aspect::kMonitor, false};
  const FitOptions smooth{Aspect::kSquareDots, true};
  const FitOptions smooth_monitor{Aspect::kMonitor, true};
  // Here the area is without the strip. 1920 x 1080 holds scale 2, so the left edge is (1920 -
  // 1280) / 2 = 320 and the top (1080 - 800) / 2 = 140; odd remainders round down, as 639 / 2 =
  // 319. Smooth takes the tighter side's exact ratio: 980 / 400 = 2.45 gives a width of 1568 and
  // 16 columns at the left.
  const Case cases[] = {
      {1280, 800, square, {0, 0, 1280, 800}},
      {640, 400, square, {0, 0, 640, 400}},
      {1920, 1080, square, {320, 140, 1280, 800}},
      {2560, 1440, square, {320, 120, 1920, 1200}},
      {500, 300, square, {0, 0, 640, 400}},  // too small: scale 1 from the top left
      {1279, 1000, square, {319, 300, 640, 400}},
      {640, 480, monitor, {0, 0, 640, 480}},
      {1920, 1080, monitor, {320, 60, 1280, 960}},
      {1279, 959, monitor, {319, 239, 640, 480}},
      {1600, 980, smooth, {16, 0, 1568, 980}},
      {1000, 1000, smooth, {0, 187, 1000, 625}},
      {1000, 1000, smooth_monitor, {0, 125, 1000, 750}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::FitPicture(c.width, c.height, c.options), c.fit)
        << c.width << " x " << c.height << (c.options.aspect == Aspect::kMonitor ? " 4:3" : " 1:1")
        << (c.options.smooth ? " smooth" : "");
  }
  // 4:3 stretches only the height, from 400 to 480 rows per step of scale; the width stays 640.
  EXPECT_EQ(host::PictureHeightAt(2, Aspect::kSquareDots), 800);
  EXPECT_EQ(host::PictureHeightAt(2, Aspect::kMonitor), 960);
}

TEST(LampStripTest, TitleNamesTheLitLamps) {
  EXPECT_EQ(host::TitleWithLamps({}), "VELKOR");
  EXPECT_EQ(host::TitleWithLamps({.kana = true}), "VELKOR - KANA");
  EXPECT_EQ(host::TitleWithLamps({.caps = true, .keypad_digits = true}), "VELKOR - CAPS KEYPAD");
  // A flash lights no lamp, so it adds no word to the title.
  EXPECT_EQ(host::TitleWithLamps({.kana = true, .caps = true, .flash = true}), "VELKOR - KANA CAPS");
}

// The help hint is drawn at the strip's right end, clear of the lamps, and
// only while asked for.
TEST(LampStripTest, TheHelpHintShowsAtTheRightEndOnlyWhileAsked) {
  constexpr int kWidth = 640;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, host::kLampStripHeight, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(surface, nullptr);
  const SDL_Rect strip{0, 0, kWidth, host::kLampStripHeight};
  const auto label_pixels = [&](int from, int to) {
    int count = 0;
    for (int y = 0; y < surface->h; ++y) {
      // The pitch is in bytes and may be more than four per pixel of width, so the row is found
      // through a byte pointer. The mask drops the unused top byte.
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                               y * surface->pitch);
      for (int x = from; x < to; ++x) count += (row[x] & 0xFFFFFF) == host::kLabelColour ? 1 : 0;
    }
    return count;
  };
  const int hint_left = kWidth - 8 - static_cast<int>(host::kHelpHint.size()) * 8;
  const int lamps_right = host::kLampLeft[2] + host::kLampSize + 4 + 6 * 8;  // "KEYPAD"
  // The two areas must not overlap, or the hint's pixels would be counted among the lamps' labels.
  ASSERT_GT(hint_left, lamps_right);
  host::DrawLampStrip(surface, strip, {.hint = true});
  EXPECT_GT(label_pixels(hint_left, kWidth), 100);
  const int lamp_labels = label_pixels(0, lamps_right);
  // The same surface is drawn again without clearing it, so the strip has to paint over the old
  // hint itself. The lamps' labels must come out the same with and without the hint.
  host::DrawLampStrip(surface, strip, {});
  EXPECT_EQ(label_pixels(lamps_right, kWidth), 0);
  EXPECT_EQ(label_pixels(0, lamps_right), lamp_labels);
  SDL_FreeSurface(surface);
}

TEST(LaptopKeypadTest, MainRowKeysStandForTheKeypad) {
  const std::pair<SDL_Scancode, SDL_Scancode> cases[] = {
      {SDL_SCANCODE_6, SDL_SCANCODE_KP_6},
      {SDL_SCANCODE_0, SDL_SCANCODE_KP_0},
      {SDL_SCANCODE_MINUS, SDL_SCANCODE_KP_MINUS},
      {SDL_SCANCODE_EQUALS, SDL_SCANCODE_KP_EQUALS},
      {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_KP_PLUS},
      {SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_KP_MULTIPLY},
      {SDL_SCANCODE_SLASH, SDL_SCANCODE_KP_DIVIDE},
      {SDL_SCANCODE_COMMA, SDL_SCANCODE_KP_COMMA},
      {SDL_SCANCODE_PERIOD, SDL_SCANCODE_KP_PERIOD},
      {SDL_SCANCODE_E, SDL_SCANCODE_E},
      {SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_6},
  };
  // Keys with no keypad partner, such as E, and keys already on the keypad must come back
  // unchanged.
  for (const auto& [main_row, keypad] : cases) EXPECT_EQ(host::KeypadKeyFor(main_row), keypad) << main_row;
  // Each keypad key it gives is a PC-9801 key.
  for (const auto& [main_row, keypad] : cases) EXPECT_TRUE(host::Pc98KeyFor(keypad).has_value()) << keypad;
}

TEST(WindowKeysTest, FullscreenKeyWithShiftOrCtrl) {
  EXPECT_EQ(host::WindowKeyFor(SDL_SCANCODE_F11), host::WindowKey::kFullscreen);
  EXPECT_EQ(host::WindowKeyFor(SDL_SCANCODE_F11, KMOD_LSHIFT), host::WindowKey::kKeyHelp);
  EXPECT_EQ(host::WindowKeyFor(SDL_SCANCODE_F11, KMOD_RCTRL), host::WindowKey::kKeypadDigits);
  EXPECT_EQ(host::WindowKeyFor(SDL_SCANCODE_F12, KMOD_LSHIFT), host::WindowKey::kScreenshot);
  // CTRL alone does not make a window key: F10 stays with the program.
  EXPECT_EQ(host::WindowKeyFor(SDL_SCANCODE_F10, KMOD_LCTRL), host::WindowKey::kNone);
}

}  // namespace
