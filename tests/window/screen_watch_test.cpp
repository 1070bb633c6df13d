/*
 * Covers the three steps of keeping a window up to date: noticing a change, finding the pixels it
 * touched, and placing the picture in the window. A watch remembers the state given to Take, and
 * Changed compares a later machine and frame number with it. The box and layout tests use plain
 * values and need no machine.
 */
#include "host/sdl/screen_watch.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/machine.h"

namespace {

TEST(ScreenWatchTest, SeesEveryKindOfChangeEvenWithoutARevision) {
  struct Case {
    const char* what;
    std::function<void(pc98::Machine&)> change;
  };
  const Case cases[] = {
      {"plane byte written directly", [](pc98::Machine& m) { m.graphics().plane(pc98::kGreen)[31999] = 1; }},
      {"intensity plane", [](pc98::Machine& m) { m.graphics().plane(pc98::kIntensity)[0] = 0x80; }},
      {"palette port", [](pc98::Machine& m) { m.Out(0xA8, 0x00); }},
      {"display off", [](pc98::Machine& m) { m.graphics().SetDisplayOn(!m.graphics().display_on()); }},
      {"text cell written directly", [](pc98::Machine& m) { m.text_screen().Cell(24, 79).code = 'X'; }},
      {"attribute", [](pc98::Machine& m) { m.text_screen().Cell(0, 0).attribute = 0x41; }},
      {"cursor moved", [](pc98::Machine& m) { m.text_screen().SetCursor(5, 6); }},
      {"console output", [](pc98::Machine& m) { m.ConsoleOut(std::string_view("A")); }},
  };
  for (const Case& c : cases) {
    pc98::Machine machine;
    // The cursor stays hidden throughout, so the "cursor moved" case shows that its position
    // counts even when it is not drawn.
    machine.text_screen().SetCursorVisible(false);
    host::ScreenWatch watch;
    EXPECT_TRUE(watch.Changed(machine, 0)) << "nothing taken yet";
    watch.Take(machine, 0);
    EXPECT_FALSE(watch.Changed(machine, 0));
    c.change(machine);
    EXPECT_TRUE(watch.Changed(machine, 0)) << c.what;
  }
}

TEST(ScreenWatchTest, FrameCountMattersOnlyThroughTheBlinkPhases) {
  // The cursor is on for frames 0 to 15 and off for 16 to 31, so frame 32 looks like the frame 0
  // that was taken.
  pc98::Machine machine;
  host::ScreenWatch watch;
  machine.text_screen().SetCursorVisible(true);
  watch.Take(machine, 0);
  EXPECT_FALSE(watch.Changed(machine, 15));
  EXPECT_TRUE(watch.Changed(machine, 16)) << "the cursor goes off";
  EXPECT_FALSE(watch.Changed(machine, 32)) << "and is on again";

  machine.text_screen().SetCursorVisible(false);
  watch.Take(machine, 0);
  EXPECT_FALSE(watch.Changed(machine, 16)) << "a hidden cursor does not blink";
  EXPECT_FALSE(watch.Changed(machine, 24)) << "no blinking characters";
  machine.text_screen().Cell(3, 3).attribute = pc98::kDefaultAttribute | 0x02;
  // Taken again because the new attribute is itself a change and would hide the effect of the
  // frame number.
  watch.Take(machine, 0);
  EXPECT_FALSE(watch.Changed(machine, 23));
  EXPECT_TRUE(watch.Changed(machine, 24)) << "blinking characters hide for the last 8 frames of 32";
}

TEST(ChangedBoxTest, IsTheSmallestBoxAroundTheChangedPixels) {
  struct Case {
    std::vector<std::pair<int, int>> changed;  // x, y
    std::optional<host::PixelBox> box;
  };
  // A box is x, y, width, height. In the last case x runs from 3 to 10 and y from 20 to 25, both
  // ends included, which gives 8 by 6.
  const Case cases[] = {
      {{}, std::nullopt},
      {{{0, 0}}, host::PixelBox{0, 0, 1, 1}},
      {{{639, 399}}, host::PixelBox{639, 399, 1, 1}},
      {{{10, 20}, {3, 25}, {7, 22}}, host::PixelBox{3, 20, 8, 6}},
  };
  for (const Case& c : cases) {
    const host::Picture before(host::kPictureWidth * host::kPictureHeight, 0);
    host::Picture after = before;
    for (const auto& [x, y] : c.changed) after[y * host::kPictureWidth + x] = 0xFFFFFF;
    EXPECT_EQ(host::ChangedBox(before, after), c.box) << c.changed.size() << " pixels";
  }
}

TEST(FitPictureTest, LargestWholeScaleCentred) {
  struct Case {
    int width, height;
    host::PictureLayout layout;
  };
  // A layout is scale, left, top. For 1920 x 1080 the height allows only scale 2, so 1280 x 800 is
  // drawn and the margins are 640 / 2 = 320 and 280 / 2 = 140. A window smaller than the picture
  // keeps scale 1 and offset 0, and an odd margin rounds down: 639 / 2 = 319.
  const Case cases[] = {
      {1280, 800, {2, 0, 0}},      {640, 400, {1, 0, 0}}, {1920, 1080, {2, 320, 140}},
      {2560, 1440, {3, 320, 120}}, {500, 300, {1, 0, 0}}, {1279, 1000, {1, 319, 300}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::FitPicture(c.width, c.height), c.layout) << c.width << " x " << c.height;
  }
}

}  // namespace
