// The layout of made pattern data, defined once: what make data writes, what
// read data, the test animation and the host's converters read.
//
// A file (or the store) is slots 1-12 one after another, each SlotBytes()
// long. A slot is its planes one after another: T first in the T formats,
// then B, R, G and, with 16 colours, L. A plane is `height` rows of
// `width_bytes` bytes, top row first; in each byte bit 7 is the leftmost of
// its 8 dots. A colour plane holds bit p of each dot's colour number (B bit
// 0, R bit 1, G bit 2, L bit 3). The T plane holds the transparency mask
// (1 = transparent) in T1 formats and its complement in T0 formats; in T
// formats a transparent dot has 0 in every colour plane.
//
// Nothing here knows the editor: pictures come with explicit row strides, so
// the program packs from the graphics planes and a host packs from its own
// buffers through the same functions.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/slot_layout.h"

namespace velkor {

// "BRG", "T0BRG", "T1BRG" (with "L" after them for 16 colours).
std::string FormatName(const PatternLayout& layout);

// A slot's pictures as packing reads them: the colour planes (B, R, G, L) and
// the one-bit mask (1 = transparent), each with the byte distance between
// two rows. Byte 0 of each is the slot's top-left byte.
struct SlotPictures {
  std::array<const std::uint8_t*, kMaxColourPlanes> planes{};
  int plane_stride = 0;
  const std::uint8_t* mask = nullptr;
  int mask_stride = 0;
};
struct SlotPicturesOut {
  std::array<std::uint8_t*, kMaxColourPlanes> planes{};
  int plane_stride = 0;
  std::uint8_t* mask = nullptr;
  int mask_stride = 0;
};

// Writes SlotBytes() bytes of one slot's data at destination. Without a T
// plane the mask is not read.
void PackSlot(const PatternLayout& layout, const SlotPictures& pictures, std::uint8_t* destination);
// Writes one slot's data back into pictures: the pattern area of each colour
// plane and, with a T plane, of the mask; nothing outside it. Without a T
// plane the mask is neither read nor written.
void UnpackSlot(const PatternLayout& layout, const std::uint8_t* source, const SlotPicturesOut& pictures);

// A slot as dots, row by row (WidthDots() x height): colour numbers, and
// TransparentIndex() for a transparent dot.
//
// The dots of one slot's data. Without a T plane there are no transparent
// dots.
void DotsOfSlot(const PatternLayout& layout, const std::uint8_t* source, std::span<std::uint8_t> dots);
// One slot's data from dots, as the editor makes it after painting them.
// Every dot is a colour number or the transparent index.
// Without a T plane a transparent dot is stored as shown_as, the colour the
// editor displays transparent dots in.
void SlotOfDots(const PatternLayout& layout, std::span<const std::uint8_t> dots, int shown_as,
                std::uint8_t* destination);

}  // namespace velkor
