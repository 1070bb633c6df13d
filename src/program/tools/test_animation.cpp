// The T command: plays the made data of a typed sequence of slots as an
// animation in the current slot's preview rectangle, each frame held for
// 2 x TestWait frame ticks, until RETURN or ESC is held. SPACE pauses and
// magnifies the frame on screen in the grid; SPACE again steps. The current
// slot's preview is saved before the first frame and put back at the end,
// so the command leaves pictures, masks and store as they were.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/console_codes.h"
#include "core/frame_tick.h"
#include "core/geometry.h"
#include "core/grid.h"
#include "core/panel.h"
#include "patterns/pattern_data.h"
#include "tools/private/tool_keys.h"
#include "tools/tools.h"

namespace velkor {

namespace {

constexpr int kPromptRow = 19;
constexpr int kEntryColumn = 64;  // first sequence character
constexpr int kSpeedColumn = 73;  // the speed digit of "WAIT(1~9)="

// Erases the rest of the prompt row and puts back the box's right edge
// (graph character 96h at column 80), keeping the cursor where it was.
constexpr auto kEraseToBoxEdge =
    Join("\x1b[s", kHideCursor, "\x1b[0K\x1b[19;80H", kGraphMode, "\x96\x1b[u", kShowCursor, kKanjiMode);

enum class PlayEvent { kStop, kPause, kNext };

// "1"-"9", "A"-"C" (either case) to slots 1-12; 0 for any other key.
int SlotOfCharacter(std::uint8_t c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'C') return c - 'A' + 10;
  if (c >= 'a' && c <= 'c') return c - 'a' + 10;
  return 0;
}

struct Animation {
  Program& program;
  int count = 0;              // characters in TestSequence
  int column = kEntryColumn;  // the prompt column counter

