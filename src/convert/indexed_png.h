// PNG through libpng for the sprite converters: writing an 8-bit indexed
// image, and reading any PNG as either its palette indices or RGBA.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/palette_file.h"

namespace host {

// An image of palette indices, row by row.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> index;
};

// The bytes of an 8-bit colour-type-3 PNG: one PLTE entry per colour, and
// when transparent_index >= 0 an extra entry at that index (black) made fully
// transparent in a tRNS chunk. Empty with a message in error on failure.
std::string EncodeIndexedPng(const IndexedImage& image, std::span<const PaletteColour> colours, int transparent_index,
                             std::string* error);

// A PNG as read: indexed images keep their indices and palette (with each
// entry's alpha from tRNS); every other kind comes as 8-bit RGBA.
struct DecodedPng {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<std::uint8_t> index;                // indexed: one byte a dot
  std::vector<PaletteColour> palette;             // indexed: the PLTE entries
  std::vector<std::uint8_t> palette_alpha;        // indexed: alpha of each entry (255 without tRNS)
  std::vector<std::array<std::uint8_t, 4>> rgba;  // otherwise: one RGBA a dot
  std::string error;                              // not empty: the PNG is damaged or unusable
  bool too_large = false;                         // refused for its size (width and height are set)
};

// The width and height in a PNG's header, read without decoding anything, or
// an error when the bytes do not start as a PNG.
struct PngSize {
  long width = 0;
  long height = 0;
  std::string error;
};
PngSize PngSizeOf(std::string_view bytes);

// Reads a PNG of at most max_dots dots (larger ones are refused before their
// data is read). Grey, RGB, grey+alpha, RGBA, any bit depth, 16-bit channels
// (scaled to 8 bits), interlaced or not.
DecodedPng DecodePng(std::string_view bytes, long max_dots);

}  // namespace host
