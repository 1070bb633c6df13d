/*
 * Merges slots into bit planes and converts between those planes and pictures of one byte a dot.
 * DrawSlot has the slot shifted to the dot position within a byte, then combines it with the
 * screen a byte at a time. SetScreenDots clears what was there, so a background has to be set
 * before slots are drawn on it. It and ScreenImage share one bit order, the leftmost dot in bit 7.
 */
#include "convert/composite.h"

#include "convert/preshift.h"

namespace host {

using velkor::PatternLayout;

namespace {

constexpr int kCheckerDots = 16;

// Rounds down where plain division would round towards zero: -3 gives -1, and so does -8.
int FloorDiv8(int value) { return value >= 0 ? value / 8 : -((-value + 7) / 8); }

}  // namespace

void DrawSlot(const PatternLayout& layout, const std::uint8_t* slot, int x, int y, ScreenPlanes& screen) {
  const PatternLayout wide = PreshiftLayout(layout);
  // Room for the largest slot: four colour planes and a mask plane, each row one byte wider to
  // take the dots shifted out on the right.
  std::array<std::uint8_t, velkor::kMaxColourPlanes*(velkor::kMaxSlotWidthBytes + 1) * velkor::kMaxSlotHeight +
                               (velkor::kMaxSlotWidthBytes + 1) * velkor::kMaxSlotHeight>
      copy{};
  // Stays within 0-7 left of the screen too: x = -3 gives column -1 and shift 5.
  const int shift = x - 8 * FloorDiv8(x);
  PreshiftSlot(layout, slot, shift, copy.data());
  // Without a T plane the box itself decides which dots are kept.
  std::array<std::uint8_t, velkor::kMaxSlotWidthBytes + 1> box{};
  const std::array<std::uint8_t, velkor::kMaxSlotWidthBytes> opaque{};
  ShiftRow(opaque.data(), layout.width_bytes, shift, 0xFF, box.data());
  const int first_column = FloorDiv8(x);
  for (int row = 0; row < layout.height; ++row) {
    const int line = y + row;
    if (line < 0 || line >= pc98::kScreenHeight) continue;
    for (int i = 0; i < wide.width_bytes; ++i) {
      const int column = first_column + i;
      // Tested for each byte, since column 80 would otherwise land at the start of the next line.
      if (column < 0 || column >= pc98::kBytesPerLine) continue;
      // The mask is the plane at position 0. The XOR brings both polarities to one meaning: a 1
      // bit keeps the screen's dot.
      const std::uint8_t keep = layout.transparency ? copy[wide.ByteOffset(0, row, i)] ^ layout.MaskXor() : box[i];
      const std::size_t at = static_cast<std::size_t>(line * pc98::kBytesPerLine + column);
      for (int p = 0; p < layout.colour_planes; ++p) {
        const std::uint8_t dots = copy[wide.ByteOffset(wide.ColourPlanePosition(p), row, i)];
        std::uint8_t& byte = screen.planes[static_cast<std::size_t>(p)][at];
        // With keep F0h, a screen byte AAh and dots 55h give A0h | 05h = A5h.
        byte = static_cast<std::uint8_t>((byte & keep) | (dots & ~keep));
      }
    }
  }
}

void SetScreenDots(const std::vector<std::uint8_t>& dots, ScreenPlanes& screen) {
  // The loop below only sets bits, so old dots must go first; dots missing from a short list stay
  // colour 0.
  for (auto& plane : screen.planes) plane.fill(0);
  for (std::size_t i = 0; i < dots.size() && i < static_cast<std::size_t>(pc98::kScreenWidth * pc98::kScreenHeight);
       ++i) {
    const auto bit = static_cast<std::uint8_t>(0x80 >> (i % 8));
    for (std::size_t p = 0; p < screen.planes.size(); ++p) {
      // Bit p of the colour number goes to plane p: colour 5 sets planes 0 and 2.
      if ((dots[i] >> p) & 1) screen.planes[p][i / 8] |= bit;
    }
  }
}

IndexedImage ScreenImage(const ScreenPlanes& screen, int colour_planes) {
  IndexedImage image;
  image.width = pc98::kScreenWidth;
  image.height = pc98::kScreenHeight;
  image.index.assign(static_cast<std::size_t>(image.width * image.height), 0);
  for (std::size_t i = 0; i < image.index.size(); ++i) {
    const int bit = 7 - static_cast<int>(i % 8);
    int colour = 0;
    for (int p = 0; p < colour_planes; ++p)
      colour |= ((screen.planes[static_cast<std::size_t>(p)][i / 8] >> bit) & 1) << p;
    image.index[i] = static_cast<std::uint8_t>(colour);
  }
  return image;
}

std::vector<std::uint8_t> CheckerDots(int colour_planes) {
  const std::uint8_t other = colour_planes == velkor::kMaxColourPlanes ? 8 : 1;
  std::vector<std::uint8_t> dots(static_cast<std::size_t>(pc98::kScreenWidth * pc98::kScreenHeight));
  for (int y = 0; y < pc98::kScreenHeight; ++y) {
    for (int x = 0; x < pc98::kScreenWidth; ++x) {
      // Squares alternate both ways: (16, 0) sums to 1 and takes the other colour, (16, 16) sums
      // to 2 and takes colour 0.
      const bool odd = ((x / kCheckerDots) + (y / kCheckerDots)) % 2 == 1;
      dots[static_cast<std::size_t>(y * pc98::kScreenWidth + x)] = odd ? other : 0;
    }
  }
  return dots;
}

}  // namespace host
