/*
 * Finds glyphs and Unicode values in fixed tables; both two-byte lookups go through the same slot
 * number, so their tables share one layout.
 */
#include "run/font.h"

#include "run/private/font_table.h"

namespace host {

namespace {

// The slot of a two-byte code in the tables, -1 outside the lead and trail
// ranges.
int TwoByteSlot(std::uint16_t sjis) {
  const int lead = sjis >> 8;
  const int trail = sjis & 0xFF;
  int lead_index = -1;
  if (lead >= 0x81 && lead <= 0x9F) lead_index = lead - 0x81;
  // The first lead range, 81h-9Fh, fills indexes 0-30.
  if (lead >= 0xE0 && lead <= 0xEF) lead_index = lead - 0xE0 + 31;
  int trail_index = -1;
  if (trail >= 0x40 && trail <= 0x7E) trail_index = trail - 0x40;
  if (trail >= 0x80 && trail <= 0xFC) trail_index = trail - 0x80 + 63;
  if (lead_index < 0 || trail_index < 0) return -1;
  // Each lead has 188 trails, 63 below 7Fh and 125 above. 889Fh gives 7 * 188 + 94 = 1410.
  return lead_index * 188 + trail_index;
}

}  // namespace

const std::uint8_t* HalfWidthGlyph(std::uint8_t code) { return &font_table::kHalfWidth[code * 16]; }

const std::uint16_t* FullWidthGlyph(std::uint16_t sjis) {
  const int slot = TwoByteSlot(sjis);
  if (slot < 0) return nullptr;
  const int index = font_table::kTwoByteGlyphIndex[slot];
  // Zero marks a missing glyph, so glyph numbers count from 1.
  if (index == 0) return nullptr;
  return &font_table::kFullWidth[(index - 1) * 16];
}

char32_t SingleByteUnicode(std::uint8_t code) { return font_table::kSingleByteUnicode[code]; }

char32_t SjisUnicode(std::uint16_t sjis) {
  const int slot = TwoByteSlot(sjis);
  return slot < 0 ? 0 : font_table::kTwoByteUnicode[slot];
}

}  // namespace host
