// The one definition of a slot's size and of the pattern file: twelve
// slots of up to 48 rows of 6 bytes, each made of its planes (a T plane and
// 3 or 4 colour planes), one after another. Everything that sizes a slot, a
// mask or the store reads it from here.
#pragma once

#include <cstdint>

namespace velkor {

inline constexpr int kSlotCount = 12;
inline constexpr int kMaxSlotHeight = 48;
inline constexpr int kMaxSlotWidthBytes = 6;
inline constexpr int kMaxColourPlanes = 4;
// A slot's transparency mask: a bit a dot, rows of the widest slot.
inline constexpr int kSlotMaskRowBytes = kMaxSlotWidthBytes;
inline constexpr int kSlotMaskBytes = kMaxSlotHeight * kSlotMaskRowBytes;
// The made data of twelve slots at the largest size, with a T plane and 16
// colours: the longest pattern file.
inline constexpr int kPatternStoreBytes = kSlotCount * kMaxSlotHeight * kMaxSlotWidthBytes * (kMaxColourPlanes + 1);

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
  constexpr int FileBytes() const { return kSlotCount * SlotBytes(); }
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

}  // namespace velkor
