// Sprite sheets: slots of pattern data laid out in a grid of cells, as
// indexed images and PNG files, and back from any PNG to slots of dots.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "convert/indexed_png.h"
#include "convert/palette_file.h"
#include "patterns/pattern_layout.h"

namespace host {

// The sheet of the given slots (1-12) of data (slot 1 at data[0]): `columns`
// cells across (fewer when there are fewer slots), row by row. Indices are
// the colour numbers; transparent dots and the cells of a short last row
// are the layout's transparent index (colour 0 without a T plane).
IndexedImage SlotSheet(const velkor::PatternLayout& layout, std::span<const std::uint8_t> data,
                       std::span<const int> slots, int columns);

// The image with each dot as scale x scale pixels.
IndexedImage Magnified(const IndexedImage& image, int scale);

// The PNG of slots 1 .. slot_count of data as a sheet, `columns` cells
// across, with the colours as palette entries 0 .. n - 1 and, with a T plane,
// the transparent entry after them. Empty with a message on failure.
std::string PatternSheetPng(const velkor::PatternLayout& layout, std::span<const std::uint8_t> data, int slot_count,
                            int columns, std::span<const PaletteColour> colours, std::string* error);

// Slots of dots read from a decoded PNG sheet, cell by cell, row by row.
struct SheetSlots {
  std::vector<std::vector<std::uint8_t>> slots;  // each WidthDots() x height dots
  std::string error;                             // not empty: why the sheet cannot be read
};

// How dots become colour numbers: every dot by its colour, which must equal
// one of the colours (alpha below 128 is transparent), or with `nearest`
// take the nearest one; with `by_index` an indexed sheet's indices are the
// colour numbers instead (the transparent index or an entry with alpha 0
// is transparent), for sheets whose palette is not the run's.
struct SheetReading {
  bool nearest = false;
  bool by_index = false;
};

// Why a sheet of this size cannot be read at the layout (not whole cells of
// its size, or more than max_slots of them), empty when it can.
std::string SheetShapeError(const velkor::PatternLayout& layout, int sheet_width, int sheet_height, int max_slots);

// The sheet's slots, cell by cell, row by row.
SheetSlots SlotsOfSheet(const velkor::PatternLayout& layout, const DecodedPng& sheet,
                        std::span<const PaletteColour> colours, const SheetReading& reading, int max_slots);

}  // namespace host
