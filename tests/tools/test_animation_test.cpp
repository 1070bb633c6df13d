// The T command: sequence entry, speed entry, frame timing, pause and the
// restoring stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "tools/tool_fixture.h"
#include "tools/tools.h"

namespace velkor_test {
namespace {

// Made data in T1BRG at 32 x 32 dots: each slot one colour, so the colour of
// a preview dot tells which slot's data is on screen. Slot 2 also has a
// transparent row of eight dots (row 5, dots 0-7).
class TestAnimationTest : public ToolFixture {
 protected:
  static constexpr int kColourOfSlot[13] = {0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 5, 6, 7};
  static constexpr int kCurrent = 7;

  void SetUp() override {
    ToolFixture::SetUp();
    program.editor.CurrentSlot = kCurrent;
    for (int slot = 1; slot <= 12; ++slot) MakeData(slot, kColourOfSlot[slot]);
    const int plane_bytes = 32 * 4;
    std::uint8_t* slot2 = program.patterns.PatternStore.data() + velkor::SlotDataOffset(program.editor, 2);
    slot2[5 * 4] = 0xFF;
    for (int p = 1; p <= 3; ++p) slot2[p * plane_bytes + 5 * 4] = 0x00;
    // The current slot's own picture: colour 4 with a magenta dot.
    FillPreview(kCurrent, 4);
    SetPreviewDot(kCurrent, 3, 3, 3);
    saved_preview_ = PreviewBytes();
  }

  // All dots opaque (a zero T plane in T1BRG), every colour plane full or
  // empty by the colour's bits.
  void MakeData(int slot, int colour) {
    std::uint8_t* data = program.patterns.PatternStore.data() + velkor::SlotDataOffset(program.editor, slot);
    const int plane_bytes = 32 * 4;
    const int first_colour_plane = program.editor.DataPlaneCount == 4 ? 1 : 0;
    std::fill(data, data + plane_bytes, std::uint8_t{0});
    for (int p = 0; p < 3; ++p) {
      std::uint8_t* plane = data + (first_colour_plane + p) * plane_bytes;
      std::fill(plane, plane + plane_bytes, static_cast<std::uint8_t>((colour >> p) & 1 ? 0xFF : 0x00));
    }
  }

  void SetPreviewDot(int slot, int x, int y, int colour) {
    const velkor::BitAddress at = velkor::PreviewPixel(slot, x, y);
    for (int p = 0; p < 3; ++p) {
      std::uint8_t& byte = PlaneByte(p, at.offset);
      byte = static_cast<std::uint8_t>((colour >> p) & 1 ? byte | at.bit : byte & ~at.bit);
    }
  }

  // The preview area of the current slot, 48 x 48 dots, every plane.
  std::vector<std::uint8_t> PreviewBytes() {
    std::vector<std::uint8_t> bytes;
    for (int p = 0; p < 4; ++p) {
      for (int y = 0; y < 48; ++y) {
        for (int i = 0; i < 6; ++i) bytes.push_back(PlaneByte(p, velkor::PreviewBase(kCurrent) + 80 * y + i));
      }
    }
    return bytes;
  }

  // The colour shown in an edit-grid cell: its middle dots' planes.
  int GridColour(int x, int y) {
    int colour = 0;
    for (int p = 0; p < 3; ++p) {
      if (PlaneByte(p, velkor::GridCellOffset(x, y) + 80 * 3) & 0x10) colour |= 1 << p;
    }
    return colour;
  }
  bool GridCellHollow(int x, int y) {
    const int colour = program.tools.TransparentDisplayColour;
    const int plane = colour & 1 ? 0 : colour & 2 ? 1 : 2;
    return PlaneByte(plane, velkor::GridCellOffset(x, y) + 80 * 3) == 0x42;
  }

  std::string Sequence() const {
    const auto& s = program.tools.TestSequence;
    return std::string(s.begin(), s.end());
  }

