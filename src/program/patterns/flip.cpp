// CTRL+Y turns the marked block upside down, CTRL+X mirrors it left to
// right, in the MarkerSlot's SlotMask and every plane of its SlotPreview.
#include <utility>

#include "core/frame_tick.h"
#include "core/grid.h"
#include "core/panel.h"
#include "patterns/blocks.h"
#include "patterns/private/slot_rows.h"

namespace velkor {
namespace {

constexpr std::uint8_t ReverseBits(std::uint8_t byte) {
  std::uint8_t result = 0;
  for (int bit = 0; bit < 8; ++bit) {
    result = static_cast<std::uint8_t>((result << 1) | ((byte >> bit) & 1));
  }
  return result;
}

// Exchanges the block dots of two rows through the row mask.
void SwapMaskedRows(std::uint8_t* upper, std::uint8_t* lower, const EditorState& state) {
  for (int k = 0; k < state.BlockMaskBytes; ++k) {
    const std::uint8_t m = state.BlockRowMask[k];
    const std::uint8_t t = upper[k];
    const std::uint8_t u = lower[k];
    lower[k] = static_cast<std::uint8_t>((u & ~m) | (t & m));
    upper[k] = static_cast<std::uint8_t>((t & ~m) | (u & m));
  }
}

}  // namespace

bool FlipBlockRows(Program& program) {
  PrepareBlock(program);
  const EditorState& state = program.editor;
  const int pairs = state.BlockLines / 2;
  if (pairs == 0) return false;
  const int column = state.BlockLeft / 8;
  for (int section = 0; section < BlockSectionCount(state); ++section) {
    for (int i = 0; i < pairs; ++i) {
      SwapMaskedRows(SectionRow(program, state.MarkerSlot, section, state.BlockTop + i) + column,
                     SectionRow(program, state.MarkerSlot, section, state.BlockBottom - i) + column, state);
    }
  }
  return true;
}

// Each buffered row is the block's bytes read right to left; the shift then
// moves the mirrored block from 7 - BlockRight mod 8 dots into its first
// byte to BlockLeft mod 8 dots in.
void MirrorBlockColumns(Program& program) {
  PrepareBlock(program);
  const EditorState& state = program.editor;
  const int bytes = state.BlockMaskBytes;
  const int column = state.BlockLeft / 8;
  std::uint8_t* out = program.patterns.BlockBuffer.data();
  for (int section = 0; section < BlockSectionCount(state); ++section) {
    for (int y = state.BlockTop; y <= state.BlockBottom; ++y) {
      const std::uint8_t* row = SectionRow(program, state.MarkerSlot, section, y) + column;
      for (int k = bytes - 1; k >= 0; --k) *out++ = ReverseBits(row[k]);
    }
  }
  *out++ = 0;
  int shift = state.BlockLeft % 8 + state.BlockRight % 8 + 1 - 8;
  program.patterns.BlockSkipByte = shift < 0;
  if (shift < 0) shift += 8;
  program.patterns.BlockShift = static_cast<std::uint8_t>(shift);
  ShiftBlockBuffer(program, static_cast<int>(out - program.patterns.BlockBuffer.data()));
  const int skip = program.patterns.BlockSkipByte ? 1 : 0;
  WriteBackBlock(program, state.MarkerSlot, state.BlockTop, column, bytes, state.BlockRowMask.data(),
                 program.patterns.BlockBuffer.data() + skip);
}

void FlipVertical(Program& program) {
  BlinkStop(program);
  if (FlipBlockRows(program)) RedrawEditGrid(program);
  BlinkStart(program);
  Beep(program);
}

void FlipHorizontal(Program& program) {
  BlinkStop(program);
  MirrorBlockColumns(program);
  RedrawEditGrid(program);
  BlinkStart(program);
  Beep(program);
}

}  // namespace velkor
