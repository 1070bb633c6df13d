// Drawing of the edit grid, its frame and ruler marks, the colour strip and
// the frame around the current slot's preview.
#pragma once

#include <cstdint>

#include "shell/program.h"

namespace velkor {

enum class FrameSwitch { kOff, kOn };

void PutCellByte(Program& program, int line, int byte_column, int colour, std::uint8_t pattern);
void DrawGridFrame(Program& program);
void DrawColourStrip(Program& program);
void RedrawEditGrid(Program& program);
void SetSlotFrame(Program& program, FrameSwitch state);
void ShowCurrentSlot(Program& program);
void ShowPositionsAndSlot(Program& program);

}  // namespace velkor