  // The colour of the preview's first dot at every frame boundary while the
  // animation plays (the grid takes its mask from the frame mask exactly
  // then).
  void RecordPlayedFrames(std::vector<int>& colours) {
    on_frame = [this, &colours](std::uint64_t) {
      if (program.patterns.GridMaskSource == program.patterns.BlockBuffer.data()) {
        colours.push_back(PreviewColour(kCurrent, 0, 0));
      }
    };
  }

  std::vector<std::uint8_t> saved_preview_;
};

TEST_F(TestAnimationTest, EntryStoresSlotCharactersUpperCaseAndIgnoresOthers) {
  struct Case {
    const char* keys;
    const char* sequence;  // up to the end blank
  };
  const Case cases[] = {
      {"key 1 2 A B 3 ESC", "12AB3 "},    {"type 12AB3\nkey ESC", "12AB3 "},
      {"key 0 D 9 - SPACE C ESC", "9C "}, {"key 1 2 3 BS ESC", "12 "},
      {"key BS 4 BS BS 5 ESC", "5 "},     {"key 1 2 3 4 5 6 7 8 9 A B C 1 2 3 ESC", "123456789ABC12 "},
  };
  for (const Case& c : cases) {
    beep_frames.clear();
    EXPECT_TRUE(Run(velkor::TestAnimation, c.keys)) << c.keys;
    EXPECT_EQ(Sequence().substr(0, std::string(c.sequence).size()), c.sequence) << c.keys;
    EXPECT_EQ(beep_frames.size(), 1u) << "only the prompt rings: " << c.keys;
    EXPECT_EQ(PreviewBytes(), saved_preview_) << c.keys;
  }
}

TEST_F(TestAnimationTest, FourteenthCharacterStandsInColumn77) {
  EXPECT_FALSE(Run(velkor::TestAnimation, "key 1 2 3 4 5 6 7 8 9 A B C 1 2 3"));
  EXPECT_EQ(Row(19).substr(61), "T=123456789ABC12") << Row(19);
  EXPECT_EQ(machine.text_screen().Cell(18, 76).code, '2');
  EXPECT_EQ(machine.text_screen().cursor_column(), 77) << "0-based: the cursor waits in column 78";
}

TEST_F(TestAnimationTest, BackspaceErasesTheLastCharacterAndRedrawsTheBoxEdge) {
  EXPECT_FALSE(Run(velkor::TestAnimation, "key 1 2 3 BS"));
  EXPECT_EQ(Row(19).substr(61, 5), "T=12 ");
  EXPECT_EQ(machine.text_screen().Cell(18, 65).code, ' ');
  EXPECT_EQ(machine.text_screen().Cell(18, 79).code, 0x96);
  EXPECT_EQ(machine.text_screen().cursor_column(), 65);
}

TEST_F(TestAnimationTest, EmptyReturnEndsWithoutDrawing) {
  EXPECT_TRUE(Run(velkor::TestAnimation, "key RETURN"));
  EXPECT_EQ(beep_frames.size(), 1u);
  EXPECT_EQ(PreviewBytes(), saved_preview_);
  EXPECT_EQ(program.patterns.GridMaskSource, nullptr);
}

TEST_F(TestAnimationTest, SpeedPromptShowsTheSpeedAndTakesADigit) {
  struct Case {
    const char* keys;
    int wait;
  };
  const Case cases[] = {
      {"key 1 RETURN RETURN", 4},
      {"key 1 RETURN 0 ESC A 7", 7},
      {"key 1 RETURN 1", 1},
      {"key 1 RETURN 9", 9},
  };
  for (const Case& c : cases) {
    program.tools.TestWait = 4;
    // No stop key follows: the animation plays on until the run ends.
    EXPECT_FALSE(Run(velkor::TestAnimation, std::string(c.keys) + "\nwait 3")) << c.keys;
    EXPECT_EQ(program.tools.TestWait, c.wait) << c.keys;
  }
}

TEST_F(TestAnimationTest, SpeedPromptHighlightsTheCurrentSpeedInColumn73) {
  program.tools.TestWait = 6;
  EXPECT_FALSE(Run(velkor::TestAnimation, "key 1 RETURN"));
  EXPECT_NE(Row(19).find("WAIT(1~9)="), std::string::npos) << Row(19);
  const pc98::TextCell& cell = machine.text_screen().Cell(18, 72);
  EXPECT_EQ(cell.code, '6');
  EXPECT_NE(cell.attribute & pc98::kAttributeReverse, 0);
}

// Lengths of the runs of equal values, without the first and the last run
// (cut by the start and the stop).
std::vector<int> InnerRunLengths(const std::vector<int>& values) {
  std::vector<int> runs;
  int length = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    ++length;
    if (i + 1 == values.size() || values[i + 1] != values[i]) {
      runs.push_back(length);
      length = 0;
    }
  }
  if (runs.size() < 2) return {};
  return {runs.begin() + 1, runs.end() - 1};
}

TEST_F(TestAnimationTest, EachSlotIsShownForTwiceTestWaitFrames) {
  for (int wait : {1, 4, 9}) {
    std::vector<int> played;
    RecordPlayedFrames(played);
    const std::string script = "key 1 2 3 RETURN " + std::to_string(wait) + "\nwait " + std::to_string(40 * wait) +
                               "\npress RETURN\nwait 4\nrelease RETURN";
    EXPECT_TRUE(Run(velkor::TestAnimation, script)) << wait;
    on_frame = nullptr;
    const std::vector<int> runs = InnerRunLengths(played);
    ASSERT_GE(runs.size(), 5u) << wait;
    for (int length : runs) EXPECT_EQ(length, 2 * wait) << wait;
    // In the order typed, round after round.
    for (std::size_t i = 1; i < played.size(); ++i) {
      if (played[i] != played[i - 1]) {
        EXPECT_EQ(played[i], played[i - 1] % 3 + 1) << wait;
      }
    }
    EXPECT_EQ(PreviewBytes(), saved_preview_) << wait;
  }
}

TEST_F(TestAnimationTest, StopRestoresPreviewAndGridMaskSource) {
  for (const char* stop : {"RETURN", "ESC"}) {
    const std::string script = std::string("key 2 A RETURN 1\nwait 13\npress ") + stop + "\nwait 4\nrelease " + stop;
    beep_frames.clear();
    EXPECT_TRUE(Run(velkor::TestAnimation, script)) << stop;
    EXPECT_EQ(PreviewBytes(), saved_preview_) << stop;
    EXPECT_EQ(program.patterns.GridMaskSource, nullptr) << stop;
    // The grid shows the restored picture: colour 4 with the magenta dot.
    EXPECT_EQ(GridColour(0, 0), 4) << stop;
    EXPECT_EQ(GridColour(3, 3), 3) << stop;
    // Prompt, speed prompt, the beep before play, the second "T=", the end.
    EXPECT_EQ(beep_frames.size(), 5u) << stop;
  }
}

TEST_F(TestAnimationTest, PauseMagnifiesTheFrameWithItsTransparentCells) {
  // A one-slot sequence: every step draws slot 2, whatever SPACE does.
  EXPECT_FALSE(Run(velkor::TestAnimation, "key 2 RETURN 2\nwait 10\npress SPACE\nwait 3\nrelease SPACE"));
  EXPECT_EQ(PreviewColour(kCurrent, 0, 0), 2);
  EXPECT_EQ(PreviewColour(kCurrent, 0, 5), program.tools.TransparentDisplayColour);
  EXPECT_EQ(GridColour(0, 0), 2);
  EXPECT_EQ(GridColour(9, 5), 2);
  for (int x = 0; x < 8; ++x) EXPECT_TRUE(GridCellHollow(x, 5)) << x;
  EXPECT_FALSE(GridCellHollow(8, 5));
  EXPECT_EQ(program.patterns.GridMaskSource, program.patterns.BlockBuffer.data());
}

TEST_F(TestAnimationTest, SpaceStepsAndReturnStopsFromThePause) {
  std::vector<int> colours;
  RecordPlayedFrames(colours);
  EXPECT_TRUE(Run(velkor::TestAnimation,
                  "key 1 2 3 A B C RETURN 9\nwait 5\npress SPACE\nwait 3\nrelease SPACE\nwait 60\n"
                  "press SPACE\nwait 1\nrelease SPACE\nwait 60\n"
                  "press RETURN\nwait 3\nrelease RETURN"));
  on_frame = nullptr;
  // While paused the frame stays: long runs of one slot, far beyond 18
  // frames, and at least two different slots were shown paused.
  std::vector<int> long_runs;
  int length = 0;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    ++length;
    if (i + 1 == colours.size() || colours[i + 1] != colours[i]) {
      if (length > 40) long_runs.push_back(colours[i]);
      length = 0;
    }
  }
  ASSERT_GE(long_runs.size(), 2u);
  EXPECT_NE(long_runs[0], long_runs[1]);
  EXPECT_EQ(PreviewBytes(), saved_preview_);
}

