// The D, S and C dialogs: stepping within limits, cancel, the full refresh
// after a real change, the reset after a size change, the colour digit.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/geometry.h"
#include "core/grid.h"
#include "core/panel.h"
#include "machine/text_screen.h"
#include "tools/tool_fixture.h"
#include "tools/tools.h"

namespace velkor_test {
namespace {

// A byte of the grid area that the frame drawing clears and never sets:
// while it holds its mark, no full refresh has run.
constexpr int kRefreshSentinel = 399 * 80 + 49;

// Starts each test with the panel text on screen and the refresh mark in place, so a test can tell
// a dialog that redrew everything from one that only touched its own label.
class DialogTest : public ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    velkor::WritePanelText(program);
    // Set last, so that nothing drawn during set-up can pass for a refresh.
    PlaneByte(0, kRefreshSentinel) = 0xA5;
  }
  // Tells of a refresh since the mark was last written; a test that runs several dialogs has to
  // write the mark again before each one it checks.
  bool Refreshed() { return PlaneByte(0, kRefreshSentinel) != 0xA5; }
  // Takes 1-based positions, while Cell counts from 0: (20, 54) reads Cell(19, 53), the first
  // character after "D=".
  bool Reverse(int row, int column) {
    return (machine.text_screen().Cell(row - 1, column - 1).attribute & pc98::kAttributeReverse) != 0;
  }
  // Changes the state alone and draws nothing.
  void SetFormat(int planes, int polarity) {
    program.editor.DataPlaneCount = static_cast<std::uint8_t>(planes);
    program.editor.TPlanePolarity = static_cast<std::uint8_t>(polarity);
  }
};

// The formats stand in a row: BRG (3 planes), T0BRG (4 planes, polarity 0), T1BRG (4, 1). Key 4
// steps towards BRG, key 6 towards T1BRG, and a step past either end does nothing.
TEST_F(DialogTest, FormatStepsOnePlaceWithoutWrapping) {
  struct Case {
    int planes, polarity;  // at the start
    const char* keys;
    int end_planes, end_polarity;
    bool refresh;
    std::size_t beeps;
  };
  // In the second case 6 is ignored at T1BRG, two 4s reach BRG and the third is ignored. That
  // makes five beeps: the prompt, two changes, RETURN and the refresh. In the third case 4 and 6
  // cancel out, so both steps ring but no refresh follows.
  const Case cases[] = {
      // prompt + each real change + RETURN, then the refresh's or the end's
      {4, 1, "key 6 RETURN", 4, 1, false, 3},          {4, 1, "key 6 4 4 4 RETURN", 3, 0, true, 5},
      {4, 1, "key 4 6 RETURN", 4, 1, false, 5},        {4, 1, "key 4 RETURN", 4, 0, true, 4},
      {3, 1, "key 6 RETURN", 4, 0, true, 4},           {3, 0, "key 4 6 6 6 RETURN", 4, 1, true, 5},
      {4, 0, "key 5 X SPACE 4 RETURN", 3, 0, true, 4},
  };
  for (const Case& c : cases) {
    SetFormat(c.planes, c.polarity);
    PlaneByte(0, kRefreshSentinel) = 0xA5;
    beep_frames.clear();
    EXPECT_TRUE(Run(velkor::DataFormatDialog, c.keys)) << c.keys;
    EXPECT_EQ(program.editor.DataPlaneCount, c.end_planes) << c.keys;
    // With three planes there is no T plane, so the polarity left behind has no meaning and is not
    // compared.
    if (c.end_planes == 4) {
      EXPECT_EQ(program.editor.TPlanePolarity, c.end_polarity) << c.keys;
    }
    EXPECT_EQ(Refreshed(), c.refresh) << c.keys;
    EXPECT_EQ(beep_frames.size(), c.beeps) << c.keys;
    EXPECT_FALSE(Reverse(20, 54)) << c.keys;
  }
}

// From the opening T1BRG, two steps lead to BRG, which makes each slot a quarter smaller and so
// moves every slot address after the first.
TEST_F(DialogTest, FormatChangeRedrawsLabelAndSlotTable) {
  EXPECT_TRUE(Run(velkor::DataFormatDialog, "key 4 4 RETURN"));
  EXPECT_EQ(Row(20).substr(51, 8), "D=BRG   ");
  // Three planes of 32 x 32 dots: 180h bytes a slot.
  EXPECT_NE(Row(1).find("2:0180"), std::string::npos) << Row(1);
  // Slot C is the twelfth: 11 x 180h = 1080h, and its last byte is 1080h + 17Fh = 11FFh.
  EXPECT_NE(Row(13).find("C:1080"), std::string::npos) << Row(13);
  EXPECT_NE(Row(14).find("~11FF"), std::string::npos) << Row(14);
  EXPECT_EQ(Row(19).find("Data"), std::string::npos) << "prompt box cleared";
}

