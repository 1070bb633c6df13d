// Make data and read data: the slots' pictures and masks to the plane-by-
// plane bytes of the pattern store and back.
#pragma once

#include <cstdint>

#include "shell/program.h"

namespace velkor {

void MakeSlotData(Program& program, int slot);
void ReadSlotData(Program& program, int slot);
// Unpacks SlotDataSize bytes from source into the preview whose top-left is
// (line, byte_column) and into the 6-byte-row mask area.
void UnpackSlotData(Program& program, const std::uint8_t* source, int line, int byte_column, std::uint8_t* mask);
// Repaints the transparent dots of the pattern area in
// TransparentDisplayColour; nothing in BRG.
void PaintTransparentDots(Program& program, int line, int byte_column, const std::uint8_t* mask);

// The editor's CTRL commands.
void MakeDataCurrentSlot(Program& program);  // ^D
void MakeDataAllSlots(Program& program);     // ^F
void ReadDataCurrentSlot(Program& program);  // ^R
void ReadDataAllSlots(Program& program);     // ^A

}  // namespace velkor