// The slots that stayed on screen for more than min_frames in a row, in
// the order shown: the frames the animation was paused on.
std::vector<int> LongRuns(const std::vector<int>& colours, int min_frames) {
  std::vector<int> runs;
  int length = 0;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    ++length;
    if (i + 1 == colours.size() || colours[i + 1] != colours[i]) {
      if (length > min_frames) runs.push_back(colours[i]);
      length = 0;
    }
  }
  return runs;
}

TEST_F(TestAnimationTest, EachTapOfSpacePausesOrStepsExactlyOneFrame) {
  // A tap as a hand gives it, 6 frames down; slot 1 is on screen at the
  // first one (each frame shows for 18 ticks).
  const std::string tap = "press SPACE\nwait 6\nrelease SPACE\nwait 40\n";
  std::vector<int> colours;
  RecordPlayedFrames(colours);
  EXPECT_TRUE(Run(velkor::TestAnimation,
                  "key 1 2 3 A B C RETURN 9\nwait 5\n" + tap + tap + tap + "press RETURN\nwait 3\nrelease RETURN"));
  on_frame = nullptr;
  // Paused on slot 1, then one step to 2, one to 3, and nothing in between.
  EXPECT_EQ(LongRuns(colours, 30), (std::vector<int>{1, 2, 3}));
  const std::vector<int> after_first_run(std::find(colours.begin(), colours.end(), 2), colours.end());
  EXPECT_EQ(std::count(after_first_run.begin(), after_first_run.end(), 5), 0) << "slot A never shown";
}

