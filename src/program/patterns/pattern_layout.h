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

namespace velkor {

inline constexpr int kLayoutSlotCount = 12;
inline constexpr int kMaxSlotHeight = 48;
inline constexpr int kMaxSlotWidthBytes = 6;
inline constexpr int kMaxColourPlanes = 4;

struct PatternLayout {
  int height = 32;           // rows, 1-48
  int width_bytes = 4;       // bytes of 8 dots, 1-6
  int colour_planes = 3;     // 3 (B, R, G; 8 colours) or 4 (with L; 16 colours)
  bool transparency = true;  // a T plane first (T0BRG, T1BRG)
  int t_polarity = 1;        // 1: T holds the mask; 0: its complement

  constexpr int WidthDots() const { return 8 * width_bytes; }
  constexpr int PlaneBytes() const { return height * width_bytes; }
  constexpr int PlaneCount() const { return colour_planes + (transparency ? 1 : 0); }
  constexpr int SlotBytes() const { return PlaneBytes() * PlaneCount(); }
  constexpr int FileBytes() const { return kLayoutSlotCount * SlotBytes(); }
  // Slot 1-12's first byte.
  constexpr int SlotOffset(int slot) const { return (slot - 1) * SlotBytes(); }
  // Position of colour plane 0-3 (B, R, G, L) in the slot's plane order; the
  // T plane, when there is one, is at position 0.
  constexpr int ColourPlanePosition(int colour_plane) const { return colour_plane + (transparency ? 1 : 0); }
  // Byte `byte` of row `row` of the plane at plane_position, from the slot's
  // first byte.
  constexpr int ByteOffset(int plane_position, int row, int byte) const {
    return plane_position * PlaneBytes() + row * width_bytes + byte;
  }
  // What a mask byte is XORed with on its way to and from the T plane.
  constexpr std::uint8_t MaskXor() const { return t_polarity == 0 ? 0xFF : 0x00; }
  // Colour numbers 0 .. Colours() - 1; the transparent pseudo-colour is
  // Colours() (8 or 16).
  constexpr int Colours() const { return 1 << colour_planes; }
  constexpr int TransparentIndex() const { return Colours(); }
};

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
