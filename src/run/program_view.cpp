#include "run/program_view.h"

#include <algorithm>
#include <utility>

#include "core/frame_tick.h"
#include "core/geometry.h"
#include "machine/ports.h"

namespace host {

ProgramScreen ProgramView::Screen() const {
  // The vertical sync is unmasked only while the editor's frame tick is on it.
  if ((machine_.pic_mask() & pc98::kVsyncIrqBit) != 0) return ProgramScreen::kMenu;
  // Every tool stops the blink before it asks; every editor command starts
  // it again before the next key.
  return program_.tick.BlinkEnabled != 0 ? ProgramScreen::kEditor : ProgramScreen::kTool;
}

bool ProgramView::RestsAtKeyWait() const { return machine_.RestsAtKeyWait() && Screen() == ProgramScreen::kEditor; }

std::optional<int> ProgramView::FramesUntilPictureChange() const {
  if (!machine_.FrameHandlerRuns()) return std::nullopt;
  return velkor::TicksUntilScreenChange(program_);
}

bool CursorShown(const velkor::Program& program) { return program.tick.CursorShown != 0; }

PlaneCopy PlanesWithoutCursor(const velkor::Program& program) {
  PlaneCopy planes(static_cast<std::size_t>(pc98::kPlaneCount * pc98::kPlaneBytes));
  std::uint8_t* pointers[pc98::kPlaneCount];
  for (int p = 0; p < pc98::kPlaneCount; ++p) {
    pointers[p] = planes.data() + p * pc98::kPlaneBytes;
    std::copy_n(std::as_const(program.machine).GraphicsPlane(p), pc98::kPlaneBytes, pointers[p]);
  }
  TakeCursorOff(program, pointers, false);
  return planes;
}

void TakeCursorOff(const velkor::Program& program, std::uint8_t* const planes[pc98::kPlaneCount], bool with_frame) {
  if (!CursorShown(program)) return;
  // The inverse of the blink's toggle (frame_tick.cpp): an exclusive or.
  const velkor::EditorState& state = program.editor;
  const auto dot = velkor::PreviewPixel(state.CurrentSlot, state.CursorX, state.CursorY);
  const int frame_top = velkor::GridCellOffset(state.CursorX, state.CursorY) - pc98::kBytesPerLine;
  for (int p = 0; p < velkor::ColourPlaneCount(state); ++p) {
    std::uint8_t* plane = planes[p];
    plane[dot.offset] ^= dot.bit;
    if (!with_frame) continue;
    plane[frame_top] ^= 0xFF;
    for (int line = 1; line <= 7; ++line) plane[frame_top + line * pc98::kBytesPerLine] ^= 0x81;
    plane[frame_top + 8 * pc98::kBytesPerLine] ^= 0xFF;
  }
}

}  // namespace host
