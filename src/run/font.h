// The text screen's font: 8x16 glyphs for the single-byte codes as the
// PC-9801 shows them, 16x16 glyphs for the two-byte Shift-JIS codes, and the
// Unicode value of each code for the text dump. Made at build time from GNU
// Unifont (gen/make_font.cpp); plain arrays, no set-up at run time.
#pragma once

#include <cstdint>

namespace host {

// 16 rows of 8 pixels, bit 7 leftmost. Codes without a visible form (00h,
// most controls, 7Fh, A0h, the unused graph codes) are blank.
const std::uint8_t* HalfWidthGlyph(std::uint8_t code);

// 16 rows of 16 pixels, bit 15 leftmost, for a two-byte code lead << 8 |
// trail; nullptr if the code has no character or the font no glyph for it.
const std::uint16_t* FullWidthGlyph(std::uint16_t sjis);

// The character a single-byte code stands for in text output: ASCII as it is
// (5Ch as "\", 7Eh as "~"), half-width katakana U+FF61-U+FF9F, graph
// characters as their box-drawing and symbol forms; U+0020 for blank and
// control codes.
char32_t SingleByteUnicode(std::uint8_t code);

// The Unicode value of a two-byte Shift-JIS code, 0 if it has none.
char32_t SjisUnicode(std::uint16_t sjis);

}  // namespace host
