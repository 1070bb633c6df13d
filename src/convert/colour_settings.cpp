/*
 * Checks the colour options into a ColourSettings and copies that into a Program, which stays
 * untouched unless the mode has 16 colours. The palette option and the port bytes both go through
 * AnalogLevels, which rounds with NearestLevel. AnalogColours multiplies by the same step, so a
 * level from 0 to 15 survives the trip to an 8-bit colour and back.
 */
#include "convert/colour_settings.h"

#include "patterns/pattern_layout.h"

namespace host {

namespace {

constexpr int kLevelStep = 17;  // 255 / 15

// Adding half a step (8) rounds to the nearest level: 25 gives 33 / 17 = 1, 26 gives 34 / 17 = 2.
// 255 gives 15, so the result fits in 4 bits.
std::uint8_t NearestLevel(std::uint8_t value) {
  return static_cast<std::uint8_t>((value + kLevelStep / 2) / kLevelStep);
}

}  // namespace

std::optional<FileError> ChooseColours(int colours, const std::string& palette_path, ColourSettings& settings) {
  // Starting afresh keeps an earlier palette from surviving a call without one.
  settings = ColourSettings{};
  settings.colours = colours;
  if (palette_path.empty()) return std::nullopt;
  // Tested before the file is read, so the wrong mode is reported even when the file is bad too.
  if (colours != 16) return FileError{"--palette", "needs --colours 16 (the 8-colour palette is fixed)", kExitBadInput};
  const PaletteRead read = ReadPaletteFile(palette_path, velkor::kAnalogEntryCount);
  if (read.error) return read.error;
  settings.palette = AnalogLevels(read.colours);
  return std::nullopt;
}

void ApplyColourSettings(const ColourSettings& settings, velkor::Program& program) {
  if (settings.colours != 16) return;
  program.shell.StartColourMode = velkor::kColourMode16;
  if (settings.palette) program.tools.AnalogPalette = *settings.palette;
}

std::array<PaletteColour, velkor::kAnalogEntryCount> AnalogColours(const velkor::AnalogTable& table) {
  std::array<PaletteColour, velkor::kAnalogEntryCount> colours{};
  for (std::size_t n = 0; n < colours.size(); ++n) {
    const velkor::AnalogEntry& levels = table[n];
    colours[n] = {static_cast<std::uint8_t>(levels[velkor::kAnalogRed] * kLevelStep),
                  static_cast<std::uint8_t>(levels[velkor::kAnalogGreen] * kLevelStep),
                  static_cast<std::uint8_t>(levels[velkor::kAnalogBlue] * kLevelStep)};
  }
  return colours;
}

velkor::AnalogTable AnalogLevels(std::span<const PaletteColour> colours) {
  velkor::AnalogTable table{};
  // Entries past the end of a short list stay at level 0; surplus colours are ignored.
  for (std::size_t n = 0; n < table.size() && n < colours.size(); ++n) {
    table[n][velkor::kAnalogBlue] = NearestLevel(colours[n].blue);
    table[n][velkor::kAnalogRed] = NearestLevel(colours[n].red);
    table[n][velkor::kAnalogGreen] = NearestLevel(colours[n].green);
  }
  return table;
}

std::vector<std::uint8_t> PaletteRegisters(std::span<const PaletteColour> colours, int colour_planes) {
  std::vector<std::uint8_t> bytes;
  if (colour_planes == velkor::kMaxColourPlanes) {
    const velkor::AnalogTable levels = AnalogLevels(colours);
    for (const velkor::AnalogEntry& entry : levels) {
      bytes.insert(bytes.end(), {entry[velkor::kAnalogGreen], entry[velkor::kAnalogRed], entry[velkor::kAnalogBlue]});
    }
    return bytes;
  }
  const auto digital = [&](std::size_t n) {
    // A missing colour counts as black. Otherwise red 200, green 128, blue 127 gives 2 | 4 = 6.
    if (n >= colours.size()) return 0;
    const PaletteColour& c = colours[n];
    return (c.blue >= 128 ? 1 : 0) | (c.red >= 128 ? 2 : 0) | (c.green >= 128 ? 4 : 0);
  };
  // Each port holds two entries, high nibble first, in the machine's port order.
  for (const auto& [high, low] : {std::pair{3, 7}, std::pair{1, 5}, std::pair{2, 6}, std::pair{0, 4}}) {
    // If entries 3 and 7 have digital colours 3 and 7, the first byte is 37h.
    bytes.push_back(static_cast<std::uint8_t>((digital(high) << 4) | digital(low)));
  }
  return bytes;
}

}  // namespace host
