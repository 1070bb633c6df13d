// Composition of the picture: the graphics planes through the palette, then
// the text layer over them. The text layer has no background: a cell's pixel
// takes the attribute colour where its processed glyph bit is 1 and shows
// the graphics elsewhere.
#include "run/renderer.h"

#include <algorithm>
#include <array>

#include "run/font.h"

namespace host {

namespace {

// A 3-bit GRB code (bit 2 green, 1 red, 0 blue) at full intensity.
constexpr std::uint32_t GrbColour(unsigned grb) {
  return ((grb & 2) ? 0xFF0000u : 0u) | ((grb & 4) ? 0x00FF00u : 0u) | ((grb & 1) ? 0x0000FFu : 0u);
}

// Each bit of a plane byte moved to the low bit of its pixel's nibble:
// nibble x (bits 4x..4x+3) is pixel x of the byte, pixel 0 the leftmost.
constexpr std::array<std::uint32_t, 256> MakeSpread() {
  std::array<std::uint32_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned x = 0; x < 8; ++x) {
      if (b & (0x80u >> x)) table[b] |= 1u << (4 * x);
    }
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kSpread = MakeSpread();

using ColourTable = std::array<std::uint32_t, 16>;

// The colour of each plane index: in 8-colour mode the digital palette (the
// intensity plane is not shown), in 16-colour mode the analog levels.
ColourTable PaletteColours(const pc98::Graphics& graphics) {
  ColourTable colours{};
  for (int i = 0; i < 16; ++i) {
    if (graphics.analog_mode()) {
      const auto entry = graphics.analog_entry(i);
      colours[i] = (std::uint32_t{entry.red} * 17u) << 16 | (std::uint32_t{entry.green} * 17u) << 8 |
                   std::uint32_t{entry.blue} * 17u;
    } else {
      colours[i] = GrbColour(graphics.digital_entry(i & 7));
    }
  }
  return colours;
}

// Pixel rows [top, bottom) of the graphics; `out` is the whole picture.
void RenderGraphics(const pc98::Graphics& graphics, int top, int bottom, std::uint32_t* picture) {
  std::uint32_t* out = picture + top * kPictureWidth;
  if (!graphics.display_on()) {
    std::fill(out, picture + bottom * kPictureWidth, 0u);
    return;
  }
  const ColourTable colours = PaletteColours(graphics);
  const std::uint8_t* blue = graphics.plane(pc98::kBlue);
  const std::uint8_t* red = graphics.plane(pc98::kRed);
  const std::uint8_t* green = graphics.plane(pc98::kGreen);
  const std::uint8_t* intensity = graphics.plane(pc98::kIntensity);
  const bool analog = graphics.analog_mode();
  constexpr int kRowBytes = kPictureWidth / 8;
  for (int offset = top * kRowBytes; offset < bottom * kRowBytes; ++offset, out += 8) {
    std::uint32_t nibbles = kSpread[blue[offset]] | kSpread[red[offset]] << 1 | kSpread[green[offset]] << 2;
    if (analog) nibbles |= kSpread[intensity[offset]] << 3;
    for (int x = 0; x < 8; ++x) out[x] = colours[(nibbles >> (4 * x)) & 15];
  }
}

using pc98::kBlinkCycleFrames;
using pc98::kBlinkShownFrames;
using pc98::kCursorPhaseFrames;

constexpr std::uint8_t kVerticalLineBits = 0x80 >> 4;

using CellRows = std::array<std::uint8_t, 16>;

// The 8 glyph columns a cell shows: a single-byte glyph or one half of a
// full-width glyph (a full-width character thus appears once over its two
// cells).
CellRows GlyphRows(const pc98::TextCell& cell) {
  CellRows rows{};
  if (cell.part == pc98::CellPart::kSingle) {
    const std::uint8_t* glyph = HalfWidthGlyph(static_cast<std::uint8_t>(cell.code));
    for (int r = 0; r < 16; ++r) rows[r] = glyph[r];
    return rows;
  }
  const std::uint16_t* glyph = FullWidthGlyph(cell.code);
  if (glyph == nullptr) return rows;
  const int shift = cell.part == pc98::CellPart::kLeftHalf ? 8 : 0;
  for (int r = 0; r < 16; ++r) rows[r] = static_cast<std::uint8_t>(glyph[r] >> shift);
  return rows;
}

// The processed pixels of a cell: secret and the blink's hidden phase take
// the character with its underline and vertical line away; reverse (and the
// cursor) then invert the whole cell, so a hidden reversed cell is a solid
// block.
CellRows CellPixels(const pc98::TextCell& cell, std::uint64_t frame, bool cursor_here) {
  const std::uint8_t attribute = cell.attribute;
  const bool hidden = (attribute & pc98::kAttributeShown) == 0 ||
                      ((attribute & pc98::kAttributeBlink) != 0 && frame % kBlinkCycleFrames >= kBlinkShownFrames);
  CellRows rows{};
  if (!hidden) {
    rows = GlyphRows(cell);
    if (attribute & pc98::kAttributeUnderline) rows[15] = 0xFF;
    if (attribute & pc98::kAttributeVerticalLine) {
      for (auto& row : rows) row |= kVerticalLineBits;
    }
  }
  const bool invert = ((attribute & pc98::kAttributeReverse) != 0) != cursor_here;
  if (invert) {
    for (auto& row : rows) row = static_cast<std::uint8_t>(~row);
  }
  return rows;
}

// Whether the cursor block covers a cell: the cursor's cell, and both halves
// of a full-width character under it.
bool CursorCovers(const pc98::TextScreen& screen, int row, int column) {
  const int cursor_row = screen.cursor_row();
  const int cursor_column = screen.cursor_column();
  if (row != cursor_row || cursor_column < 0 || cursor_column >= pc98::TextScreen::kColumns) return false;
  if (column == cursor_column) return true;
  const pc98::CellPart part = screen.Cell(row, cursor_column).part;
  if (column == cursor_column + 1) return part == pc98::CellPart::kLeftHalf;
  if (column == cursor_column - 1) return part == pc98::CellPart::kRightHalf;
  return false;
}

// Text rows [first_row, end_row).
void RenderText(const pc98::TextScreen& screen, std::uint64_t frame, int first_row, int end_row,
                std::uint32_t* picture) {
  const bool cursor_on = screen.cursor_visible() && (frame / kCursorPhaseFrames) % 2 == 0;
  for (int row = first_row; row < end_row; ++row) {
    const bool cursor_row = cursor_on && row == screen.cursor_row();
    for (int column = 0; column < pc98::TextScreen::kColumns; ++column) {
      const pc98::TextCell& cell = screen.Cell(row, column);
      const bool cursor_here = cursor_row && CursorCovers(screen, row, column);
      const CellRows rows = CellPixels(cell, frame, cursor_here);
      const std::uint32_t colour = GrbColour(cell.attribute >> 5);
      std::uint32_t* out = picture + (row * 16) * kPictureWidth + column * 8;
      for (int r = 0; r < 16; ++r, out += kPictureWidth) {
        const unsigned bits = rows[r];
        if (bits == 0) continue;
        for (int x = 0; x < 8; ++x) {
          if (bits & (0x80u >> x)) out[x] = colour;
        }
      }
    }
  }
}

}  // namespace

void RenderScreen(const pc98::Machine& machine, std::uint64_t frame, Picture& picture) {
  RenderTextRows(machine, frame, 0, kTextRows, picture);
}

void RenderTextRows(const pc98::Machine& machine, std::uint64_t frame, int first_row, int end_row, Picture& picture) {
  if (picture.size() != static_cast<std::size_t>(kPictureWidth) * kPictureHeight) {
    picture.assign(kPictureWidth * kPictureHeight, 0);
  }
  RenderGraphics(machine.graphics(), first_row * kTextRowHeight, end_row * kTextRowHeight, picture.data());
  RenderText(machine.text_screen(), frame, first_row, end_row, picture.data());
}

}  // namespace host
