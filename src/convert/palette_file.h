// Palette files: GIMP's .gpl, JASC .pal and .hex (one RRGGBB a line), read
// and written. The kind follows the file name's extension, in any case.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/host_file.h"

namespace host {

struct PaletteColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const PaletteColour&, const PaletteColour&) = default;
};

enum class PaletteFileKind { kGimp, kJasc, kHex };

// The kind for a name ending in .gpl, .pal or .hex; nothing otherwise.
std::optional<PaletteFileKind> PaletteFileKindOf(std::string_view path);

// The colours of a palette file's text, in file order, or what is wrong with
// it (naming the line).
struct PaletteText {
  std::vector<PaletteColour> colours;
  std::string error;  // empty when the text was read
};
PaletteText ParsePaletteText(PaletteFileKind kind, std::string_view text);

// The text of a palette file holding the colours.
std::string PaletteFileText(PaletteFileKind kind, std::span<const PaletteColour> colours, std::string_view name);

// Palette files hold at most 256 colours and their comments: a longer file is
// refused unread.
inline constexpr std::size_t kMaxPaletteFileBytes = 64u << 10;

// Reads a palette file; the error names the file. A file with fewer than
// min_colours colours is bad input.
struct PaletteRead {
  std::vector<PaletteColour> colours;
  std::optional<FileError> error;
};
PaletteRead ReadPaletteFile(const std::string& path, std::size_t min_colours);

// Writes a palette file of the kind its name gives, replacing any old one.
std::optional<FileError> WritePaletteFile(const std::string& path, std::span<const PaletteColour> colours,
                                          std::string_view name);

// The colours of the PC-9801 default digital palette, colour numbers 0-7:
// black, blue, red, magenta, green, cyan, yellow, white.
std::array<PaletteColour, 8> DefaultDigitalColours();

}  // namespace host
