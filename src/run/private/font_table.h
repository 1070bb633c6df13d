// The arrays of the font table that gen/make_font.cpp writes at build time;
// font.h is the interface to them.
#pragma once

#include <cstdint>

namespace host::font_table {

// Two-byte codes: lead 81h-9Fh, E0h-EFh (47) times trail 40h-7Eh, 80h-FCh (188).
inline constexpr int kTwoByteSlots = 47 * 188;

// 16 rows per single-byte code, the most significant bit leftmost.
extern const std::uint8_t kHalfWidth[256 * 16];
extern const char32_t kSingleByteUnicode[256];
// Per two-byte slot: the Unicode value (0 = no character) and the glyph
// number plus one (0 = no glyph).
extern const char32_t kTwoByteUnicode[kTwoByteSlots];
extern const std::uint16_t kTwoByteGlyphIndex[kTwoByteSlots];
extern const int kFullWidthGlyphCount;
// 16 rows of 16 pixels per glyph, the most significant bit leftmost.
extern const std::uint16_t kFullWidth[];

}  // namespace host::font_table