// ESC comes after both steps have already reached BRG, so the dialog has to put back the plane
// count, the polarity and the label without a full refresh.
TEST_F(DialogTest, FormatEscRestoresTheOpeningFormat) {
  EXPECT_TRUE(Run(velkor::DataFormatDialog, "key 4 4 ESC"));
  EXPECT_EQ(program.editor.DataPlaneCount, 4);
  EXPECT_EQ(program.editor.TPlanePolarity, 1);
  EXPECT_FALSE(Refreshed());
  EXPECT_EQ(Row(20).substr(51, 8), "D=T1BRG ");
  EXPECT_FALSE(Reverse(20, 54));
}

// Run returns false because the keys run out while the dialog still waits. The label follows each
// step at once, before RETURN confirms it.
TEST_F(DialogTest, FormatLabelIsReverseWhileTheDialogRuns) {
  EXPECT_FALSE(Run(velkor::DataFormatDialog, "key 4"));
  EXPECT_EQ(Row(20).substr(53, 6), "T0BRG ");
  EXPECT_TRUE(Reverse(20, 54));
}

// Width goes from 1 to 6 bytes and height from 1 to 48 dots. The first RETURN moves on to the
// height, the second ends the dialog. From 5 bytes by 47 dots, three 6s stop at 6 bytes and two
// more stop at 48 dots.
TEST_F(DialogTest, SizeStaysWithinItsLimits) {
  struct Case {
    int width_bytes, height;
    const char* keys;
    int end_width_bytes, end_height;
  };
  const Case cases[] = {
      {6, 32, "key 6 RETURN RETURN", 6, 32},      {1, 32, "key 4 RETURN RETURN", 1, 32},
      {4, 48, "key RETURN 6 RETURN", 4, 48},      {4, 1, "key RETURN 4 RETURN", 4, 1},
      {4, 2, "key RETURN 4 4 4 RETURN", 4, 1},    {5, 47, "key 6 6 6 RETURN 6 6 RETURN", 6, 48},
      {2, 10, "key 4 4 4 RETURN 4 RETURN", 1, 9},
  };
  for (const Case& c : cases) {
    program.editor.SlotWidthBytes = static_cast<std::uint8_t>(c.width_bytes);
    program.editor.SlotHeight = static_cast<std::uint8_t>(c.height);
    beep_frames.clear();
    EXPECT_TRUE(Run(velkor::SizeDialog, c.keys)) << c.keys;
    EXPECT_EQ(program.editor.SlotWidthBytes, c.end_width_bytes) << c.keys;
    EXPECT_EQ(program.editor.SlotHeight, c.end_height) << c.keys;
    // Stepping never rings: the prompt, then the end or the refresh.
    EXPECT_EQ(beep_frames.size(), 2u) << c.keys;
  }
}

TEST_F(DialogTest, SizeChangeResetsCursorAndMarkersAndMovesTheFrame) {
  // Every value starts away from its expected end value, so a reset that was skipped shows up.
  program.editor.CurrentSlot = 2;
  program.editor.CursorX = 17;
  program.editor.CursorY = 9;
  program.editor.MarkerZ = {3, 4};
  program.editor.MarkerX = {20, 30};
  program.editor.MarkerSlot = 7;
  // The old frame must be on screen first, or the check that its right side is gone would prove
  // nothing.
  velkor::SetSlotFrame(program, velkor::FrameSwitch::kOn);
  // Neighbouring bytes differ, so data shifted to fit the new slot size would not compare equal.
  // The size change only moves the slot borders: slot 2 starts at 280h instead of 200h, over the
  // same bytes.
  for (std::size_t i = 0; i < program.patterns.PatternStore.size(); ++i) {
    program.patterns.PatternStore[i] = static_cast<std::uint8_t>(i * 7);
  }
  const auto store = program.patterns.PatternStore;

  EXPECT_TRUE(Run(velkor::SizeDialog, "key 6 RETURN RETURN"));
  const velkor::EditorState& state = program.editor;
  EXPECT_EQ(state.SlotWidthBytes, 5);
  EXPECT_EQ(state.SlotHeight, 32);
  EXPECT_EQ(state.CursorX, 0);
  EXPECT_EQ(state.CursorY, 0);
  EXPECT_EQ(state.MarkerZ.x + state.MarkerZ.y + state.MarkerX.x + state.MarkerX.y, 0);
  EXPECT_EQ(state.MarkerSlot, 2);
  EXPECT_TRUE(Refreshed());
  EXPECT_TRUE(program.patterns.PatternStore == store);
  // The right side of the frame: the byte after the old 4-byte pattern is
  // clear, the byte after the new 5-byte one carries it.
  const int middle_line = (velkor::PreviewTopLine(2) + 10) * 80 + velkor::PreviewByteColumn(2);
  // The line tested is 10 below the preview's top, clear of the frame's upper and lower edges, so
  // only its side can set these two bits.
  EXPECT_EQ(PlaneByte(0, middle_line + 4) & 0xC0, 0);
  EXPECT_EQ(PlaneByte(0, middle_line + 5) & 0xC0, 0xC0);
  // 40 x 32 dots in T1BRG: 280h bytes a slot.
  EXPECT_NE(Row(1).find("2:0280"), std::string::npos) << Row(1);
  EXPECT_EQ(Row(19).substr(51, 7), "S=40x32");
}