  pc98::MachineServices& machine() { return program.machine; }
  char Character(int index) const { return program.tools.TestSequence[static_cast<std::size_t>(index)]; }
  void MoveColumn(int delta) {
    column += delta;
    SetPromptPosition(program, kPromptRow, column);
  }
};

std::uint8_t* PreviewSaveArea(Program& program) { return program.patterns.BlockBuffer.data() + kPreviewSaveAreaOffset; }
std::uint8_t* FrameMask(Program& program) { return program.patterns.BlockBuffer.data(); }

// Copies the current slot's preview rectangle, every plane, into the save
// area (or back when restoring).
enum class CopyDirection { kSave, kRestore };
void CopyPreview(Program& program, CopyDirection direction) {
  const EditorState& state = program.editor;
  const int base = PreviewBase(state.CurrentSlot);
  std::uint8_t* saved = PreviewSaveArea(program);
  for (int plane = 0; plane < ColourPlaneCount(state); ++plane) {
    std::uint8_t* vram = program.machine.GraphicsPlane(plane);
    for (int row = 0; row < state.SlotHeight; ++row) {
      std::uint8_t* line = vram + base + row * pc98::kBytesPerLine;
      if (direction == CopyDirection::kSave) {
        std::memcpy(saved, line, state.SlotWidthBytes);
      } else {
        std::memcpy(line, saved, state.SlotWidthBytes);
      }
      saved += state.SlotWidthBytes;
    }
  }
}

// The sequence entry after "T=". False when it ends the command (ESC, or
// RETURN with nothing typed).
bool EnterSequence(Animation& a) {
  for (;;) {
    const std::uint8_t key = tools::ReadKeyHidingCursor(a.program);
    if (key == tools::kKeyReturn) return a.count > 0;
    if (key == tools::kKeyEsc) return false;
    if (key == tools::kKeyBackspace) {
      if (a.count == 0) continue;
      --a.count;
      a.program.tools.TestSequence[static_cast<std::size_t>(a.count)] = ' ';
      a.MoveColumn(-1);
      a.machine().ConsoleOut(kEraseToBoxEdge);
      continue;
    }
    if (SlotOfCharacter(key) == 0 || a.count == kTestSequenceLength) continue;
    const char stored = static_cast<char>(key >= 'a' ? key - 'a' + 'A' : key);
    a.program.tools.TestSequence[static_cast<std::size_t>(a.count)] = stored;
    ++a.count;
    a.program.tools.TestSequence[static_cast<std::size_t>(a.count)] = ' ';
    a.machine().ConsoleOut(static_cast<std::uint8_t>(stored));
    a.MoveColumn(1);
  }
}

void WaitReturnReleased(Program& program) {
  while (tools::IsHeld(program, tools::kHeldReturn)) {
  }
}

// "WAIT(1~9)=" with the current speed in reverse video; RETURN keeps it, a
// digit replaces it. Then the sequence is shown again after "T=".
void EnterSpeed(Animation& a) {
  Program& program = a.program;
  ClearPromptBox(program);
  InlinePrompt(program, "WAIT(1~9)=");
  a.machine().ConsoleOut(kHideCursor);
  SetPromptPosition(program, kPromptRow, kSpeedColumn);
  a.machine().ConsoleOut(kReverse);
  a.machine().ConsoleOut(static_cast<std::uint8_t>('0' + program.tools.TestWait));
  a.machine().ConsoleOut(kAttributesOff);
  WaitReturnReleased(program);
  for (;;) {
    const std::uint8_t key = tools::ReadKeyHidingCursor(program);
    if (key == tools::kKeyReturn) break;
    if (key >= '1' && key <= '9') {
      a.machine().ConsoleOut(key);
      program.tools.TestWait = static_cast<std::uint8_t>(key - '0');
      break;
    }
  }
  ClearPromptBox(program);
  a.machine().ConsoleOut(kHideCursor);
  Beep(program);
  InlinePrompt(program, "T=");
  SetPromptPosition(program, kPromptRow, kEntryColumn);
  for (int i = 0; i < a.count; ++i) a.machine().ConsoleOut(static_cast<std::uint8_t>(a.Character(i)));
  a.machine().ConsoleOut(kHideCursor);
  WaitReturnReleased(program);
}

// Draws the made data of the slot named at index over the current slot's
// preview; with a T plane the frame's transparency goes to the frame mask.
void DrawFrame(Animation& a, int index) {
  Program& program = a.program;
  const int slot = SlotOfCharacter(static_cast<std::uint8_t>(a.Character(index)));
  const std::uint8_t* source = program.patterns.PatternStore.data() + SlotDataOffset(program.editor, slot);
  const int current = program.editor.CurrentSlot;
  UnpackSlotData(program, source, PreviewTopLine(current), PreviewByteColumn(current), FrameMask(program));
}

bool StopHeld(Program& program) {
  return tools::IsHeld(program, tools::kHeldReturn) || tools::IsHeld(program, tools::kHeldEsc);
}

// Holds the frame for 2 x ticks frame ticks, looking at the keys every
// second tick.
PlayEvent HoldFrame(Program& program, int ticks) {
  for (; ticks > 0; --ticks) {
    WaitFrameFlag(program);
    if (StopHeld(program)) return PlayEvent::kStop;
    if (tools::IsHeld(program, tools::kHeldSpace)) return PlayEvent::kPause;
    WaitFrameFlag(program);
  }
  return PlayEvent::kNext;
}

// Frame ticks that the pause gives the grid redraw before it looks at SPACE.
// The redraw itself takes no time here; without this a SPACE held for a
// normal tap would be seen again at every tick and step a frame each time.
// With it a tap pauses or steps one frame, and a held SPACE steps about
// five frames a second.
constexpr int kRedrawTicks = 10;

// Paused: the grid shows the frame magnified; after the redraw's time keys
// are polled without waiting for ticks.
PlayEvent Pause(Program& program) {
  RedrawEditGrid(program);
  for (int tick = 0; tick < kRedrawTicks; ++tick) {
    WaitFrameFlag(program);
    if (StopHeld(program)) return PlayEvent::kStop;
  }
  for (;;) {
    if (StopHeld(program)) return PlayEvent::kStop;
    if (tools::IsHeld(program, tools::kHeldSpace)) {
      // Ticks that passed while paused do not count for the next frame.
      program.tick.FrameFlag = 0;
      return PlayEvent::kNext;
    }
  }
}

// Un-highlights the character at index and highlights the next (a blank
// past the end), moving the column counter along.
void AdvanceHighlight(Animation& a, int index) {
  a.machine().ConsoleOut(kAttributesOff);
  a.machine().ConsoleOut(static_cast<std::uint8_t>(a.Character(index)));
  a.machine().ConsoleOut(kReverse);
  a.machine().ConsoleOut(static_cast<std::uint8_t>(index + 1 < a.count ? a.Character(index + 1) : ' '));
  a.MoveColumn(1);
}

void StartRound(Animation& a) {
  a.column = kEntryColumn;
  SetPromptPosition(a.program, kPromptRow, kEntryColumn);
  a.machine().ConsoleOut(kReverse);
  a.machine().ConsoleOut(static_cast<std::uint8_t>(a.Character(0)));
  SetPromptPosition(a.program, kPromptRow, kEntryColumn);
}

// Plays rounds of the sequence until RETURN or ESC; returns the index of
// the frame on screen then. Once paused, SPACE steps one frame at a time:
// each step is shown for two ticks and the animation pauses again on it,
// so that a released SPACE always leaves it paused on the frame shown.
int Play(Animation& a) {
  StartRound(a);
  int index = 0;
  bool paused = false;
  for (;;) {
    if (index == a.count) {
      a.machine().ConsoleOut(Join(kAttributesOff, " "));
      StartRound(a);
      index = 0;
    }
    DrawFrame(a, index);
    PlayEvent event = HoldFrame(a.program, paused ? 1 : a.program.tools.TestWait);
    if (paused && event == PlayEvent::kNext) event = PlayEvent::kPause;
    if (event == PlayEvent::kPause) {
      paused = true;
      event = Pause(a.program);
    }
    if (event == PlayEvent::kStop) return index;
    AdvanceHighlight(a, index);
    ++index;
  }
}

}  // namespace

void TestAnimation(Program& program) {
  Animation a{program};
  BlinkStop(program);
  CopyPreview(program, CopyDirection::kSave);
  InlinePrompt(program, "T=");
  SetPromptPosition(program, kPromptRow, kEntryColumn);
  if (!EnterSequence(a)) {
    FinishCommand(program, Bell::kWithout);
    return;
  }
  EnterSpeed(a);
  const std::uint8_t* grid_mask = program.patterns.GridMaskSource;
  program.patterns.GridMaskSource = FrameMask(program);
  const int shown = Play(a);
  program.machine.ConsoleOut(kAttributesOff);
  program.machine.ConsoleOut(static_cast<std::uint8_t>(a.Character(shown)));
  program.patterns.GridMaskSource = grid_mask;
  CopyPreview(program, CopyDirection::kRestore);
  RedrawEditGrid(program);
  FinishCommand(program, Bell::kWith);
}

}  // namespace velkor
