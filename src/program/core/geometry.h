// Screen geometry of the editor and the address functions through which
// every part finds a grid cell, a preview pixel, a mask bit or a slot's made
// data. Offsets are byte offsets within a plane (or within the mask area).
#pragma once

#include <cstdint>

#include "core/editor_state.h"
#include "core/slot_layout.h"

namespace velkor {

// "1" to "9", "A", "B", "C" for slots 1 to 12.
constexpr char SlotLabel(int slot) { return "123456789ABCD"[slot - 1]; }

constexpr int PreviewTopLine(int slot) { return 36 + 95 * ((slot - 1) / 4); }
constexpr int PreviewByteColumn(int slot) { return 52 + 7 * ((slot - 1) % 4); }
constexpr int PreviewBase(int slot) { return PreviewTopLine(slot) * 80 + PreviewByteColumn(slot); }

// A byte offset and a one-bit mask.
struct BitAddress {
  int offset;
  std::uint8_t bit;
};

constexpr BitAddress PreviewPixel(int slot, int x, int y) {
  return {PreviewBase(slot) + 80 * y + x / 8, static_cast<std::uint8_t>(0x80 >> (x % 8))};
}
constexpr int MaskBase(int slot) { return (slot - 1) * kSlotMaskBytes; }
constexpr BitAddress MaskPixel(int slot, int x, int y) {
  return {MaskBase(slot) + kSlotMaskRowBytes * y + x / 8, static_cast<std::uint8_t>(0x80 >> (x % 8))};
}
// The first colour line of the grid cell of pattern dot (x, y).
constexpr int GridCellOffset(int x, int y) { return (8 * y + 8) * 80 + x + 1; }

// Planes per slot in the made data and in every plane loop.
constexpr int ColourPlaneCount(const EditorState& state) { return state.ColourMode == kColourMode16 ? 4 : 3; }
constexpr int SlotWidthDots(const EditorState& state) { return 8 * state.SlotWidthBytes; }

// The layout the editor's settings give.
constexpr PatternLayout LayoutOf(const EditorState& state) {
  PatternLayout layout;
  layout.height = state.SlotHeight;
  layout.width_bytes = state.SlotWidthBytes;
  layout.colour_planes = ColourPlaneCount(state);
  layout.transparency = state.DataPlaneCount == 4;
  layout.t_polarity = state.TPlanePolarity;
  return layout;
}

constexpr std::uint16_t SlotDataSize(const EditorState& state) {
  return static_cast<std::uint16_t>(LayoutOf(state).SlotBytes());
}
constexpr std::uint16_t SlotDataOffset(const EditorState& state, int slot) {
  return static_cast<std::uint16_t>((slot - 1) * SlotDataSize(state));
}

}  // namespace velkor
