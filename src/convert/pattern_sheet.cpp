/*
 * Converts between packed slot data and a sheet image, in which slots sit in a grid filled left to
 * right, then down. SlotSheet unpacks slots into colour numbers and PatternSheetPng encodes the
 * result as a PNG. The way back is SlotsOfSheet: it checks the sheet's shape, turns each dot into
 * a colour number through SheetColours, then cuts the grid into slots. Errors travel as text, and
 * an empty string means success.
 */
#include "convert/pattern_sheet.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace host {
namespace {

using velkor::PatternLayout;

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string DotText(int x, int y) { return "dot (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The colour number of an RGBA dot, the transparent index, or -1.
int ColourOfRgba(const std::array<std::uint8_t, 4>& rgba, std::span<const PaletteColour> colours, bool nearest,
                 int transparent) {
  // Alpha is cut at the halfway point: 127 is transparent, 128 is opaque and its colour must be
  // matched.
  if (rgba[3] < 128) return transparent;
  int best = -1;
  long best_distance = 0;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const long red = rgba[0] - colours[i].red;
    const long green = rgba[1] - colours[i].green;
    const long blue = rgba[2] - colours[i].blue;
    const long distance = red * red + green * green + blue * blue;
    // An exact match ends the search whether or not nearest is set, and the first of two equal
    // colours wins.
    if (distance == 0) return static_cast<int>(i);
    // The strict comparison keeps the lower number on a tie. For (250, 10, 0), red (255, 0, 0) is
    // at 25 + 100 = 125 and black at 62600, so red is taken. Without nearest, best stays -1.
    if (nearest && (best < 0 || distance < best_distance)) {
      best = static_cast<int>(i);
      best_distance = distance;
    }
  }
  return best;
}

// The colour number of each of the 256 indices of an indexed sheet (-1:
// none, -2: beyond the palette). By colour, each entry is read as an RGBA
// dot is; an entry that already has the colour of its own number keeps it,
// so that palettes with a colour twice read back as written.
std::array<int, 256> IndexColours(const DecodedPng& sheet, std::span<const PaletteColour> colours,
                                  const SheetReading& reading, int transparent) {
  std::array<int, 256> numbers{};
  // Entries the loop does not reach keep -2, which lets IndexError tell a missing palette entry
  // from a colour without a match.
  numbers.fill(-2);
  for (std::size_t entry = 0; entry < sheet.palette.size() && entry < numbers.size(); ++entry) {
    const int index = static_cast<int>(entry);
    const std::uint8_t alpha = sheet.palette_alpha[entry];
    if (reading.by_index) {
      // With a transparent index of 8, index 3 stays 3, 8 stays 8 and 12 becomes -1. Here only an
      // alpha of exactly 0 makes an entry transparent, unlike the halfway cut used when matching
      // by colour.
      numbers[entry] = (alpha == 0 || index == transparent) ? transparent : index < transparent ? index : -1;
      continue;
    }
    const PaletteColour& colour = sheet.palette[entry];
    // If colours 0 and 7 are both black, a search would turn entry 7 into 0; this test keeps it at
    // 7.
    if (alpha >= 128 && entry < colours.size() && colours[entry] == colour) {
      numbers[entry] = index;
      continue;
    }
    numbers[entry] =
        ColourOfRgba({colour.red, colour.green, colour.blue, alpha}, colours, reading.nearest, transparent);
  }
  return numbers;
}

std::string ColourHex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Exactly enough for "#", six digits and the terminator.
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", red, green, blue);
  return hex;
}

