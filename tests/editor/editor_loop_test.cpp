// The editor as the menu enters it: the frame tick installed and removed,
// the key loop's command table, the held-key dispatch, the markers, the pace
// of steps and what ESC leaves behind.
#include <gtest/gtest.h>

#include <utility>

#include "core/editor_fixture.h"
#include "editor/editor.h"
#include "machine/key_names.h"
#include "machine/ports.h"

namespace {

using velkor_test::EditorFixture;
using velkor_test::NoMoreKeys;

std::uint8_t Key(std::string_view name) { return *pc98::ScanCodeFromName(name); }

struct EditorLoopTest : EditorFixture {
  // Presses each key at its frame and lets it go two frames later; keys
  // named with a leading "+" are pressed and kept, "-" let go.
  void Keys(std::initializer_list<std::pair<std::uint64_t, std::string_view>> keys) {
    struct Pending {
      std::uint64_t frame;
      std::uint8_t scan;
      bool press;
    };
    std::vector<Pending> events;
    for (const auto& [frame, name] : keys) {
      if (name[0] == '+' || name[0] == '-') {
        events.push_back({frame, Key(name.substr(1)), name[0] == '+'});
      } else {
        events.push_back({frame, Key(name), true});
        events.push_back({frame + 2, Key(name), false});
      }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Pending& a, const Pending& b) { return a.frame < b.frame; });
    for (const Pending& e : events) driver.At(e.frame, e.scan, e.press);
  }
  // Runs the editor until it has left (true) or waits for a key that no
  // event brings (false).
  bool Run() {
    try {
      velkor::RunEditor(program);
      return true;
    } catch (const NoMoreKeys&) {
      return false;
    }
  }
};

TEST_F(EditorLoopTest, EscRestoresVectorAndMaskAndKeepsPreviewsAndMasks) {
  int system_ticks = 0;
  machine.SetVector(pc98::kVsyncVector, [&] {
    ++system_ticks;
    machine.Out(pc98::port::kPicCommand, 0x20);
  });
  machine.Out(pc98::port::kPicMask, 0xFD);
  // Something in slot 12's preview, in its mask and on the work planes.
  Plane(1)[(226 + 47) * 80 + 73] = 0x81;
  program.patterns.SlotMask[11 * 288 + 5] = 0x44;
  Plane(0)[300 * 80 + 70] = 0xFF;
  Plane(2)[10 * 80 + 10] = 0xFF;
  Keys({{5, "ESC"}});
  ASSERT_TRUE(Run());
  EXPECT_EQ(machine.In(pc98::port::kPicMask), 0xFD);
  EXPECT_EQ(program.tick.FrameFlag, 1) << "the frame tick ran while the editor did";
  EXPECT_EQ(system_ticks, 0);
  machine.RaiseInterrupt(pc98::kVsyncVector);
  EXPECT_EQ(system_ticks, 1) << "the system's handler is back";
  EXPECT_EQ(Plane(1)[(226 + 47) * 80 + 73], 0x81);
  EXPECT_EQ(program.patterns.SlotMask[11 * 288 + 5], 0x44);
  EXPECT_EQ(Plane(0)[300 * 80 + 70], 0x00);
  EXPECT_EQ(Plane(2)[10 * 80 + 10], 0x00) << "the grid is cleared";
  EXPECT_EQ(Plane(0)[35 * 80 + 52], 0x00) << "the slot frame is erased";
  EXPECT_EQ(Plane(0)[36 * 80 + 51], 0x00);
  EXPECT_EQ(program.tick.CursorShown, 0);
  EXPECT_EQ(program.tick.BlinkEnabled, 0);
  EXPECT_EQ(driver.beeps.size(), 1u) << "only the size line beeps";
}

TEST_F(EditorLoopTest, EntryUnmasksTheVsyncAndBlinksTheCursor) {
  machine.Out(pc98::port::kPicMask, 0xFD);
  Keys({{30, "G"}});
  EXPECT_FALSE(Run());
  EXPECT_EQ(machine.In(pc98::port::kPicMask), 0xF9);
  EXPECT_EQ(program.entry.SavedPicMask, 0xFD);
  EXPECT_EQ(program.tick.BlinkEnabled, 1);
  EXPECT_EQ(program.tick.RepeatDelay, 30);
}

TEST_F(EditorLoopTest, MarkersTakeTheCursorAndTheCurrentSlot) {
  program.editor.CursorX = 3;
  program.editor.CursorY = 4;
  program.editor.CurrentSlot = 2;
  Keys({{5, "Z"}, {10, "KP6"}, {50, "+SHIFT"}, {51, "X"}, {53, "-SHIFT"}});
  EXPECT_FALSE(Run());
  const auto& state = program.editor;
  EXPECT_EQ(state.MarkerZ.x, 3);
  EXPECT_EQ(state.MarkerZ.y, 4);
  EXPECT_EQ(state.MarkerX.x, 4) << "upper-case X sets it too";
  EXPECT_EQ(state.MarkerX.y, 4);
  EXPECT_EQ(state.MarkerSlot, 2);
  EXPECT_EQ(driver.beeps.size(), 3u) << "entry and one beep per marker";
}

