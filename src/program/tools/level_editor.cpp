// The P command of 16-colour mode: a level editor over the analog palette.
// One entry is edited at a time; its levels show as three bars behind the
// prompt row (blue, red, green, the selected one outlined) and as hexadecimal
// digits on the prompt row, and every change is sent to the registers at
// once.
#include "tools/private/level_editor.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "core/frame_tick.h"
#include "core/message_area.h"
#include "core/palette.h"
#include "core/panel.h"
#include "tools/private/prompt_graphics.h"
#include "tools/private/tool_keys.h"
#include "tools/tools.h"

namespace velkor {

namespace {

constexpr int kSwatchFirstByte = 61;  // dots 488-503
constexpr int kSwatchLastByte = 62;
constexpr int kBarsFirstByte = 70;  // dots 560-639
constexpr int kBarsLastByte = 79;
constexpr int kBarLines = 5;
constexpr int kBarMarkDots = 4;
constexpr int kDotsPerLevel = 4;
constexpr int kOutlineLeftDot = 568;
constexpr int kOutlineWidthDots = 60;
constexpr std::uint8_t kNextComponentKey = 0x0A;
constexpr std::uint8_t kPreviousComponentKey = 0x0B;

// Each component's bar: the plane it is drawn in and where its mark begins
// (the bar itself starts one dot after the mark). Red stands 2 dots left.
struct BarPlace {
  int plane;
  int mark_dot;
};
constexpr std::array<BarPlace, 3> kBars{{{pc98::kBlue, 563}, {pc98::kRed, 561}, {pc98::kGreen, 563}}};

enum class AfterKey { kStay, kEnd };

struct LevelEditor {
  Program& program;
  int entry;

