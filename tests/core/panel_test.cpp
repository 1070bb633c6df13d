// The status panel's writers and the prompt box: number fields, the
// slot-size table at other sizes, the format label, the colour indicator,
// the prompts and the confirmation, and which of them beep.
#include "core/panel.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/console_codes.h"
#include "core/grid.h"
#include "editor_fixture.h"
#include "run/text_dump.h"

namespace {

using velkor_test::EditorFixture;
using velkor_test::NoMoreKeys;

struct PanelTest : EditorFixture {
  // Start-up has hidden the function-key row, so row 25 is the panel's.
  PanelTest() {
    machine.ConsoleOut(velkor::kHideKeyRow);
    velkor::WritePanelText(program);
  }

  // Counts the dump's lines from 1, like the panel's row numbers; a row past the end gives an
  // empty string.
  std::string Row(int row) {
    std::istringstream in(host::TextDump(machine.text_screen()));
    std::string line;
    for (int r = 1; std::getline(in, line); ++r) {
      if (r == row) return line;
    }
    return {};
  }
  // Columns first to last (1-based) of a row, as the dump shows them.
  std::string Columns(int row, int first, int last) {
    std::string text;
    for (int column = first; column <= last; ++column) {
      // Takes the code byte of each cell as it stands, so the box's side comes back as the byte
      // 0x96 and can be compared with a literal.
      text += static_cast<char>(machine.text_screen().Cell(row - 1, column - 1).code);
    }
    return text;
  }
  // Row and column count from 1 here, while the text screen's own Cell counts from 0.
  const pc98::TextCell& Cell(int row, int column) { return machine.text_screen().Cell(row - 1, column - 1); }
  // Presses the key at the frame and releases it two frames later.
  void KeyAt(std::uint64_t frame, std::uint8_t scan) {
    driver.At(frame, scan, true);
    driver.At(frame + 2, scan, false);
  }
};

TEST_F(PanelTest, NumberFieldsAreRightAlignedInTwoCells) {
  struct Case {
    int value;
    const char* cells;
  };
  // Zero still shows a digit, one digit gets a blank before it, and two digits fill the field. The
  // cases share the same two cells, so each value also has to replace the one before it.
  for (const Case& c : {Case{0, " 0"}, Case{7, " 7"}, Case{10, "10"}, Case{48, "48"}, Case{99, "99"}}) {
    velkor::NumberField(program, 22, 55, c.value);
    // The field is columns 55 and 56; reading 54 to 57 also shows that the bracket and the comma
    // beside it survive.
    EXPECT_EQ(Columns(22, 54, 57), std::string("(") + c.cells + ",") << c.value;
  }
  // The attribute is set apart from the number and holds for the fields written after it, so it
  // has to come before NumberField and be put back with '0' for the next field to be plain.
  velkor::SetNumberFieldAttribute(program, '7');
  velkor::NumberField(program, 19, 54, 16);
  EXPECT_NE(Cell(19, 54).attribute & pc98::kAttributeReverse, 0) << "reverse while a size is edited";
  velkor::SetNumberFieldAttribute(program, '0');
  velkor::NumberField(program, 19, 57, 8);
  EXPECT_EQ(Cell(19, 58).attribute & pc98::kAttributeReverse, 0);
  EXPECT_EQ(Columns(19, 52, 59), "S=16x 8 ");
  EXPECT_TRUE(driver.beeps.empty());
}

TEST_F(PanelTest, SlotSizeTableFollowsSizeAndFormat) {
  struct Case {
    int height, width_bytes, planes;
    const char* row13;
    const char* row14;
  };
  // A slot takes height x width in bytes x planes, and slot 9 starts after eight of them. For 48 x
  // 6 x 4 that is 0x480 bytes: slot 9 starts at 8 x 0x480 = 0x2400 and ends at 0x287F, one below
  // slot A. Row 13 holds the starts, row 14 the last addresses.
  const Case cases[] = {
      {48, 6, 4, "9:2400 A:2880 B:2D00 C:3180", " ~287F  ~2CFF  ~317F  ~35FF"},
      {8, 1, 3, "9:00C0 A:00D8 B:00F0 C:0108", " ~00D7  ~00EF  ~0107  ~011F"},
      {1, 1, 4, "9:0020 A:0024 B:0028 C:002C", " ~0023  ~0027  ~002B  ~002F"},
  };
  for (const Case& c : cases) {
    program.editor.SlotHeight = static_cast<std::uint8_t>(c.height);
    program.editor.SlotWidthBytes = static_cast<std::uint8_t>(c.width_bytes);
    program.editor.DataPlaneCount = static_cast<std::uint8_t>(c.planes);
    velkor::ShowSlotSizeTable(program);
    EXPECT_EQ(Columns(13, 53, 79), c.row13) << c.height << "x" << c.width_bytes;
    EXPECT_EQ(Columns(14, 53, 79), c.row14) << c.height << "x" << c.width_bytes;
    EXPECT_EQ(Columns(1, 53, 54), "1:");
  }
}

TEST_F(PanelTest, FormatLabelOverwritesTheWholeField) {
  struct Case {
    int planes, polarity, colour_mode;
    const char* label;
  };
  // Polarity shows only with four planes, as T0 or T1; with three it has no effect on the label.
  // Colour mode 1 adds the L. Short labels follow longer ones: "BRG" written over "T1BRG" without
  // its trailing blanks would leave "BRGRG".
  const Case cases[] = {
      {4, 1, 0, "T1BRG "}, {3, 1, 0, "BRG   "}, {4, 0, 0, "T0BRG "},
      {3, 0, 1, "BRGL  "}, {4, 0, 1, "T0BRGL"}, {4, 1, 1, "T1BRGL"},
  };
  for (const Case& c : cases) {
    program.editor.DataPlaneCount = static_cast<std::uint8_t>(c.planes);
    program.editor.TPlanePolarity = static_cast<std::uint8_t>(c.polarity);
    program.editor.ColourMode = static_cast<std::uint8_t>(c.colour_mode);
    velkor::ShowFormatLabel(program);
    EXPECT_EQ(Columns(20, 52, 59), std::string("D=") + c.label) << c.label;
  }
  EXPECT_TRUE(driver.beeps.empty());
}

TEST_F(PanelTest, ColourIndicatorMarksOneCellOfTheStrip) {
  // Nothing is cleared between the steps, so each call must also remove the mark of the colour
  // before. Colour 8 marks column 62 and colour 0 column 54; 63 and 64 must stay blank throughout.
  for (int colour = 8; colour >= 0; --colour) {
    velkor::ShowColourIndicator(program, colour);
    for (int column = 54; column <= 64; ++column) {
      EXPECT_EQ(Cell(21, column).code, column == 54 + colour ? 0xDB : 0x20) << "colour " << colour;
    }
  }
  EXPECT_EQ(Columns(21, 65, 70), "M:move");
  EXPECT_TRUE(driver.beeps.empty());
}

TEST_F(PanelTest, PositionLinesShowCursorMarkersAndTheirSlot) {
  program.editor.CursorX = 7;
  program.editor.CursorY = 47;
  program.editor.MarkerZ = {12, 7};
  program.editor.MarkerX = {40, 3};
  // Two different slots, because the cursor line takes its letter from CurrentSlot (12, C) and
  // both marker lines take theirs from MarkerSlot (11, B).
  program.editor.MarkerSlot = 11;
  program.editor.CurrentSlot = 12;
  velkor::ShowPositionsAndSlot(program);
  EXPECT_EQ(Columns(22, 53, 62), "=( 7,47)-C");
  EXPECT_EQ(Columns(23, 52, 62), "Z=(12, 7)-B");
  EXPECT_EQ(Columns(24, 52, 62), "X=(40, 3)-B");
  EXPECT_TRUE(driver.beeps.empty());
}

TEST_F(PanelTest, ShowSizeWritesWidthAndHeightAndBeeps) {
  // The width is stored in bytes but shown in dots, so 1 appears as 8, padded to two cells.
  program.editor.SlotWidthBytes = 1;
  program.editor.SlotHeight = 48;
  velkor::ShowSize(program);
  EXPECT_EQ(Columns(19, 52, 59), "S= 8x48 ");
  EXPECT_EQ(driver.beeps.size(), 1u);
}

TEST_F(PanelTest, PromptGoesIntoTheBoxWithTheTextCursorAndABeep) {
  // The explicit length carries the view past the NUL, which a plain literal would not; the prompt
  // must stop there and show nothing of "junk".
  velkor::InlinePrompt(program, std::string_view("WAIT(1~9)=\0junk", 16));
  EXPECT_EQ(Columns(19, 60, 72), "\x96 WAIT(1~9)= ");
  EXPECT_TRUE(machine.text_screen().cursor_visible());
  // cursor_column() counts from 0, so 71 is column 72, the cell after the "=" in column 71.
  EXPECT_EQ(machine.text_screen().cursor_column(), 71) << "after the text, where the answer goes";
  EXPECT_EQ(driver.beeps.size(), 1u);
  velkor::ClearPromptBox(program);
  // Only columns 61 to 79, the 19 cells between the sides, are blanked.
  EXPECT_EQ(Columns(19, 60, 80), "\x96" + std::string(19, ' ') + "\x96") << "the box's sides stay";
}

TEST_F(PanelTest, ConfirmPromptAnswers) {
  struct Case {
    std::vector<std::uint8_t> keys;
    bool yes;
  };
  const std::uint8_t kY = 0x15, kF = 0x20, kM = 0x2F, kN = 0x2E, kEsc = 0x00, kReturn = 0x1C, kShift = 0x70;
  // Y means yes with or without Shift. F and M give no answer, so the prompt goes on waiting for
  // the next key, while N, Esc and Return each refuse.
  const Case cases[] = {
      {{kY}, true},    {{kShift, kY}, true}, {{kF, kM, kY}, true}, {{kN}, false},
      {{kEsc}, false}, {{kReturn}, false},   {{kF, kEsc}, false},
  };
  for (const Case& c : cases) {
    // A driver and a run of its own for each case, so that frames, keys and the beep count start
    // afresh.
    velkor_test::EventDriver d;
    host::ProgramRun case_run(d, &d);
    pc98::Machine& m = case_run.machine();
    velkor::Program& p = case_run.program();
    m.ConsoleOut(velkor::kHideKeyRow);
    velkor::WritePanelText(p);
    std::uint64_t frame = 1;
    bool shift = false;
    for (const std::uint8_t key : c.keys) {
      // Shift goes down at the same frame as the key after it, since `frame` does not advance
      // here, and is released only after the last key is up.
      if (key == kShift) {
        d.At(frame, key, true);
        shift = true;
        continue;
      }
      d.At(frame, key, true);
      d.At(frame + 2, key, false);
      // Five frames from one press to the next leave three after the release: F, M, Y go down at
      // frames 1, 6 and 11.
      frame += 5;
    }
    if (shift) d.At(frame, kShift, false);
    bool answer = false;
    ASSERT_NO_THROW(answer = velkor::ConfirmPrompt(p));
    EXPECT_EQ(answer, c.yes);
    // Columns 61 to 79 are the inside of the box. A yes leaves the question standing with its
    // answer; a refusal leaves 19 blanks.
    std::string row19;
    for (int column = 61; column <= 79; ++column) row19 += static_cast<char>(m.text_screen().Cell(18, column - 1).code);
    EXPECT_EQ(row19, c.yes ? " Sure(Y/else)=Y    " : std::string(19, ' '));
    EXPECT_FALSE(m.text_screen().cursor_visible());
    EXPECT_EQ(d.beeps.size(), 1u) << "the prompt's beep only";
    EXPECT_EQ(p.tick.BlinkEnabled, c.yes ? 0 : 1) << "a refusal ends the command, blink restarted";
  }
}

TEST_F(PanelTest, FinishCommandRestartsTheBlinkWaitsAndClearsThePrompt) {
  velkor::InlinePrompt(program, "Color(0~8)=");
  // Makes the wait measurable: FinishCommand must let at least these 30 frames pass and then leave
  // the delay at 2.
  program.tick.RepeatDelay = 30;
  const auto before = machine.frame();
  velkor::FinishCommand(program, velkor::Bell::kWith);
  // One beep from InlinePrompt and one from Bell::kWith; the later call with kWithout must leave
  // the count at two.
  EXPECT_EQ(driver.beeps.size(), 2u);
  EXPECT_GE(machine.frame() - before, 30u);
  EXPECT_EQ(program.tick.RepeatDelay, 2);
  EXPECT_EQ(program.tick.BlinkEnabled, 1);
  EXPECT_FALSE(machine.text_screen().cursor_visible());
  EXPECT_EQ(Columns(19, 61, 79), std::string(19, ' '));
  velkor::FinishCommand(program, velkor::Bell::kWithout);
  EXPECT_EQ(driver.beeps.size(), 2u);
}

}  // namespace