std::string IndexError(const PatternLayout& layout, const DecodedPng& sheet, const SheetReading& reading, int x, int y,
                       std::uint8_t index, int number) {
  const std::string dot = DotText(x, y) + " has index " + std::to_string(index);
  // This case must come first: the index lies past the end of the palette, which is read further
  // down.
  if (number == -2) return dot + ", beyond the " + std::to_string(sheet.palette.size()) + " palette entries";
  if (reading.by_index) {
    return dot + ", outside the colours 0-" + std::to_string(layout.TransparentIndex() - 1) + " and transparent " +
           std::to_string(layout.TransparentIndex());
  }
  const PaletteColour& colour = sheet.palette[index];
  return dot + " of colour " + ColourHex(colour.red, colour.green, colour.blue) +
         ", not in the palette (--nearest takes the nearest, --by-index reads the indices as colour numbers)";
}

// Colour numbers of every dot of the sheet, or an error naming the first
// dot that has none.
std::string SheetColours(const PatternLayout& layout, const DecodedPng& sheet, std::span<const PaletteColour> colours,
                         const SheetReading& reading, std::vector<std::uint8_t>& out) {
  const int transparent = layout.TransparentIndex();
  out.resize(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height));
  // The table is worked out once per sheet, so an indexed dot costs one lookup. For an RGBA sheet
  // it is never read.
  const std::array<int, 256> by_index =
      sheet.indexed ? IndexColours(sheet, colours, reading, transparent) : std::array<int, 256>{};
  std::size_t i = 0;
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x, ++i) {
      if (sheet.indexed) {
        const int colour = by_index[sheet.index[i]];
        // Negative results must be caught before the cast below, which would turn -1 into 255.
        if (colour < 0) return IndexError(layout, sheet, reading, x, y, sheet.index[i], colour);
        out[i] = static_cast<std::uint8_t>(colour);
        continue;
      }
      const int colour = ColourOfRgba(sheet.rgba[i], colours, reading.nearest, transparent);
      if (colour < 0) {
        const auto& rgba = sheet.rgba[i];
        return DotText(x, y) + " has colour " + ColourHex(rgba[0], rgba[1], rgba[2]) +
               ", not in the palette (--nearest takes the nearest)";
      }
      out[i] = static_cast<std::uint8_t>(colour);
    }
  }
  return {};
}

}  // namespace

// slots holds slot numbers counted from 1, in the order they are to appear, and data must reach
// the end of each slot named.
IndexedImage SlotSheet(const PatternLayout& layout, std::span<const std::uint8_t> data, std::span<const int> slots,
                       int columns) {
  const int count = static_cast<int>(slots.size());
  // At least one column even for no slots or a columns value of 0 or less, which also keeps the
  // divisions below from dividing by zero.
  const int across = std::max(1, std::min(columns, count));
  // Rounds up: 12 slots in 5 columns need (12 + 4) / 5 = 3 rows, leaving 3 cells with the filler.
  // No slots at all still give one blank cell.
  const int down = count == 0 ? 1 : (count + across - 1) / across;
  const int width = layout.WidthDots();
  IndexedImage image;
  image.width = across * width;
  image.height = down * layout.height;
  const std::uint8_t filler = static_cast<std::uint8_t>(layout.transparency ? layout.TransparentIndex() : 0);
  image.index.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), filler);
  std::vector<std::uint8_t> dots(static_cast<std::size_t>(width * layout.height));
  for (int cell = 0; cell < count; ++cell) {
    const std::size_t offset = static_cast<std::size_t>(layout.SlotOffset(slots[static_cast<std::size_t>(cell)]));
    velkor::DotsOfSlot(layout, data.data() + offset, dots);
    const int left = (cell % across) * width;
    const int top = (cell / across) * layout.height;
    for (int y = 0; y < layout.height; ++y) {
      // The slot's rows lie end to end in dots but a full image width apart in the sheet, so they
      // are copied one by one.
      std::copy_n(dots.begin() + y * width, width,
                  image.index.begin() + static_cast<std::ptrdiff_t>(top + y) * image.width + left);
    }
  }
  return image;
}

