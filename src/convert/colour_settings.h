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
#include <vector>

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

// The palette as the ports take it. With 8 colours (colour_planes 3) the
// four digital palette bytes for ports A8h, AAh, ACh and AEh, each colour
// number's entry the digital colour (bit 0 blue, 1 red, 2 green) of its
// colour, a component on from 128; with 16 colours the sixteen entries' green,
// red and blue levels in index order, as written to AAh, ACh and AEh after
// the entry's index in A8h.
std::vector<std::uint8_t> PaletteRegisters(std::span<const PaletteColour> colours, int colour_planes);

}  // namespace host
