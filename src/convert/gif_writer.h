// Animated GIFs through giflib, for the test animation of a pattern file.
#pragma once

#include <span>
#include <string>

#include "convert/indexed_png.h"
#include "convert/palette_file.h"

namespace host {

// The bytes of a GIF89a that shows the frames (all of one size) in turn,
// frame i for delays[i] hundredths of a second, looping for ever. The
// colours are the colour table's first entries; when transparent_index >= 0
// that index is transparent and each frame is cleared before the next one.
// Empty with a message in error on failure.
std::string EncodeAnimatedGif(std::span<const IndexedImage> frames, std::span<const int> delays,
                              std::span<const PaletteColour> colours, int transparent_index, std::string* error);

}  // namespace host
