// Start-up: the graphics and the STOP vector as the program wants them, the
// current drive, a clear screen, then the main menu.
#include "core/message_area.h"
#include "files/files.h"
#include "shell/shell.h"

namespace velkor {

namespace {

// The STOP key does nothing while the program runs.
void IgnoreStop() {}

}  // namespace

[[noreturn]] void RunMenu(Program& program);

void RunProgram(Program& program) {
  pc98::Machine& machine = program.machine;
  program.editor.ColourMode = kColourMode8;
  program.editor.TransparentColour = 8;
  machine.GraphicsDisplayOn();
  machine.SetGraphicsMode(0xC0);
  program.shell.SavedStopVector = machine.GetVector(pc98::kStopVector);
  machine.SetVector(pc98::kStopVector, IgnoreStop);
  program.shell.MessageLineCount = 0;
  InitialiseDriveLetter(program, static_cast<char>('A' + machine.DefaultDrive()));
  ClearWorkPlanes(program);
  Print(program, "\x1b[>1h\x1b[2J\r\n\r\n");
  RunMenu(program);
}

}  // namespace velkor
