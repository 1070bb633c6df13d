// Packing and unpacking of one slot, and the dot view of it on the same two
// functions, so that every reader and writer shares the layout.
#include "patterns/pattern_layout.h"

#include <vector>

namespace velkor {

// Transparency puts the polarity in front and a fourth colour plane adds the L: four planes with
// t_polarity 0 give "T0BRGL", three without transparency "BRG".
std::string FormatName(const PatternLayout& layout) {
  std::string name = layout.transparency ? (layout.t_polarity == 0 ? "T0BRG" : "T1BRG") : "BRG";
  if (layout.colour_planes == 4) name += "L";
  return name;
}

// Dots whose mask bit is 1 are transparent. The mask is stored XORed with MaskXor(), and the
// colour bits under it are cleared: mask F0h over plane byte FFh stores 0Fh. Without transparency
// pictures.mask is not read and the plane bytes go through unchanged.
void PackSlot(const PatternLayout& layout, const SlotPictures& pictures, std::uint8_t* destination) {
  const std::uint8_t polarity = layout.MaskXor();
  for (int y = 0; y < layout.height; ++y) {
    for (int i = 0; i < layout.width_bytes; ++i) {
      std::uint8_t keep = 0xFF;
      if (layout.transparency) {
        const std::uint8_t m = pictures.mask[y * pictures.mask_stride + i];
        destination[layout.ByteOffset(0, y, i)] = m ^ polarity;
        keep = static_cast<std::uint8_t>(~m);
      }
      for (int p = 0; p < layout.colour_planes; ++p) {
        const std::uint8_t byte = pictures.planes[p][y * pictures.plane_stride + i];
        destination[layout.ByteOffset(layout.ColourPlanePosition(p), y, i)] = byte & keep;
      }
    }
  }
}

// XOR with the same value undoes PackSlot's polarity. Colour bytes are copied as they are, even
// under transparent dots. Without transparency pictures.mask is left unwritten, so a caller that
// reads it afterwards must clear it first.
void UnpackSlot(const PatternLayout& layout, const std::uint8_t* source, const SlotPicturesOut& pictures) {
  const std::uint8_t polarity = layout.MaskXor();
  for (int y = 0; y < layout.height; ++y) {
    for (int i = 0; i < layout.width_bytes; ++i) {
      if (layout.transparency) {
        pictures.mask[y * pictures.mask_stride + i] = source[layout.ByteOffset(0, y, i)] ^ polarity;
      }
      for (int p = 0; p < layout.colour_planes; ++p) {
        pictures.planes[p][y * pictures.plane_stride + i] =
            source[layout.ByteOffset(layout.ColourPlanePosition(p), y, i)];
      }
    }
  }
}

namespace {

// Plane and mask buffers of one slot, rows of width_bytes.
struct SlotBuffers {
  // Room for kMaxColourPlanes planes plus the mask, whatever the layout uses. The zero fill
  // matters: DotsOfSlot reads a mask that UnpackSlot may not write, and SlotOfDots only sets bits.
  explicit SlotBuffers(const PatternLayout& layout)
      : bytes(static_cast<std::size_t>(layout.PlaneBytes() * (kMaxColourPlanes + 1)), 0) {}
  std::uint8_t* Plane(const PatternLayout& layout, int p) { return bytes.data() + p * layout.PlaneBytes(); }
  std::uint8_t* Mask(const PatternLayout& layout) { return Plane(layout, kMaxColourPlanes); }
  std::vector<std::uint8_t> bytes;
};

}  // namespace

// dots needs WidthDots() * height elements; they are filled row by row with one colour index each.
void DotsOfSlot(const PatternLayout& layout, const std::uint8_t* source, std::span<std::uint8_t> dots) {
  SlotBuffers buffers(layout);
  SlotPicturesOut out;
  for (int p = 0; p < kMaxColourPlanes; ++p) out.planes[static_cast<std::size_t>(p)] = buffers.Plane(layout, p);
  out.plane_stride = layout.width_bytes;
  out.mask = buffers.Mask(layout);
  out.mask_stride = layout.width_bytes;
  UnpackSlot(layout, source, out);
  const int width = layout.WidthDots();
  for (int y = 0; y < layout.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int offset = y * layout.width_bytes + x / 8;
      // Bit 7 is the leftmost dot: x = 10 falls in byte 1 of the row, bit 20h.
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      int colour = layout.TransparentIndex();
      // The mask wins over the planes. For other dots plane p gives bit p of the index, so planes
      // 0 and 2 make 5.
      if (!(out.mask[offset] & bit)) {
        colour = 0;
        for (int p = 0; p < layout.colour_planes; ++p) {
          if (out.planes[static_cast<std::size_t>(p)][offset] & bit) colour |= 1 << p;
        }
      }
      const int index = y * width + x;
      dots[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(colour);
    }
  }
}

// A dot equal to TransparentIndex() gets its mask bit and the colour shown_as in the planes.
// PackSlot clears that colour again when the layout has transparency; otherwise it stays as the
// dot's colour.
void SlotOfDots(const PatternLayout& layout, std::span<const std::uint8_t> dots, int shown_as,
                std::uint8_t* destination) {
  SlotBuffers buffers(layout);
  const int width = layout.WidthDots();
  for (int y = 0; y < layout.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int offset = y * layout.width_bytes + x / 8;
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      const int index = y * width + x;
      int colour = dots[static_cast<std::size_t>(index)];
      if (colour == layout.TransparentIndex()) {
        buffers.Mask(layout)[offset] |= bit;
        colour = shown_as;
      }
      for (int p = 0; p < layout.colour_planes; ++p) {
        if ((colour >> p) & 1) buffers.Plane(layout, p)[offset] |= bit;
      }
    }
  }
  SlotPictures pictures;
  for (int p = 0; p < kMaxColourPlanes; ++p) pictures.planes[static_cast<std::size_t>(p)] = buffers.Plane(layout, p);
  pictures.plane_stride = layout.width_bytes;
  pictures.mask = buffers.Mask(layout);
  pictures.mask_stride = layout.width_bytes;
  PackSlot(layout, pictures, destination);
}

}  // namespace velkor
