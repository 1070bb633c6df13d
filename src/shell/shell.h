// The program shell: start-up, the one-key main menu and its message area,
// help and the exit to MS-DOS.
#pragma once

#include "shell/program.h"

namespace velkor {

// Start-up and the menu loop; returns only by the exit command, which ends
// the program through DOS function 4Ch.
[[noreturn]] void RunProgram(Program& program);

// Moves the console output to the start of the next message-area line,
// scrolling the area (rows 3 to 24) when it is full.
void NextMessageLine(Program& program);
// Erases the message area and sets MessageLineCount to 0.
void ClearMessageArea(Program& program);
// Clears the graphics planes except the slot-preview area (dots 416-639 of
// lines 0-274).
void ClearWorkPlanes(Program& program);

// Writes console bytes (function 06h, byte by byte).
void Print(Program& program, std::string_view bytes);

}  // namespace velkor
