// The editor's key loop: one character at a time through DOS (type-ahead
// discarded), the command-key table, and for characters without a command
// the held CTRL, GRPH and HOME/CLR keys from the key-group state.
#include <array>

#include "core/console_codes.h"
#include "core/frame_tick.h"
#include "core/geometry.h"
#include "core/held_keys.h"
#include "core/message_area.h"
#include "core/palette.h"
#include "core/panel.h"
#include "editor/cursor.h"
#include "editor/private/editor_loop.h"
#include "machine/ports.h"
#include "patterns/blocks.h"
#include "patterns/pattern_data.h"
#include "tools/tools.h"

namespace velkor {

namespace {

using CommandHandler = void (*)(Program&);

enum class AfterCommand : std::uint8_t { kStay, kLeave };

struct EditorCommand {
  std::uint8_t key;
  CommandHandler run;
  AfterCommand after = AfterCommand::kStay;
};

struct Direction {
  int dx;
  int dy;
};

// Indexed by the digit: keypad directions, dx to the right and dy downward.
// "5" paints and "0" erases; they have no direction.
// clang-format off
constexpr std::array<Direction, 10> DirectionTable = {{
    {0, 0}, {-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1},
}};
// clang-format on

template <char kDigit>
void StepCommand(Program& program) {
  const Direction d = DirectionTable[kDigit - '0'];
  CursorStep(program, d.dx, d.dy);
}

void SetMarker(Program& program, DotPosition& marker) {
  EditorState& state = program.editor;
  marker = {state.CursorX, state.CursorY};
  state.MarkerSlot = state.CurrentSlot;
  ShowMarkers(program);
  Beep(program);
}

void SetMarkerZ(Program& program) { SetMarker(program, program.editor.MarkerZ); }
void SetMarkerX(Program& program) { SetMarker(program, program.editor.MarkerX); }

// clang-format off
constexpr EditorCommand kCommandTable[] = {
    {'1', StepCommand<'1'>}, {'2', StepCommand<'2'>}, {'3', StepCommand<'3'>}, {'4', StepCommand<'4'>},
    {'6', StepCommand<'6'>}, {'7', StepCommand<'7'>}, {'8', StepCommand<'8'>}, {'9', StepCommand<'9'>},
    {'5', Paint},  {' ', Paint},  {'0', Erase},  {'.', LastPixel},
    {'+', PushSlot},  {'=', PopSlot},
    {pc98::key_code::kReturn, SetDefaultPalette},
    {pc98::key_code::kEsc, LeaveEditor, AfterCommand::kLeave},
    {'C', ColourDialog},  {'c', ColourDialog},
    {'D', DataFormatDialog},  {'d', DataFormatDialog},
    {'F', FillBox},  {'f', FillBox},
    {'M', MoveBlock},  {'m', MoveBlock},
    {'P', PaletteEditor},  {'p', PaletteEditor},
    {'S', SizeDialog},  {'s', SizeDialog},
    {'T', TestAnimation},  {'t', TestAnimation},
    {'Z', SetMarkerZ},  {'z', SetMarkerZ},
    {'X', SetMarkerX},  {'x', SetMarkerX},
};
// clang-format on

// The letter keys held with CTRL, tested in this order; the first one held
// runs.
struct ControlCommand {
  HeldKey key;
  CommandHandler run;
};

constexpr ControlCommand kControlTable[] = {
    {pc98::GroupBitsOf(pc98::scan::kR), ReadDataCurrentSlot}, {pc98::GroupBitsOf(pc98::scan::kY), FlipVertical},
    {pc98::GroupBitsOf(pc98::scan::kA), ReadDataAllSlots},    {pc98::GroupBitsOf(pc98::scan::kD), MakeDataCurrentSlot},
    {pc98::GroupBitsOf(pc98::scan::kF), MakeDataAllSlots},    {pc98::GroupBitsOf(pc98::scan::kX), FlipHorizontal},
};

constexpr std::uint8_t kFirstStepDelayFrames = 30;

const EditorCommand* FindCommand(std::uint8_t key) {
  for (const EditorCommand& command : kCommandTable) {
    if (command.key == key) return &command;
  }
  return nullptr;
}

void ControlDispatch(Program& program) {
  for (const ControlCommand& command : kControlTable) {
    if (IsHeld(program, command.key)) {
      command.run(program);
      return;
    }
  }
}

// A character without a command: what is held decides.
void ServeHeldKeys(Program& program) {
  const std::uint8_t shift_state = program.machine.KeyGroupState(pc98::kShiftStateGroup);
  if ((shift_state & pc98::kCtrlBit) != 0) {
    ControlDispatch(program);
  } else if ((shift_state & pc98::kGrphBit) != 0) {
    if ((shift_state & pc98::kKanaBit) == 0) Erase(program);
  } else if (IsHeld(program, kHeldHomeClr)) {
    Home(program);
  } else {
    program.tick.RepeatDelay = kFirstStepDelayFrames;
  }
}

}  // namespace

void RunKeyLoop(Program& program) {
  pc98::MachineServices& machine = program.machine;
  for (;;) {
    Print(program, kHideCursor);
    machine.Out(pc98::port::kVsyncArm, 0);
    const std::uint8_t key = machine.FlushAndReadKey();
    if (const EditorCommand* command = FindCommand(key)) {
      command->run(program);
      if (command->after == AfterCommand::kLeave) return;
    } else {
      ServeHeldKeys(program);
    }
  }
}

}  // namespace velkor
