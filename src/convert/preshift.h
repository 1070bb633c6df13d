// Pre-shifted copies of slots: for a W x H slot, eight copies laid out as
// slots of (W + 8) x H, copy s holding the slot's dots s dots to the right
// and the rest of each row transparent (T formats) or colour 0 (BRG), so
// that a game draws the slot at any dot position without shifting.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "patterns/pattern_layout.h"

namespace host {

inline constexpr int kShiftCount = 8;

// The layout of one copy: a byte wider.
velkor::PatternLayout PreshiftLayout(const velkor::PatternLayout& layout);

// One row of `width_bytes` bytes moved `shift` dots (0-7) to the right into
// width_bytes + 1 bytes, the dots it leaves and the ones after it taken from
// `fill` (0x00 or 0xFF).
void ShiftRow(const std::uint8_t* row, int width_bytes, int shift, std::uint8_t fill, std::uint8_t* out);

// Copy `shift` of one slot's data (layout.SlotBytes() bytes) into
// PreshiftLayout(layout).SlotBytes() bytes at out.
void PreshiftSlot(const velkor::PatternLayout& layout, const std::uint8_t* slot, int shift, std::uint8_t* out);

// The copies of the slots (1-12) of data, slot by slot, shifts 0 to 7.
std::string PreshiftedData(const velkor::PatternLayout& layout, std::span<const std::uint8_t> data,
                           std::span<const int> slots);

}  // namespace host