  AnalogEntry& levels() { return program.tools.AnalogPalette[static_cast<std::size_t>(entry)]; }
  int component() const { return program.tools.LevelComponent; }
};

char HexDigit(int value) { return "0123456789ABCDEF"[value & 15]; }

void ShowLevels(LevelEditor& editor) {
  const AnalogEntry& levels = editor.levels();
  char text[80];
  std::snprintf(text, sizeof text,
                "\a\x1b[19;61H%c  \x1b[19;65HB\x1b[19;66H%c\x1b[19;67HR\x1b[19;68H%c\x1b[19;69HG\x1b[19;70H%c",
                HexDigit(editor.entry), HexDigit(levels[kAnalogBlue]), HexDigit(levels[kAnalogRed]),
                HexDigit(levels[kAnalogGreen]));
  Print(editor.program, text);
}

void DrawSwatch(LevelEditor& editor) {
  tools::FillPromptBytes(editor.program, kSwatchFirstByte, kSwatchLastByte, 0);
  tools::FillPromptBytes(editor.program, kSwatchFirstByte, kSwatchLastByte, editor.entry);
}

void DrawOutline(Program& program, int component) {
  const int top = tools::kPromptFirstLine + kBarLines * component;
  for (int p = 0; p < pc98::kPlaneCount; ++p) {
    tools::SetDots(program, p, top, kOutlineLeftDot, kOutlineWidthDots);
    for (int line = top + 1; line <= top + 4; ++line) {
      tools::SetDots(program, p, line, kOutlineLeftDot, 1);
      tools::SetDots(program, p, line, kOutlineLeftDot + kOutlineWidthDots - 1, 1);
    }
    tools::SetDots(program, p, top + 5, kOutlineLeftDot, kOutlineWidthDots);
  }
}

// The bars of the edited entry; then the palette goes to the registers, so
// that a new level shows at once.
void DrawBars(LevelEditor& editor) {
  Program& program = editor.program;
  tools::FillPromptBytes(program, kBarsFirstByte, kBarsLastByte, 0);
  for (int c = kAnalogBlue; c <= kAnalogGreen; ++c) {
    const BarPlace place = kBars[static_cast<std::size_t>(c)];
    const int length = kDotsPerLevel * editor.levels()[static_cast<std::size_t>(c)];
    for (int line = 0; line < kBarLines; ++line) {
      const int y = tools::kPromptFirstLine + kBarLines * c + line;
      tools::SetDots(program, place.plane, y, place.mark_dot, kBarMarkDots);
      tools::SetDots(program, place.plane, y, place.mark_dot + kBarMarkDots + 1, length);
    }
  }
  DrawOutline(program, editor.component());
  SendAnalogPalette(program);
}

// Steps value within 0 .. high; false at a limit.
bool Step(int& value, int step, int high) {
  const int stepped = value + step;
  if (stepped < 0 || stepped > high) return false;
  value = stepped;
  return true;
}

void StepEntry(LevelEditor& editor, int step) {
  if (!Step(editor.entry, step, kAnalogEntryCount - 1)) return;
  DrawSwatch(editor);
  DrawBars(editor);
}

void StepLevel(LevelEditor& editor, int step) {
  std::uint8_t& level = editor.levels()[static_cast<std::size_t>(editor.component())];
  int value = level;
  if (!Step(value, step, kAnalogLevelMax)) return;
  level = static_cast<std::uint8_t>(value);
  DrawBars(editor);
}

void StepComponent(LevelEditor& editor, int step) {
  editor.program.tools.LevelComponent = static_cast<std::uint8_t>((editor.component() + 3 + step) % 3);
  DrawBars(editor);
}

// Leaving keeps the levels and draws in the entry edited.
AfterKey Leave(LevelEditor& editor) {
  Program& program = editor.program;
  tools::ClearPromptArea(program);
  program.editor.CurrentColour = static_cast<std::uint8_t>(editor.entry);
  ShowColourIndicator(program, program.editor.CurrentColour);
  FinishCommand(program, Bell::kWith);
  return AfterKey::kEnd;
}

AfterKey ResetAndLeave(LevelEditor& editor) {
  ResetAnalogPalette(editor.program);
  tools::ClearPromptArea(editor.program);
  FinishCommand(editor.program, Bell::kWith);
  return AfterKey::kEnd;
}

template <int kStep>
AfterKey EntryKey(LevelEditor& editor) {
  StepEntry(editor, kStep);
  return AfterKey::kStay;
}
template <int kStep>
AfterKey LevelStepKey(LevelEditor& editor) {
  StepLevel(editor, kStep);
  return AfterKey::kStay;
}
template <int kStep>
AfterKey ComponentKey(LevelEditor& editor) {
  StepComponent(editor, kStep);
  return AfterKey::kStay;
}

struct LevelKey {
  std::uint8_t key;
  AfterKey (*run)(LevelEditor&);
};

// Keys without an entry change nothing.
constexpr LevelKey kLevelKeys[] = {
    {tools::kKeyEsc, Leave},
    {tools::kKeyReturn, Leave},
    {' ', Leave},
    {'I', ResetAndLeave},
    {'i', ResetAndLeave},
    {'8', EntryKey<-1>},
    {'2', EntryKey<1>},
    {'4', LevelStepKey<-1>},
    {'6', LevelStepKey<1>},
    {kNextComponentKey, ComponentKey<1>},
    {kPreviousComponentKey, ComponentKey<-1>},
};

}  // namespace

int LevelEditorFirstEntry(const Program& program) {
  const int colour = program.editor.CurrentColour;
  return colour < kAnalogEntryCount ? colour : program.tools.TransparentDisplayColour;
}

void LevelEditorCommand(Program& program) {
  BlinkStop(program);
  LevelEditor editor{program, LevelEditorFirstEntry(program)};
  DrawBars(editor);
  for (;;) {
    ShowLevels(editor);
    DrawSwatch(editor);
    const std::uint8_t key = tools::FlushReadKeyHidingCursor(program);
    for (const LevelKey& entry : kLevelKeys) {
      if (entry.key != key) continue;
      if (entry.run(editor) == AfterKey::kEnd) return;
      break;
    }
  }
}

}  // namespace velkor