IndexedImage Magnified(const IndexedImage& image, int scale) {
  if (scale <= 1) return image;
  IndexedImage large{image.width * scale, image.height * scale, {}};
  large.index.reserve(static_cast<std::size_t>(large.width) * static_cast<std::size_t>(large.height));
  for (int y = 0; y < large.height; ++y) {
    const auto row = image.index.begin() + static_cast<std::ptrdiff_t>(y / scale) * image.width;
    // Integer division repeats each dot: at scale 3, x of 0, 1 and 2 read dot 0, and 3 reads dot
    // 1. Rows repeat the same way through y / scale.
    for (int x = 0; x < large.width; ++x) large.index.push_back(row[x / scale]);
  }
  return large;
}

std::string PatternSheetPng(const PatternLayout& layout, std::span<const std::uint8_t> data, int slot_count,
                            int columns, std::span<const PaletteColour> colours, std::string* error) {
  // first() below needs at least this many colours; a shorter span would be undefined behaviour.
  // The caller may pass a null error pointer and then learns of a failure only from the empty
  // result.
  if (colours.size() < static_cast<std::size_t>(layout.Colours())) {
    if (error != nullptr) *error = "the palette has too few colours";
    return {};
  }
  if (data.size() < static_cast<std::size_t>(slot_count * layout.SlotBytes())) {
    if (error != nullptr) *error = "the data is shorter than its slots";
    return {};
  }
  std::vector<int> slots;
  for (int slot = 1; slot <= slot_count; ++slot) slots.push_back(slot);
  const IndexedImage image = SlotSheet(layout, data, slots, columns);
  return EncodeIndexedPng(image, colours.first(static_cast<std::size_t>(layout.Colours())),
                          layout.transparency ? layout.TransparentIndex() : -1, error);
}

std::string SheetShapeError(const PatternLayout& layout, int sheet_width, int sheet_height, int max_slots) {
  const int width = layout.WidthDots();
  // Both sides must divide exactly, as SlotsOfSheet works out its grid by integer division and
  // would otherwise lose the dots at the edges.
  if (sheet_width % width != 0 || sheet_height % layout.height != 0) {
    return "the sheet is " + SizeText(sheet_width, sheet_height) + " dots, not whole slots of " +
           SizeText(width, layout.height);
  }
  // For 32 x 32 slots a 128 x 96 sheet gives 4 * 3 = 12.
  const long slots = static_cast<long>(sheet_width / width) * (sheet_height / layout.height);
  if (slots > max_slots) {
    return "the sheet holds " + std::to_string(slots) + " slots of " + SizeText(width, layout.height) +
           ", more than the " + std::to_string(max_slots) + " left";
  }
  return {};
}

SheetSlots SlotsOfSheet(const PatternLayout& layout, const DecodedPng& sheet, std::span<const PaletteColour> colours,
                        const SheetReading& reading, int max_slots) {
  SheetSlots result;
  // The shape is checked before any colour, so a sheet of the wrong size is reported as such and
  // not as a bad dot.
  result.error = SheetShapeError(layout, sheet.width, sheet.height, max_slots);
  if (!result.error.empty()) return result;
  const int width = layout.WidthDots();
  const int across = sheet.width / width;
  const int down = sheet.height / layout.height;
  std::vector<std::uint8_t> all;
  // colours must hold at least layout.Colours() entries, which is not checked here. Any further
  // ones are left out, so no dot can match them.
  result.error = SheetColours(layout, sheet, colours.first(static_cast<std::size_t>(layout.Colours())), reading, all);
  if (!result.error.empty()) return result;
  // Walks the cells in the order SlotSheet fills them. Each cell becomes a slot, blank ones
  // included.
  for (int cell = 0; cell < across * down; ++cell) {
    // A new buffer for each cell, because the previous one has been moved into the result.
    std::vector<std::uint8_t> dots(static_cast<std::size_t>(width * layout.height));
    const int left = (cell % across) * width;
    const int top = (cell / across) * layout.height;
    for (int y = 0; y < layout.height; ++y) {
      std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(top + y) * sheet.width + left, width,
                  dots.begin() + y * width);
    }
    result.slots.push_back(std::move(dots));
  }
  return result;
}

}  // namespace host
