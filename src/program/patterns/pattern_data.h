// Make data and read data: the slots' pictures and masks to the plane-by-
// plane bytes of the pattern store and back, in the layout of
// pattern_layout.h for the editor's current size and format.
#pragma once

#include <array>
#include <cstdint>

#include "core/geometry.h"
#include "core/program.h"
#include "patterns/pattern_layout.h"

namespace velkor {

constexpr bool HasTransparencyPlane(const EditorState& state) { return LayoutOf(state).transparency; }
constexpr int DataPlaneBytes(const EditorState& state) { return LayoutOf(state).PlaneBytes(); }

// Position of a plane in the slot's plane order: the T plane is always first
// when there is one; colour plane 0-3 (B, R, G, L) follows it.
inline constexpr int kTPlanePosition = 0;
constexpr int ColourPlanePosition(const EditorState& state, int colour_plane) {
  return LayoutOf(state).ColourPlanePosition(colour_plane);
}

// Offset of byte `byte` (0 .. SlotWidthBytes - 1) of row `row` of the plane at
// `plane_position`, counted from the slot's first byte.
constexpr int SlotByteOffset(const EditorState& state, int plane_position, int row, int byte) {
  return LayoutOf(state).ByteOffset(plane_position, row, byte);
}
// The same, counted from the start of the PatternStore, for slot 1-12.
constexpr int StoreOffset(const EditorState& state, int slot, int plane_position, int row, int byte) {
  return LayoutOf(state).SlotOffset(slot) + SlotByteOffset(state, plane_position, row, byte);
}

// The four planes' bytes (B, R, G, L) that packing reads the previews from.
using PlaneBytes = std::array<const std::uint8_t*, 4>;
// Packs slot n's preview (from `planes`) and SlotMask into SlotDataSize bytes
// at destination, in the current size and format; changes nothing else.
void PackSlotData(const Program& program, const PlaneBytes& planes, int slot, std::uint8_t* destination);
// PackSlotData of the machine's planes into the slot's place in the store.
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
