// M copies the marked block into the current slot at the cursor; F fills it
// with the drawing colour. Both ask "Sure(Y/else)=" first.
#include "core/grid.h"
#include "core/panel.h"
#include "patterns/blocks.h"
#include "patterns/private/slot_rows.h"

namespace velkor {
namespace {

// Buffers BlockLines rows of `bytes` bytes per section from byte column
// `column` on, then a byte 0; returns the number of bytes buffered.
// Mask bytes past the 6-byte row are buffered as 0: no block dot lies there.
int CopyOutBlock(Program& program, int column, int bytes) {
  std::uint8_t* out = program.patterns.BlockBuffer.data();
  const int sections = BlockSectionCount(program.editor);
  const int slot = program.editor.MarkerSlot;
  for (int section = 0; section < sections; ++section) {
    for (int r = 0; r < program.editor.BlockLines; ++r) {
      const std::uint8_t* row = SectionRow(program, slot, section, program.editor.BlockTop + r);
      for (int k = 0; k < bytes; ++k) {
        const bool outside_row = section == 0 && column + k >= kSlotMaskRowBytes;
        *out++ = outside_row ? 0 : row[column + k];
      }
    }
  }
  *out++ = 0;
  return static_cast<int>(out - program.patterns.BlockBuffer.data());
}

}  // namespace

// The whole block is buffered before anything is written, so source and
// destination may overlap: the result is that of a copy from a snapshot.
void CopyBlockToCursor(Program& program) {
  PrepareMove(program);
  const EditorState& state = program.editor;
  const int bytes = state.BlockMaskBytes;
  const int count = CopyOutBlock(program, state.BlockLeft / 8, bytes);
  ShiftBlockBuffer(program, count);
  const int skip = program.patterns.BlockSkipByte ? 1 : 0;
  WriteBackBlock(program, state.CurrentSlot, state.CursorY, state.CursorX / 8, bytes, state.BlockRowMask.data() + skip,
                 program.patterns.BlockBuffer.data() + skip);
}

void FillBlock(Program& program) {
  PrepareBlock(program);
  const EditorState& state = program.editor;
  const bool transparent = state.CurrentColour == state.TransparentColour;
  const int colour = transparent ? program.tools.TransparentDisplayColour : state.CurrentColour;
  const int sections = BlockSectionCount(state);
  for (int section = 0; section < sections; ++section) {
    const bool set = section == 0 ? transparent : ((colour >> (section - 1)) & 1) != 0;
    for (int y = state.BlockTop; y <= state.BlockBottom; ++y) {
      std::uint8_t* row = SectionRow(program, state.MarkerSlot, section, y) + state.BlockLeft / 8;
      for (int k = 0; k < state.BlockMaskBytes; ++k) {
        const std::uint8_t m = state.BlockRowMask[k];
        row[k] = static_cast<std::uint8_t>(set ? row[k] | m : row[k] & ~m);
      }
    }
  }
}

void MoveBlock(Program& program) {
  if (!ConfirmPrompt(program)) return;
  CopyBlockToCursor(program);
  RedrawEditGrid(program);
  FinishCommand(program, Bell::kWith);
}

void FillBox(Program& program) {
  if (!ConfirmPrompt(program)) return;
  FillBlock(program);
  RedrawEditGrid(program);
  FinishCommand(program, Bell::kWith);
}

}  // namespace velkor
