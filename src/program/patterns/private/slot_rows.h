// Row access to a slot's SlotMask and SlotPreview, for the block commands and
// push / pop.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/program.h"

namespace velkor {

// Row y of the slot's 48 x 6-byte SlotMask.
inline std::uint8_t* SlotMaskRow(Program& program, int slot, int y) {
  return program.patterns.SlotMask.data() + MaskBase(slot) + kSlotMaskRowBytes * y;
}
// Line y of the slot's preview in graphics plane p, from its first byte column.
inline std::uint8_t* SlotPreviewRow(Program& program, int slot, int p, int y) {
  return program.machine.GraphicsPlane(p) + PreviewBase(slot) + pc98::kBytesPerLine * y;
}
// Section 0 of a buffered block is the mask, sections 1 .. planes the colour
// planes B, R, G (then L).
inline std::uint8_t* SectionRow(Program& program, int slot, int section, int y) {
  return section == 0 ? SlotMaskRow(program, slot, y) : SlotPreviewRow(program, slot, section - 1, y);
}
inline int BlockSectionCount(const EditorState& state) { return 1 + ColourPlaneCount(state); }

}  // namespace velkor