// ESC is tried from the width field and from the height field. In the second run the width is
// already 5 and the height 30, and both must go back. CursorX stays 5 because the reset belongs to
// a real size change.
TEST_F(DialogTest, SizeEscRestoresWidthAndHeightWithOneBell) {
  for (const char* keys : {"key 4 ESC", "key 6 RETURN 4 4 ESC"}) {
    program.editor.CursorX = 5;
    beep_frames.clear();
    EXPECT_TRUE(Run(velkor::SizeDialog, keys)) << keys;
    EXPECT_EQ(program.editor.SlotWidthBytes, 4) << keys;
    EXPECT_EQ(program.editor.SlotHeight, 32) << keys;
    EXPECT_EQ(program.editor.CursorX, 5) << keys;
    EXPECT_FALSE(Refreshed()) << keys;
    EXPECT_EQ(beep_frames.size(), 2u) << "the prompt's and the size's: " << keys;
    EXPECT_EQ(Row(19).substr(51, 7), "S=32x32") << keys;
    EXPECT_FALSE(Reverse(19, 54)) << keys;
    EXPECT_FALSE(Reverse(19, 57)) << keys;
    EXPECT_EQ(Row(19).find("Size"), std::string::npos) << keys;
  }
}

// Columns 54 and 57 hold the first digits of width and height in "S=32x32". The second run opens
// the dialog anew at the width, so it needs RETURN to reach the height.
TEST_F(DialogTest, SizeFieldBeingEditedIsReverse) {
  EXPECT_FALSE(Run(velkor::SizeDialog, "key 6"));
  EXPECT_TRUE(Reverse(19, 54));
  EXPECT_FALSE(Reverse(19, 57));
  EXPECT_FALSE(Run(velkor::SizeDialog, "key RETURN 4"));
  EXPECT_FALSE(Reverse(19, 54));
  EXPECT_TRUE(Reverse(19, 57));
}

// The dialog compares the final size with the opening one, not whether steps were made: the width
// goes 4, 5, 4 and the height 32, 31, 32.
TEST_F(DialogTest, SameSizeAfterStepsEndsWithoutRefresh) {
  EXPECT_TRUE(Run(velkor::SizeDialog, "key 6 4 RETURN 4 6 RETURN"));
  EXPECT_FALSE(Refreshed());
  EXPECT_EQ(program.editor.SlotWidthBytes, 4);
}

// Digits 0 to 8 set the colour and ring a second time after the prompt; the other keys tried here
// end the dialog with the colour unchanged.
TEST_F(DialogTest, ColourDigitBecomesTheDrawingColour) {
  struct Case {
    const char* keys;
    int colour;
    std::size_t beeps;
  };
  // The order matters: the colour carries over from case to case, so the last three expect the 3
  // set before them.
  const Case cases[] = {
      {"key 8", 8, 2}, {"key 0", 0, 2}, {"key 3", 3, 2}, {"key 9", 3, 1}, {"key ESC", 3, 1}, {"key D", 3, 1},
  };
  for (const Case& c : cases) {
    beep_frames.clear();
    EXPECT_TRUE(Run(velkor::ColourDialog, c.keys)) << c.keys;
    EXPECT_EQ(program.editor.CurrentColour, c.colour) << c.keys;
    EXPECT_EQ(beep_frames.size(), c.beeps) << c.keys;
  }
  // The indicator stands on the cell of the colour set last (3).
  EXPECT_EQ(machine.text_screen().Cell(20, 56).code, 0xDB);
  // The first case put the mark here for colour 8, so a blank proves that the old mark is erased.
  // The cell lies five to the right of colour 3's, as 8 is five above 3.
  EXPECT_EQ(machine.text_screen().Cell(20, 61).code, 0x20);
}

// Shows that the mark does reach this cell, which the blank checked in the test before cannot show
// by itself.
TEST_F(DialogTest, ColourEightMarksTheTransparentCell) {
  EXPECT_TRUE(Run(velkor::ColourDialog, "key 8"));
  EXPECT_EQ(machine.text_screen().Cell(20, 61).code, 0xDB);
}

}  // namespace
}  // namespace velkor_test
