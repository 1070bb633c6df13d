/*
 * Sends text to the console, counts message lines in the shell state to tell when the area must
 * scroll, and blanks graphics lines in two widths.
 */
#include "core/message_area.h"

#include <cstring>

#include "core/console_codes.h"

namespace velkor {

namespace {

constexpr int kMessageLineLimit = 22;
constexpr int kPreviewAreaLastLine = 274;
constexpr int kPreviewAreaFirstByte = 52;

}  // namespace

void Print(Program& program, std::string_view bytes) { program.machine.ConsoleOut(bytes); }

void NextMessageLine(Program& program) {
  const int n = program.shell.MessageLineCount + 1;
  // Count 0 is row 3 and 21 is row 24; from then on the count stays at 21 and deleting row 3 moves
  // the rows up.
  if (n < kMessageLineLimit) {
    program.shell.MessageLineCount = static_cast<std::uint8_t>(n);
    Print(program, "\r\n");
  } else {
    Print(program, "\x1b[3;1H\x1b[1M\x1b[24;1H");
  }
}

void ClearMessageArea(Program& program) {
  Print(program, Join(kHideCursor, "\x1b[3;1H\x1b[0J"));
  program.shell.MessageLineCount = 0;
}

void ClearWorkPlanes(Program& program) {
  pc98::MachineServices& machine = program.machine;
  const int planes = program.editor.ColourMode == kColourMode16 ? 4 : 3;
  for (int p = 0; p < planes; ++p) {
    std::uint8_t* plane = machine.GraphicsPlane(p);
    for (int line = 0; line < pc98::kScreenHeight; ++line) {
      // Byte 52 starts at dot 416.
      const int bytes = line <= kPreviewAreaLastLine ? kPreviewAreaFirstByte : pc98::kBytesPerLine;
      std::memset(plane + line * pc98::kBytesPerLine, 0, bytes);
    }
  }
}

}  // namespace velkor
