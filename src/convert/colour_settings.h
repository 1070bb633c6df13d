// The colour mode a run starts in and its first analog palette: chosen on
// the command line (--colours, --palette), applied to the program before
// start-up by the window and the script runner alike. Also the conversion
// between the analog palette's 4-bit levels and the 8-bit colours of
// palette files.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "convert/palette_file.h"
#include "core/program.h"
#include "fileio/host_file.h"

namespace host {

struct ColourSettings {
  int colours = 8;                             // 8 or 16
  std::optional<velkor::AnalogTable> palette;  // the initial AnalogPalette, 16 colours only
};

// The settings of --colours N and --palette FILE (empty: none); the palette
// file's first 16 colours become the levels. A palette without 16 colours
// is a usage error.
std::optional<FileError> ChooseColours(int colours, const std::string& palette_path, ColourSettings& settings);

void ApplyColourSettings(const ColourSettings& settings, velkor::Program& program);

// Level L shows as L x 17; a colour takes the nearest level.
std::array<PaletteColour, velkor::kAnalogEntryCount> AnalogColours(const velkor::AnalogTable& table);
velkor::AnalogTable AnalogLevels(std::span<const PaletteColour> colours);

}  // namespace host
