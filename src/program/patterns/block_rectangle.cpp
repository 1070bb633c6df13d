// The block rectangle from the markers, its row mask, the alignment of a
// buffered block and its write-back.
#include <algorithm>

#include "patterns/blocks.h"
#include "patterns/private/slot_rows.h"

namespace velkor {
namespace {

// BlockRowMask for a row of `width` dots from BlockLeft on: the byte columns
// from BlockLeft div 8 on, ceil((BlockLeft mod 8 + width) / 8) bytes.
void BuildRowMask(EditorState& state, int width) {
  auto& mask = state.BlockRowMask;
  int bytes = 1;
  mask[0] = LeftEdgeMasks[state.BlockLeft % 8];
  for (int t = state.BlockLeft % 8 + width - 8; t != 0; t -= 8) {
    if (t < 0) {
      mask[bytes - 1] &= RightEdgeMasks[8 + t];
      break;
    }
    mask[bytes++] = 0xFF;
  }
  state.BlockMaskBytes = static_cast<std::uint8_t>(bytes);
}

// Shifts `count` bytes right by `shift` (0-7) bits as one bit string, byte
// 0's bit 7 first; zeros enter at the left.
void ShiftBitsRight(std::uint8_t* bytes, int count, int shift) {
  if (shift == 0) return;
  for (int i = count - 1; i >= 0; --i) {
    const int carry = i > 0 ? bytes[i - 1] << (8 - shift) : 0;
    bytes[i] = static_cast<std::uint8_t>((bytes[i] >> shift) | carry);
  }
}

}  // namespace

BlockSize NormaliseBlock(Program& program) {
  EditorState& state = program.editor;
  state.BlockLeft = std::min(state.MarkerZ.x, state.MarkerX.x);
  state.BlockRight = std::max(state.MarkerZ.x, state.MarkerX.x);
  state.BlockTop = std::min(state.MarkerZ.y, state.MarkerX.y);
  state.BlockBottom = std::max(state.MarkerZ.y, state.MarkerX.y);
  return {state.BlockRight - state.BlockLeft + 1, state.BlockBottom - state.BlockTop + 1};
}

void PrepareBlock(Program& program) {
  const BlockSize size = NormaliseBlock(program);
  program.editor.BlockLines = static_cast<std::uint8_t>(size.height);
  BuildRowMask(program.editor, size.width);
}

void PrepareMove(Program& program) {
  EditorState& state = program.editor;
  BlockSize size = NormaliseBlock(program);
  const int pattern_width = SlotWidthDots(state);
  if (state.CursorX + size.width > pattern_width) {
    const int overflow = state.CursorX + size.width - pattern_width;
    size.width -= overflow;
    state.BlockRight = static_cast<std::uint8_t>(state.BlockRight - overflow);
  }
  if (state.CursorY + size.height > state.SlotHeight) {
    const int overflow = state.CursorY + size.height - state.SlotHeight;
    size.height -= overflow;
    state.BlockBottom = static_cast<std::uint8_t>(state.BlockBottom - overflow);
  }
  state.BlockLines = static_cast<std::uint8_t>(size.height);
  BuildRowMask(state, size.width);
  // A moved block can cover one byte column more than its source.
  state.BlockRowMask[state.BlockMaskBytes] = 0;
  state.BlockRowMask[state.BlockMaskBytes + 1] = 0;
  ++state.BlockMaskBytes;
  int shift = state.CursorX % 8 - state.BlockLeft % 8;
  program.patterns.BlockSkipByte = shift < 0;
  if (shift < 0) shift += 8;
  program.patterns.BlockShift = static_cast<std::uint8_t>(shift);
  ShiftBitsRight(state.BlockRowMask.data(), state.BlockMaskBytes, shift);
}

void ShiftBlockBuffer(Program& program, int count) {
  ShiftBitsRight(program.patterns.BlockBuffer.data(), count, program.patterns.BlockShift);
}

void WriteBackBlock(Program& program, int slot, int first_row, int first_byte_column, int bytes_per_row,
                    const std::uint8_t* mask, const std::uint8_t* buffer) {
  const int sections = BlockSectionCount(program.editor);
  for (int section = 0; section < sections; ++section) {
    // A mask row has 6 bytes; the bytes past it belong to the next row.
    const int columns = section == 0 ? std::min(bytes_per_row, kSlotMaskRowBytes - first_byte_column) : bytes_per_row;
    for (int r = 0; r < program.editor.BlockLines; ++r) {
      std::uint8_t* row = SectionRow(program, slot, section, first_row + r) + first_byte_column;
      for (int k = 0; k < columns; ++k) {
        row[k] = static_cast<std::uint8_t>((row[k] & ~mask[k]) | (mask[k] & buffer[k]));
      }
      buffer += bytes_per_row;
    }
  }
}

}  // namespace velkor
