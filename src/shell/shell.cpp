/*
 * Sets up the machine and the editor's colour state, then hands control to the menu for good. The
 * message-area functions share MessageLineCount, which decides whether output moves down a line or
 * scrolls the area.
 */
#include "shell/shell.h"

#include <cstring>

#include "files/files.h"
#include "tools/tools.h"

namespace velkor {

namespace {

constexpr int kMessageLineLimit = 22;
constexpr int kPreviewAreaLastLine = 274;
constexpr int kPreviewAreaFirstByte = 52;
// Port 6Ah, mode flip-flop 0: the analog 16-colour palette and the
// intensity plane on (01h) or off (00h).
constexpr std::uint8_t kModePort = 0x6A;
constexpr std::uint8_t kAnalogModeOn = 0x01;

// The STOP key does nothing while the program runs.
void IgnoreStop() {}

}  // namespace

void Print(Program& program, std::string_view bytes) { program.machine.ConsoleOut(bytes); }

void NextMessageLine(Program& program) {
  // Count 0 stands for screen row 3 and 21 for row 24; at 21 the count stays put and the area
  // scrolls.
  const int n = program.shell.MessageLineCount + 1;
  if (n < kMessageLineLimit) {
    program.shell.MessageLineCount = static_cast<std::uint8_t>(n);
    Print(program, "\r\n");
  } else {
    // Deleting row 3 pulls the rows below up by one and leaves the title above untouched.
    Print(program, "\x1b[3;1H\x1b[1M\x1b[24;1H");
  }
}

void ClearMessageArea(Program& program) {
  Print(program, "\x1b[>5h\x1b[3;1H\x1b[0J");
  program.shell.MessageLineCount = 0;
}

void ClearWorkPlanes(Program& program) {
  pc98::Graphics& graphics = program.machine.graphics();
  const int planes = program.editor.ColourMode == kColourMode16 ? 4 : 3;
  for (int p = 0; p < planes; ++p) {
    std::uint8_t* plane = graphics.plane(p);
    for (int line = 0; line < pc98::kScreenHeight; ++line) {
      const int bytes = line <= kPreviewAreaLastLine ? kPreviewAreaFirstByte : pc98::kBytesPerLine;
      std::memset(plane + line * pc98::kBytesPerLine, 0, bytes);
    }
  }
}

[[noreturn]] void RunMenu(Program& program);

void RunProgram(Program& program) {
  pc98::Machine& machine = program.machine;
  const bool sixteen = program.shell.StartColourMode == kColourMode16;
  program.editor.ColourMode = sixteen ? kColourMode16 : kColourMode8;
  // The transparent pseudo-colour follows the last real colour.
  program.editor.TransparentColour = sixteen ? 16 : 8;
  machine.GraphicsDisplayOn();
  machine.SetGraphicsMode(0xC0);
  if (sixteen) {
    machine.Out(kModePort, kAnalogModeOn);
    SendAnalogPalette(program);
  }
  // Read before the vector is replaced, or the exit would put IgnoreStop back.
  program.shell.SavedStopVector = machine.GetVector(pc98::kStopVector);
  machine.SetVector(pc98::kStopVector, IgnoreStop);
  program.shell.MessageLineCount = 0;
  InitialiseDriveLetter(program, static_cast<char>('A' + machine.DefaultDrive()));
  ClearWorkPlanes(program);
  // From the home position the two line ends lead to row 3, matching the count of 0.
  Print(program, "\x1b[>1h\x1b[2J\r\n\r\n");
  RunMenu(program);
}

}  // namespace velkor
