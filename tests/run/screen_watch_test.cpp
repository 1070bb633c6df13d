/*
 * These tests check how a host decides what part of the emulated screen to redraw. A watch stores
 * the look of a machine at a given frame with Take, and later questions compare the machine with
 * that snapshot, so a test that wants a new starting point has to take again. Frame numbers matter
 * because the cursor and blinking characters hide in parts of a 32-frame cycle. Several tests use
 * RenderScreen as the reference for what is really visible. The last two leave the machine out and
 * compare two finished pictures to find the changed rectangles.
 */
#include "run/screen_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "machine/machine.h"
#include "machine/ports.h"

namespace {

// The planes and cells are written through the references the machine hands out, with no call that
// announces the write, so the watch has to find the change in the contents. Byte 31999 is the last
// of a plane: 400 rows of 80 bytes.
TEST(ScreenWatchTest, SeesEveryKindOfChangeEvenWithoutARevision) {
  struct Case {
    const char* what;
    std::function<void(pc98::Machine&)> change;
  };
  const Case cases[] = {
      {"plane byte written directly", [](pc98::Machine& m) { m.graphics().plane(pc98::kGreen)[31999] = 1; }},
      {"intensity plane", [](pc98::Machine& m) { m.graphics().plane(pc98::kIntensity)[0] = 0x80; }},
      {"palette port", [](pc98::Machine& m) { m.Out(pc98::port::kPalette37, 0x00); }},
      {"display off", [](pc98::Machine& m) { m.graphics().SetDisplayOn(!m.graphics().display_on()); }},
      {"text cell written directly", [](pc98::Machine& m) { m.text_screen().Cell(24, 79).code = 'X'; }},
      {"attribute", [](pc98::Machine& m) { m.text_screen().Cell(0, 0).attribute = 0x41; }},
      {"cursor moved", [](pc98::Machine& m) { m.text_screen().SetCursor(5, 6); }},
      {"console output", [](pc98::Machine& m) { m.ConsoleOut(std::string_view("A")); }},
  };
  for (const Case& c : cases) {
    // A fresh machine and watch for each case keep one change from being credited to the next.
    pc98::Machine machine;
    // The cursor is hidden, yet moving it must still count as a change in the "cursor moved" case.
    machine.text_screen().SetCursorVisible(false);
    host::ScreenWatch watch;
    EXPECT_TRUE(watch.Changed(machine, 0)) << "nothing taken yet";
    watch.Take(machine, 0);
    EXPECT_FALSE(watch.Changed(machine, 0));
    c.change(machine);
    EXPECT_TRUE(watch.Changed(machine, 0)) << c.what;
  }
}

// The cursor shows in frames 0 to 15 of each 32 and is off in 16 to 31; a blinking character shows
// in 0 to 23 and is off in 24 to 31.
TEST(ScreenWatchTest, FrameCountMattersOnlyThroughTheBlinkPhases) {
  pc98::Machine machine;
  host::ScreenWatch watch;
  machine.text_screen().SetCursorVisible(true);
  watch.Take(machine, 0);
  EXPECT_FALSE(watch.Changed(machine, 15));
  EXPECT_TRUE(watch.Changed(machine, 16)) << "the cursor goes off";
  // The comparison is with the snapshot of frame 0, not with the last look. Frame 32 is in the
  // same phase as frame 0, so the difference seen at frame 16 is gone again.
  EXPECT_FALSE(watch.Changed(machine, 32)) << "and is on again";

  machine.text_screen().SetCursorVisible(false);
  watch.Take(machine, 0);
  EXPECT_FALSE(watch.Changed(machine, 16)) << "a hidden cursor does not blink";
  EXPECT_FALSE(watch.Changed(machine, 24)) << "no blinking characters";
  machine.text_screen().Cell(3, 3).attribute = pc98::kDefaultAttribute | 0x02;
  // Setting the blink bit 0x02 is itself a change. Without a new snapshot the check at frame 23
  // would report the attribute and not the phase.
  watch.Take(machine, 0);
  EXPECT_FALSE(watch.Changed(machine, 23));
  EXPECT_TRUE(watch.Changed(machine, 24)) << "blinking characters hide for the last 8 frames of 32";
}

TEST(ScreenWatchTest, ALookThatFoundNothingDoesNotHideTheNextWrite) {
  pc98::Machine machine;
  machine.text_screen().SetCursorVisible(false);
  host::ScreenWatch watch;
  watch.Take(machine, 0);
  // Written, but with what was there: nothing to show.
  machine.graphics().plane(pc98::kBlue)[0] = 0;
  machine.text_screen().Cell(0, 0) = pc98::kBlankCell;
  // Asking twice matters: the first look finds rewritten but equal contents, and must leave the
  // watch able to notice the plane write that follows.
  EXPECT_EQ(watch.ChangedRows(machine, 0), 0u);
  EXPECT_EQ(watch.ChangedRows(machine, 1), 0u) << "and nothing since";
  machine.graphics().plane(pc98::kBlue)[20 * 80] = 0x01;
  // Byte 20 * 80 starts pixel row 20. Text rows are 16 pixel rows high, so 20 / 16 = 1 and bit 1
  // is set.
  EXPECT_EQ(watch.ChangedRows(machine, 2), 1u << 1);
  watch.Take(machine, 2);
  machine.text_screen().Cell(3, 0).code = 'Z';
  EXPECT_EQ(watch.ChangedRows(machine, 3), 1u << 3);
  watch.Take(machine, 3);
  EXPECT_EQ(watch.ChangedRows(machine, 4), 0u);
  machine.text_screen().Cell(6, 1).attribute = pc98::kDefaultAttribute | 0x02;
  watch.Take(machine, 4);
  // The snapshot at frame 4 holds the character while it shows, and at frame 24 it is off. Row 0
  // stays unmarked because the cursor is hidden.
  EXPECT_EQ(watch.ChangedRows(machine, 24), 1u << 6) << "the blinking character just written hides";
}

// The prediction is checked by drawing every frame up to it. With the cursor alone and a start at
// 5, frames 6 to 15 must equal frame 5 and frame 16 must differ; with both blinking, a start at 16
// gives 24, and a start at 24 gives 32.
TEST(ScreenWatchTest, NextPhaseChangeIsTheFirstFrameThatLooksDifferent) {
  struct Case {
    const char* what;
    bool cursor;
    bool blinking_character;
  };
  const Case cases[] = {
      {"cursor", true, false},
      {"blinking character", false, true},
      {"both", true, true},
      {"nothing blinks", false, false},
  };
  for (const Case& c : cases) {
    pc98::Machine machine;
    machine.text_screen().SetCursorVisible(c.cursor);
    if (c.blinking_character) {
      // A visible letter is used, since hiding an empty cell would leave the picture as it was.
      machine.text_screen().Cell(2, 2) = {'B', static_cast<std::uint8_t>(pc98::kDefaultAttribute | 0x02),
                                          pc98::CellPart::kSingle};
    }
    // No snapshot is taken: the answer has to come from the machine and frame passed in.
    const host::ScreenWatch watch;
    for (const std::uint64_t from : {0u, 5u, 15u, 16u, 23u, 24u, 31u, 40u}) {
      host::Picture first;
      host::RenderScreen(machine, from, first);
      const auto next = watch.NextPhaseChange(machine, from);
      // With nothing blinking there is no next change, and the 63 frames after the start, almost
      // two cycles, must all look alike.
      const std::uint64_t end = next.value_or(from + 64);
      for (std::uint64_t frame = from + 1; frame < end; ++frame) {
        host::Picture later;
        host::RenderScreen(machine, frame, later);
        ASSERT_TRUE(later == first) << c.what << ": frame " << frame << " looks like frame " << from;
      }
      if (!next) continue;
      host::Picture changed;
      host::RenderScreen(machine, *next, changed);
      EXPECT_FALSE(changed == first) << c.what << ": frame " << *next << " from " << from;
    }
  }
}

// Each change, the frame it is looked at, and the text rows it must mark.
struct RowCase {
  // More than a label: ChangedRowsAreTheRowsOfTheChange applies a case before the snapshot too if
  // this text starts with "blinking", so renaming a case can alter its test.
  const char* what;
  std::function<void(pc98::Machine&)> change;
  std::uint64_t frame;
  // Bit n stands for text row n, from 0 to 24.
  host::RowMask rows;
};

// Both tests below use this table. Plane offsets turn into rows by 80 bytes and then 16 pixel
// rows: 31999 / 80 = 399 and 399 / 16 = 24. A moved cursor marks the row it left and the row it
// entered, here 0 and 12, while palette and display changes affect the whole screen.
const RowCase kRowCases[] = {
    {"plane byte in pixel row 17", [](pc98::Machine& m) { m.graphics().plane(pc98::kRed)[17 * 80 + 3] = 0x10; }, 0,
     1u << 1},
    {"last plane byte", [](pc98::Machine& m) { m.graphics().plane(pc98::kIntensity)[31999] = 1; }, 0, 1u << 24},
    {"text cell", [](pc98::Machine& m) { m.text_screen().Cell(7, 40).code = 'Q'; }, 0, 1u << 7},
    {"cursor moved", [](pc98::Machine& m) { m.text_screen().SetCursor(12, 3); }, 0, 1u << 0 | 1u << 12},
    {"cursor blinks off", [](pc98::Machine&) {}, 16, 1u << 0},
    {"blinking character hides",
     [](pc98::Machine& m) {
       m.text_screen().Cell(9, 9) = {'B', static_cast<std::uint8_t>(pc98::kDefaultAttribute | 0x02),
                                     pc98::CellPart::kSingle};
     },
     24, 1u << 9 | 1u << 0},  // and the cursor, off in those frames
    {"palette", [](pc98::Machine& m) { m.Out(pc98::port::kPalette37, 0x00); }, 0, host::kAllRows},
    {"display on or off", [](pc98::Machine& m) { m.graphics().SetDisplayOn(!m.graphics().display_on()); }, 0,
     host::kAllRows},
};

TEST(ScreenWatchTest, ChangedRowsAreTheRowsOfTheChange) {
  for (const RowCase& c : kRowCases) {
    pc98::Machine machine;
    host::ScreenWatch watch;
    EXPECT_EQ(watch.ChangedRows(machine, 0), host::kAllRows) << "nothing taken yet";
    // The blinking character is there before the snapshot in its own case.
    if (std::string_view(c.what).starts_with("blinking")) c.change(machine);
    watch.Take(machine, 0);
    EXPECT_EQ(watch.ChangedRows(machine, 0), 0u);
    // For the blinking case this writes the same cell again, so what remains to be found at frame
    // 24 is the phase change alone.
    c.change(machine);
    EXPECT_EQ(watch.ChangedRows(machine, c.frame), c.rows) << c.what;
  }
}

// Redrawing just the reported rows over an old picture must equal a full drawing. A row missing
// from the mask would leave stale pixels in the kept picture.
TEST(ScreenWatchTest, RenderingTheChangedRowsGivesTheWholePicture) {
  for (const RowCase& c : kRowCases) {
    pc98::Machine machine;
    machine.graphics().plane(pc98::kBlue)[5 * 80] = 0xF0;  // something on screen
    machine.ConsoleOut(std::string_view("VELKOR"));
    host::ScreenWatch watch;
    host::Picture kept;
    // Before the first Take the mask is all rows, which is what fills the empty picture
    // completely.
    host::RenderRows(machine, 0, watch.ChangedRows(machine, 0), kept);
    watch.Take(machine, 0);
    c.change(machine);
    // The mask has to be asked for before any new Take, which would make the current state the
    // reference and lose the change.
    host::RenderRows(machine, c.frame, watch.ChangedRows(machine, c.frame), kept);
    host::Picture whole;
    host::RenderScreen(machine, c.frame, whole);
    EXPECT_TRUE(kept == whole) << c.what;
  }
}

// A box is x, y, width, height. Pixels (10, 7) and (12, 8) lie in adjacent rows and span columns
// 10 to 12, which gives {10, 7, 3, 2}.
TEST(ChangedBandsTest, EachRunOfChangedRowsIsOneBoxAsWideAsItsChanges) {
  struct Case {
    std::vector<std::pair<int, int>> changed;  // x, y
    // The mask counts text rows, not pixel rows: bit 24 covers y 384 to 399, so the change at y
    // 390 is found and the one at y 7 is ignored.
    host::RowMask rows;
    std::vector<host::PixelBox> bands;
  };
  const Case cases[] = {
      {{}, host::kAllRows, {}},
      {{{0, 0}}, host::kAllRows, {{0, 0, 1, 1}}},
      // Far apart: two small bands, not one box over the screen.
      {{{10, 7}, {12, 8}, {630, 390}}, host::kAllRows, {{10, 7, 3, 2}, {630, 390, 1, 1}}},
      // Adjacent rows with changes at either end are one band.
      {{{0, 100}, {639, 101}}, host::kAllRows, {{0, 100, 640, 2}}},
      // Only the rows asked for are looked at.
      {{{10, 7}, {630, 390}}, 1u << 24, {{630, 390, 1, 1}}},
  };
  for (const Case& c : cases) {
    const host::Picture before(host::kPictureWidth * host::kPictureHeight, 0);
    host::Picture after = before;
    for (const auto& [x, y] : c.changed) after[y * host::kPictureWidth + x] = 0xFFFFFF;
    EXPECT_EQ(host::ChangedBands(before, after, c.rows), c.bands) << c.changed.size() << " pixels";
  }
}

// One box covers all changes however far apart they are. Columns 3 to 10 and rows 20 to 25 give a
// width of 8 and a height of 6; equal pictures give no box at all, rather than an empty one.
TEST(ChangedBoxTest, IsTheSmallestBoxAroundTheChangedPixels) {
  struct Case {
    std::vector<std::pair<int, int>> changed;  // x, y
    std::optional<host::PixelBox> box;
  };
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

}  // namespace
