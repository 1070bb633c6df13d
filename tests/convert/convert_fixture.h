// Shared pieces of the converter tests: pattern files saved by the editor
// through the script runner, a scratch folder, file helpers, and PNGs made
// with libpng directly (not through the converter's own writer).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/convert_commands.h"
#include "patterns/pattern_layout.h"

namespace convert_test {

struct SizeFormat {
  int width;           // dots
  int height;          // dots
  const char* format;  // "t1brg", "t0brg", "brg"
};

// The sizes and formats every round trip covers.
std::vector<SizeFormat> AllSizesAndFormats();

velkor::PatternLayout LayoutOf(const SizeFormat& c);
host::LayoutOptions OptionsOf(const SizeFormat& c);
std::string SizeText(const SizeFormat& c);

// The file the editor saves after drawing strokes of several colours (and
// transparent dots) into slots 1, 2, 5 and C at this size and format and
// making the data of all slots; cached per size and format.
const std::string& EditorFile(const SizeFormat& c);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// A fresh folder for one test, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }
  std::vector<std::string> Names() const;  // sorted

 private:
  std::filesystem::path path_;
};

// A PNG written by libpng from samples, row by row, channel by channel (one
// value per sample, any bit depth); palette and tRNS as given.
struct PngShape {
  int width = 0;
  int height = 0;
  int colour_type = 0;
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<std::uint16_t> samples;
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::vector<std::uint8_t> palette_alpha;  // tRNS of a palette image
  std::vector<std::uint16_t> transparent;   // tRNS of a grey (1 value) or RGB (3 values) image
};
std::string MakePng(const PngShape& shape);

// Indices of an 8-bit palette PNG read back with libpng.
std::vector<std::uint8_t> PngIndices(const std::string& png, int* width, int* height);

}  // namespace convert_test
