// Pattern data as program source: C arrays, NASM `db` lines, and the frame
// rectangles of a sheet as the JSON-array form that sprite tools read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/pattern_layout.h"

namespace host {

// One input file's part of an output.
struct SourcePart {
  std::string file;                    // the file's name, for comments and frame names
  std::string name;                    // its identifier (IdentifiersOf)
  std::span<const std::uint8_t> data;  // the file's bytes, slot 1 first
  std::vector<int> slots;              // the slots written, 1-12, in order
  // The data is instead the slots' pre-shifted copies (preshift.h), slot by
  // slot, shifts 0 to 7.
  bool preshifted = false;
};

// What a source gives beside the data: the palette as register data
// (PaletteRegisters), written once per part.
struct SourceExtras {
  std::vector<std::uint8_t> palette;
};

// The name of the plane at a position of the slot's plane order: "T", "B",
// "R", "G" or "L".
std::string PlaneName(const velkor::PatternLayout& layout, int position);

// Valid C and NASM identifiers from the files' names (their base name without
// extension): letters, digits and '_', never starting with a digit, distinct
// from each other even when upper-cased.
std::vector<std::string> IdentifiersOf(const std::vector<std::string>& files);

// For each part: macros NAME_WIDTH (dots), NAME_WIDTH_BYTES (bytes a row),
// NAME_HEIGHT, NAME_PLANE_COUNT, NAME_PLANE_SIZE, NAME_SLOT_SIZE,
// NAME_SLOT_COUNT, the format (NAME_FORMAT as text, NAME_HAS_T_PLANE,
// NAME_T_POLARITY, NAME_COLOURS) and NAME_SLOT_<n>_OFFSET; one array
// `name_data` of the slots' bytes as stored, a comment before each slot's
// plane; and `name_palette` (NAME_PALETTE_SIZE bytes). Pre-shifted parts
// give the sizes of one copy, NAME_SHIFT_COUNT, NAME_SOURCE_WIDTH and
// NAME_SLOT_<n>_SHIFT_<s>_OFFSET instead. A header (as_header) has an
// include guard and static arrays.
std::string CSource(const velkor::PatternLayout& layout, std::span<const SourcePart> parts, bool as_header,
                    std::string_view guard, const SourceExtras& extras = {});
// The same in pieces, for outputs written part by part: the start, each
// part, the end.
std::string CSourceStart(bool as_header, std::string_view guard);
std::string CSourcePart(const velkor::PatternLayout& layout, const SourcePart& part, bool as_header,
                        const SourceExtras& extras);
std::string CSourceEnd(bool as_header);

// The same as NASM in a data section: `equ` constants (the format's name a
// %define), a label `name_data` and one label `name_slot_<n>` (pre-shifted:
// `name_slot_<n>_shift_<s>`) per slot before its `db` lines, then
// `name_palette`.
std::string NasmSource(const velkor::PatternLayout& layout, std::span<const SourcePart> parts,
                       const SourceExtras& extras = {});
std::string NasmSourceStart();
std::string NasmSourcePart(const velkor::PatternLayout& layout, const SourcePart& part, const SourceExtras& extras);

// The frames of the sheet that the PNG export of the part writes (same
// columns), named "FILE LABEL", for the image file `image`; each with its
// slot and the offset of its data in the pattern file, and with durations
// (milliseconds, one a frame) its "duration". The meta block gives the data
// format, the slot size and the bytes of a slot.
std::string FramesJson(const velkor::PatternLayout& layout, const SourcePart& part, int columns, std::string_view image,
                       std::span<const int> durations);

}  // namespace host