TEST_F(EditorLoopTest, TypeAheadIsDiscardedAndStepsArePaced) {
  // The first step waits 30 frames, so the press at 20 is flushed; the one at
  // 40 is served and waits 2 frames, so the one at 45 is served too.
  Keys({{5, "KP6"}, {20, "KP6"}, {40, "KP6"}, {45, "KP6"}});
  EXPECT_FALSE(Run());
  EXPECT_EQ(program.editor.CursorX, 3);
  EXPECT_EQ(program.tick.RepeatDelay, 2);
}

TEST_F(EditorLoopTest, AKeyWithoutCommandMakesTheNextStepWaitLongAgain) {
  Keys({{5, "KP6"}, {40, "G"}, {42, "KP6"}, {50, "KP6"}, {80, "KP6"}});
  EXPECT_FALSE(Run());
  EXPECT_EQ(program.editor.CursorX, 3) << "the press at 50 fell into the 30-frame wait";
}

TEST_F(EditorLoopTest, KeysWithoutCommandOnlyResetRepeatDelay) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint64_t, std::string_view>> keys;
    int repeat_delay;
  };
  const Case cases[] = {
      {"arrow key", {{5, "UP"}}, 30},
      {"letter without command", {{5, "Q"}}, 30},
      {"kana letter", {{3, "KANA"}, {5, "Z"}}, 30},
      {"CTRL with a letter without control command", {{4, "+CTRL"}, {5, "Q"}, {8, "-CTRL"}}, 2},
  };
  for (const Case& c : cases) {
    velkor_test::EventDriver d;
    host::ProgramRun case_run(d, &d);
    velkor::Program& p = case_run.program();
    for (const auto& [frame, name] : c.keys) {
      if (name[0] == '+' || name[0] == '-') {
        d.At(frame, Key(name.substr(1)), name[0] == '+');
      } else {
        d.At(frame, Key(name), true);
        d.At(frame + 2, Key(name), false);
      }
    }
    p.tick.RepeatDelay = 2;
    try {
      velkor::RunEditor(p);
    } catch (const NoMoreKeys&) {
    }
    EXPECT_EQ(p.tick.RepeatDelay, c.repeat_delay) << c.name;
    EXPECT_EQ(p.editor.MarkerSlot, 1) << c.name;
    EXPECT_EQ(p.editor.CursorX, 0) << c.name;
    EXPECT_EQ(d.beeps.size(), 1u) << c.name;
  }
}

TEST_F(EditorLoopTest, KanaLockTurnsDirectionsIntoSlotSwitchesAndStopsPainting) {
  Keys({{3, "KANA"}, {5, "KP6"}, {10, "KP2"}, {15, "SPACE"}, {20, "KP5"}, {25, "+GRPH"}, {26, "E"}, {28, "-GRPH"}});
  EXPECT_FALSE(Run());
  EXPECT_EQ(program.editor.CurrentSlot, 6);
  velkor::BlinkStop(program);
  EXPECT_EQ(Plane(0)[(131 + 0) * 80 + 59], 0x00) << "nothing painted in slot 6";
  EXPECT_EQ(Plane(2)[(131 + 0) * 80 + 59], 0x00);
}

TEST_F(EditorLoopTest, GrphWithAKeyErasesAndHomeClrJumps) {
  program.editor.CurrentColour = 8;
  program.editor.CursorX = 2;
  Keys({{5, "KP5"}, {10, "KP3"}, {45, "SPACE"}, {50, "HOMECLR"}});
  EXPECT_FALSE(Run());
  const auto& mask = program.patterns.SlotMask;
  EXPECT_EQ(mask[0], 0x20) << "dot (2, 0) painted transparent";
  EXPECT_EQ(mask[6], 0x10) << "dot (3, 1) painted by SPACE";
  EXPECT_EQ(program.editor.CursorX, 0);
  EXPECT_EQ(program.editor.CursorY, 0);
  // From (0, 0) down to (0, 1), right to (1, 1), paint it, erase it.
  Keys({{100, "KP2"}, {140, "KP6"}, {175, "SPACE"}, {180, "+GRPH"}, {181, "E"}, {183, "-GRPH"}});
  EXPECT_FALSE(Run());
  EXPECT_EQ(program.editor.CursorX, 1);
  EXPECT_EQ(mask[6], 0x10) << "GRPH with a key erased dot (1, 1) and only it";
  velkor::BlinkStop(program);  // the cursor image inverts (1, 1) half of the time
  EXPECT_EQ(Plane(2)[(36 + 1) * 80 + 52], 0x10) << "(3, 1) still shows green, (1, 1) colour 0";
}

TEST_F(EditorLoopTest, CtrlCombinationsInTheTableRunTheirCharacter) {
  Keys({{5, "+CTRL"}, {6, "M"}, {10, "["}, {12, "-CTRL"}});
  EXPECT_TRUE(Run()) << "CTRL+[ gives ESC and leaves the editor";
  EXPECT_GT(driver.palette_writes, 0) << "CTRL+M gives RETURN, which restores the palette";
}

}  // namespace
