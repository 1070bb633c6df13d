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
};

// Valid C and NASM identifiers from the files' names (their base name without
// extension): letters, digits and '_', never starting with a digit, distinct
// from each other even when upper-cased.
std::vector<std::string> IdentifiersOf(const std::vector<std::string>& files);

// For each part: macros NAME_WIDTH_BYTES, NAME_HEIGHT, NAME_PLANE_COUNT,
// NAME_SLOT_SIZE, NAME_SLOT_COUNT and NAME_SLOT_<n>_OFFSET, and one array
// `name_data` of the slots' bytes as stored, a comment before each slot's
// plane. A header (as_header) has an include guard and static arrays.
std::string CSource(const velkor::PatternLayout& layout, std::span<const SourcePart> parts, bool as_header,
                    std::string_view guard);
// The same in pieces, for outputs written part by part: the start, each
// part, the end.
std::string CSourceStart(bool as_header, std::string_view guard);
std::string CSourcePart(const velkor::PatternLayout& layout, const SourcePart& part, bool as_header);
std::string CSourceEnd(bool as_header);

// The same as NASM: `equ` constants, a label `name_data` and one label
// `name_slot_<n>` per slot before its `db` lines.
std::string NasmSource(const velkor::PatternLayout& layout, std::span<const SourcePart> parts);
std::string NasmSourceStart();
std::string NasmSourcePart(const velkor::PatternLayout& layout, const SourcePart& part);

// The frames of the sheet that the PNG export of the part writes (same
// columns), named "FILE LABEL", for the image file `image`.
std::string FramesJson(const velkor::PatternLayout& layout, const SourcePart& part, int columns,
                       std::string_view image);

}  // namespace host
