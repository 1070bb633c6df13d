// Packing and unpacking of one slot, and the dot view of it on the same two
// functions, so that every reader and writer shares the layout.
#include "patterns/pattern_layout.h"

namespace velkor {

std::string FormatName(const PatternLayout& layout) {
  std::string name = layout.transparency ? (layout.t_polarity == 0 ? "T0BRG" : "T1BRG") : "BRG";
  if (layout.colour_planes == 4) name += "L";
  return name;
}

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

// The colour planes and the mask of one slot, rows of width_bytes.
struct SlotBuffers {
  std::array<std::array<std::uint8_t, kMaxSlotHeight * kMaxSlotWidthBytes>, kMaxColourPlanes> planes{};
  std::array<std::uint8_t, kMaxSlotHeight * kMaxSlotWidthBytes> mask{};

  SlotPictures In(const PatternLayout& layout) const {
    SlotPictures pictures;
    for (std::size_t p = 0; p < planes.size(); ++p) pictures.planes[p] = planes[p].data();
    pictures.plane_stride = layout.width_bytes;
    pictures.mask = mask.data();
    pictures.mask_stride = layout.width_bytes;
    return pictures;
  }
  SlotPicturesOut Out(const PatternLayout& layout) {
    SlotPicturesOut pictures;
    for (std::size_t p = 0; p < planes.size(); ++p) pictures.planes[p] = planes[p].data();
    pictures.plane_stride = layout.width_bytes;
    pictures.mask = mask.data();
    pictures.mask_stride = layout.width_bytes;
    return pictures;
  }
};

}  // namespace

namespace {

// Eight dots are handled as one 64-bit word, dot k in byte k (memory order,
// little-endian), so a plane byte spreads to or gathers from the low bits of
// the eight bytes.
constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;

// kSpread[b]: byte k is bit (7 - k) of b.
constexpr std::array<std::uint64_t, 256> MakeSpread() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned k = 0; k < 8; ++k) table[b] |= static_cast<std::uint64_t>((b >> (7 - k)) & 1u) << (8 * k);
  }
  return table;
}
constexpr std::array<std::uint64_t, 256> kSpread = MakeSpread();

// Bit `bit` of each of the eight bytes, byte 0's in bit 7. The multiplier
// moves byte k's bit to bit 63 - k without two bits meeting.
constexpr std::uint8_t Gather(std::uint64_t dots, int bit) {
  return static_cast<std::uint8_t>((((dots >> bit) & kLowBits) * 0x8040201008040201ULL) >> 56);
}

std::uint64_t LoadDots(const std::uint8_t* dots) {
  std::uint64_t word = 0;
  for (int k = 7; k >= 0; --k) word = (word << 8) | dots[k];
  return word;
}

void StoreDots(std::uint64_t word, std::uint8_t* dots) {
  for (int k = 0; k < 8; ++k, word >>= 8) dots[k] = static_cast<std::uint8_t>(word);
}

}  // namespace

void DotsOfSlot(const PatternLayout& layout, const std::uint8_t* source, std::span<std::uint8_t> dots) {
  SlotBuffers buffers;
  UnpackSlot(layout, source, buffers.Out(layout));
  const std::uint64_t transparent = kLowBits * static_cast<std::uint64_t>(layout.TransparentIndex());
  std::uint8_t* out = dots.data();
  for (std::size_t at = 0; at < static_cast<std::size_t>(layout.PlaneBytes()); ++at, out += 8) {
    std::uint64_t word = 0;
    for (int p = 0; p < layout.colour_planes; ++p)
      word |= kSpread[buffers.planes[static_cast<std::size_t>(p)][at]] << p;
    if (layout.transparency) {
      const std::uint64_t clear = kSpread[buffers.mask[at]] * 0xFF;
      word = (word & ~clear) | (transparent & clear);
    }
    StoreDots(word, out);
  }
}

// Valid dots are below the transparent index, a power of two, so the bit of
// that power marks the transparent ones.
void SlotOfDots(const PatternLayout& layout, std::span<const std::uint8_t> dots, int shown_as,
                std::uint8_t* destination) {
  SlotBuffers buffers;
  const int clear_bit = layout.colour_planes;
  const std::uint64_t shown = kLowBits * static_cast<std::uint64_t>(shown_as);
  const std::uint8_t* in = dots.data();
  for (std::size_t at = 0; at < static_cast<std::size_t>(layout.PlaneBytes()); ++at, in += 8) {
    std::uint64_t word = LoadDots(in);
    const std::uint64_t clear = ((word >> clear_bit) & kLowBits) * 0xFF;
    word = (word & ~clear) | (shown & clear);
    buffers.mask[at] = Gather(clear, 0);
    for (int p = 0; p < layout.colour_planes; ++p) buffers.planes[static_cast<std::size_t>(p)][at] = Gather(word, p);
  }
  PackSlot(layout, buffers.In(layout), destination);
}

}  // namespace velkor
