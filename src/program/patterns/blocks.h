// Block commands on the rectangle between the two markers, and push / pop.
//
// A block is worked on through the BlockBuffer: sections of BlockLines rows
// of b bytes each (the SlotMask rows first, then planes B, R, G and, in
// 16-colour mode, L of the SlotPreview), followed by one byte 0. Moves and the
// left-right flip align the buffered block to its destination by shifting the
// whole buffer as one bit string, and write it back through the row mask, so
// no dot outside the block changes, even in the bytes the block shares.
#pragma once

#include <array>
#include <cstdint>

#include "core/program.h"

namespace velkor {

// The dots from o to 7 of a byte, by o = BlockLeft mod 8.
inline constexpr std::array<std::uint8_t, 8> LeftEdgeMasks{0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
// The r leftmost dots of a byte, by r = 0-7.
inline constexpr std::array<std::uint8_t, 8> RightEdgeMasks{0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};

struct BlockSize {
  int width;
  int height;
};

// Sets BlockLeft, BlockTop, BlockRight, BlockBottom from the two markers.
BlockSize NormaliseBlock(Program& program);
// NormaliseBlock, BlockLines and the row mask of the full block.
void PrepareBlock(Program& program);
// NormaliseBlock, clipping to the pattern at the cursor, the row mask of the
// clipped block widened by one byte, and the alignment (BlockShift,
// BlockSkipByte, the row mask shifted to the destination).
void PrepareMove(Program& program);
// Shifts the first `count` bytes of the BlockBuffer right by BlockShift bits
// as one bit string; zeros enter at the left.
void ShiftBlockBuffer(Program& program, int count);
// Merges the buffered sections, read consecutively from `buffer`, into the
// slot's SlotMask and each plane of its SlotPreview from (first_row,
// first_byte_column) on, BlockLines rows of bytes_per_row bytes, through the
// mask bytes mask[0 .. bytes_per_row - 1].
void WriteBackBlock(Program& program, int slot, int first_row, int first_byte_column, int bytes_per_row,
                    const std::uint8_t* mask, const std::uint8_t* buffer);

// The picture work of the commands, without prompt, blink, redraw or bell.
void CopyBlockToCursor(Program& program);   // M: MarkerSlot block to CurrentSlot at the cursor
void FillBlock(Program& program);           // F: MarkerSlot block in CurrentColour
bool FlipBlockRows(Program& program);       // ^Y; false for a block of one row (nothing done)
void MirrorBlockColumns(Program& program);  // ^X

// The editor's commands.
void MoveBlock(Program& program);       // M
void FillBox(Program& program);         // F
void FlipVertical(Program& program);    // ^Y
void FlipHorizontal(Program& program);  // ^X
void PushSlot(Program& program);        // +
void PopSlot(Program& program);         // =

}  // namespace velkor
