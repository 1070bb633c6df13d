// Start-up: the graphics and the STOP vector as the program wants them, the
// current drive, a clear screen, then the main menu.
#include "core/console_codes.h"
#include "core/message_area.h"
#include "core/palette.h"
#include "files/files.h"
#include "machine/ports.h"
#include "shell/shell.h"

namespace velkor {

namespace {

// The STOP key does nothing while the program runs.
void IgnoreStop() {}

}  // namespace

[[noreturn]] void RunMenu(Program& program);

void RunProgram(Program& program) {
  pc98::MachineServices& machine = program.machine;
  const bool sixteen = program.shell.StartColourMode == kColourMode16;
  program.editor.ColourMode = sixteen ? kColourMode16 : kColourMode8;
  // The transparent pseudo-colour follows the last real colour.
  program.editor.TransparentColour = sixteen ? 16 : 8;
  machine.GraphicsDisplayOn();
  machine.SetGraphicsMode(0xC0);
  if (sixteen) {
    machine.Out(pc98::port::kModeFlipFlop, pc98::kAnalogModeOn);
    SendAnalogPalette(program);
  }
  program.shell.SavedStopVector = machine.GetVector(pc98::kStopVector);
  machine.SetVector(pc98::kStopVector, IgnoreStop);
  program.shell.MessageLineCount = 0;
  InitialiseDriveLetter(program, static_cast<char>('A' + machine.DefaultDrive()));
  ClearWorkPlanes(program);
  Print(program, Join(kHideKeyRow, "\x1b[2J\r\n\r\n"));
  RunMenu(program);
}

}  // namespace velkor