TEST_F(TestAnimationTest, HeldSpaceStepsInOrderAtAVisiblePaceAndReleasePauses) {
  std::vector<int> colours;
  RecordPlayedFrames(colours);
  EXPECT_TRUE(Run(velkor::TestAnimation,
                  "key 1 2 3 A B C RETURN 9\nwait 5\npress SPACE\nwait 50\nrelease SPACE\n"
                  "wait 60\npress ESC\nwait 3\nrelease ESC"));
  on_frame = nullptr;
  // From the press to the release: several steps, in the order typed, each
  // frame held long enough to be seen.
  std::vector<int> steps;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (i == 0 || colours[i] != colours[i - 1]) steps.push_back(colours[i]);
  }
  ASSERT_GE(steps.size(), 3u);
  EXPECT_LE(steps.size(), 12u) << "one step per frame tick is too fast to follow";
  const int order[] = {1, 2, 3, 5, 6, 7};
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], order[i % 6]) << i;
  // After the release the frame stays until ESC.
  EXPECT_EQ(LongRuns(colours, 50), (std::vector<int>{steps.back()}));
  EXPECT_EQ(PreviewBytes(), saved_preview_);
}

TEST_F(TestAnimationTest, BrgFramesLeaveTheFrameMaskAlone) {
  program.editor.DataPlaneCount = 3;
  for (int slot = 1; slot <= 12; ++slot) MakeData(slot, kColourOfSlot[slot]);
  program.patterns.BlockBuffer[5 * 6] = 0x5A;
  EXPECT_FALSE(Run(velkor::TestAnimation, "key 2 RETURN 1\nwait 10\npress SPACE\nwait 3\nrelease SPACE"));
  EXPECT_EQ(program.patterns.BlockBuffer[5 * 6], 0x5A);
  EXPECT_FALSE(GridCellHollow(1, 5));
}

}  // namespace
}  // namespace velkor_test
