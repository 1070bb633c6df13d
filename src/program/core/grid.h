// Drawing of the edit grid, its frame and ruler marks, the colour strip and
// the frame around the current slot's preview.
#pragma once

#include <cstdint>

#include "core/program.h"

namespace velkor {

enum class FrameSwitch { kOff, kOn };

// A grid cell's line bytes: the solid cell (its top and bottom lines, and
// the middle of a painted dot) and the hollow middle of a transparent one.
inline constexpr std::uint8_t kCellFill = 0x7E;
inline constexpr std::uint8_t kHollowMiddle = 0x42;

// In each colour plane the byte becomes the pattern where the plane's bit of
// the colour is 1, and 0 elsewhere.
void PutCellByte(Program& program, int line, int byte_column, int colour, std::uint8_t pattern);
// The seven colour lines of the grid cell of dot (x, y): 7Eh, five middle
// bytes, 7Eh in the colour. Middle 7Eh is the solid image, 42h the hollow one.
void PutCellImage(Program& program, int x, int y, int colour, std::uint8_t middle);
// The mask RedrawEditGrid reads: GridMaskSource, or the current slot's
// SlotMask while GridMaskSource is null.
const std::uint8_t* CurrentGridMask(const Program& program);
void DrawGridFrame(Program& program);
void DrawColourStrip(Program& program);
void RedrawEditGrid(Program& program);
void SetSlotFrame(Program& program, FrameSwitch state);
void ShowCurrentSlot(Program& program);
void ShowPositionsAndSlot(Program& program);

}  // namespace velkor
