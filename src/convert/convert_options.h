// What the converting subcommands (export, import, info) share: the slot
// size, data format, columns and palette options, slot lists, output kinds
// and output name patterns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/palette_file.h"
#include "fileio/host_file.h"
#include "patterns/pattern_layout.h"

namespace host {

struct LayoutOptions {
  std::string size = "32x32";
  std::string format = "t1brg";
  int columns = 4;
  bool columns_given = false;
  std::string palette;  // a .gpl, .pal or .hex file; empty: the default digital palette
  int colours = 8;      // 16: the L plane, 16 palette entries, transparent index 16
};

// The layout of checked -s and -f values ("WxH", "t1brg" in any case).
velkor::PatternLayout LayoutOfOptions(const LayoutOptions& options);
// An error text for a bad size or format, empty when it is good.
std::string CheckSize(const std::string& text);
std::string CheckFormat(const std::string& text);

// The colours the sheet uses: the palette file's first n, or the default
// digital palette (with 16 colours the default analog palette).
struct Colours {
  std::vector<PaletteColour> colours;
  std::optional<FileError> error;
};
Colours ColoursOfOptions(const LayoutOptions& options, const velkor::PatternLayout& layout);

// "1" to "9", "A", "B", "C" for slots 1 to 12.
char SlotLabelOf(int slot);

// Slots from a list such as "1-4,A,C" or "1,2,10-12": numbers 1-12, the
// labels 1-9, A, B, C in any case, and ranges of either. Empty with an error
// text when the list is bad.
std::vector<int> ParseSlotList(std::string_view text, std::string* error);

enum class OutputKind {
  kPng,
  kC,
  kHeader,
  kAsm,
  kInclude,
  kJson,
  kGimpPalette,
  kJascPalette,
  kHexPalette,
  kBinary,
  kGif
};

// The kind of an output name's extension (any case) or of a --kind word
// (png, c, h, asm, inc, json, gpl, pal, hex, bin, gif).
std::optional<OutputKind> OutputKindOf(std::string_view word_or_path, bool is_path);
// Those words, for the manual pages and the completions.
std::vector<std::string> OutputKindWords();
bool IsTextKind(OutputKind kind);

// The durations of `count` frames each shown for `wait` machine frames
// (1/56.42 s), in units of 1/units_per_second s: each frame ends at the unit
// nearest its true end, so the rounding spreads and the whole loop takes
// the time it takes on the machine.
std::vector<int> FrameDurations(int wait, int count, int units_per_second);

// The name pattern with {n} (slot label), {nn} (two-digit slot number) and
// {name} (the input file's base name without extension) replaced.
bool HasSlotPattern(std::string_view pattern);
bool HasNamePattern(std::string_view pattern);
std::string ExpandOutputName(std::string_view pattern, int slot, std::string_view input_file);

}  // namespace host
