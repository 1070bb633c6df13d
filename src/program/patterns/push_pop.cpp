// "+" keeps a copy of the current slot's mask and picture in the PushBuffer;
// "=" copies it back into whatever slot is current then. The planes are
// packed with the size in force at the time of each copy.
#include <algorithm>

#include "core/frame_tick.h"
#include "core/grid.h"
#include "core/panel.h"
#include "patterns/blocks.h"
#include "patterns/private/slot_rows.h"

namespace velkor {
namespace {

enum class Direction { kToBuffer, kFromBuffer };

void CopySlotAndBuffer(Program& program, Direction direction) {
  const EditorState& state = program.editor;
  const int slot = state.CurrentSlot;
  std::uint8_t* buffer = program.patterns.PushBuffer.data();
  std::uint8_t* mask = SlotMaskRow(program, slot, 0);
  if (direction == Direction::kToBuffer) {
    std::copy_n(mask, kSlotMaskBytes, buffer);
  } else {
    std::copy_n(buffer, kSlotMaskBytes, mask);
  }
  buffer += kSlotMaskBytes;
  for (int p = 0; p < ColourPlaneCount(state); ++p) {
    for (int y = 0; y < state.SlotHeight; ++y) {
      std::uint8_t* row = SlotPreviewRow(program, slot, p, y);
      if (direction == Direction::kToBuffer) {
        std::copy_n(row, state.SlotWidthBytes, buffer);
      } else {
        std::copy_n(buffer, state.SlotWidthBytes, row);
      }
      buffer += state.SlotWidthBytes;
    }
  }
}

}  // namespace

void PushSlot(Program& program) {
  BlinkStop(program);
  CopySlotAndBuffer(program, Direction::kToBuffer);
  BlinkStart(program);
  Beep(program);
}

void PopSlot(Program& program) {
  BlinkStop(program);
  CopySlotAndBuffer(program, Direction::kFromBuffer);
  RedrawEditGrid(program);
  BlinkStart(program);
  Beep(program);
}

}  // namespace velkor
