// The message area of the main menu's screen (text rows 3 to 24), the
// console writer every part of the program uses, and the clearing of the
// graphics outside the slot previews.
#pragma once

#include <string_view>

#include "core/program.h"

namespace velkor {

// Writes console bytes (function 06h, byte by byte).
void Print(Program& program, std::string_view bytes);

// Moves the console output to the start of the next message-area line,
// scrolling the area (rows 3 to 24) when it is full.
void NextMessageLine(Program& program);
// Erases the message area and sets MessageLineCount to 0.
void ClearMessageArea(Program& program);
// Clears the graphics planes except the slot-preview area (dots 416-639 of
// lines 0-274).
void ClearWorkPlanes(Program& program);

}  // namespace velkor
