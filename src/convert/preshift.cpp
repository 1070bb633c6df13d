/*
 * Shifts slots into copies one byte wider. PreshiftedData sizes the output once and steps through
 * it copy by copy, PreshiftSlot chooses the fill for each plane, and ShiftRow moves a single row.
 */
#include "convert/preshift.h"

namespace host {

using velkor::PatternLayout;

PatternLayout PreshiftLayout(const PatternLayout& layout) {
  PatternLayout wide = layout;
  wide.width_bytes = layout.width_bytes + 1;
  return wide;
}

void ShiftRow(const std::uint8_t* row, int width_bytes, int shift, std::uint8_t fill, std::uint8_t* out) {
  unsigned previous = fill;
  for (int i = 0; i <= width_bytes; ++i) {
    const unsigned current = i < width_bytes ? row[i] : fill;
    // Joins two neighbouring bytes and keeps the low eight bits after the shift. Row 81h with fill
    // 00h and shift 1 gives 0081h >> 1 = 40h, then 8100h >> 1, cut to 80h.
    out[i] = static_cast<std::uint8_t>(((previous << 8) | current) >> shift);
    previous = current;
  }
}

void PreshiftSlot(const PatternLayout& layout, const std::uint8_t* slot, int shift, std::uint8_t* out) {
  const PatternLayout wide = PreshiftLayout(layout);
  for (int position = 0; position < layout.PlaneCount(); ++position) {
    // Outside the slot the T plane says transparent, as its polarity stores it.
    const bool mask_plane = layout.transparency && position == 0;
    const std::uint8_t fill = mask_plane ? static_cast<std::uint8_t>(0xFF ^ layout.MaskXor()) : 0x00;
    for (int y = 0; y < layout.height; ++y) {
      ShiftRow(slot + layout.ByteOffset(position, y, 0), layout.width_bytes, shift, fill,
               out + wide.ByteOffset(position, y, 0));
    }
  }
}

std::string PreshiftedData(const PatternLayout& layout, std::span<const std::uint8_t> data,
                           std::span<const int> slots) {
  const std::size_t copy = static_cast<std::size_t>(PreshiftLayout(layout).SlotBytes());
  std::string out(slots.size() * kShiftCount * copy, '\0');
  auto* at = reinterpret_cast<std::uint8_t*>(out.data());
  for (const int slot : slots) {
    // The copies follow each other without gaps, shift fastest, which is the order that WalkBytes
    // and the offsets in Constants count on.
    for (int shift = 0; shift < kShiftCount; ++shift, at += copy) {
      PreshiftSlot(layout, data.data() + layout.SlotOffset(slot), shift, at);
    }
  }
  return out;
}

}  // namespace host
