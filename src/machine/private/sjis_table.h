// The table that gen/make_font.cpp writes at build time for sjis.cpp: pairs
// of a Unicode character (80h-FFFFh) and its Shift-JIS code (a single byte,
// or lead << 8 | trail), sorted by the character.
#pragma once

#include <cstdint>

namespace pc98::sjis_table {

extern const int kCount;
extern const std::uint16_t kUnicodeToSjis[];

}  // namespace pc98::sjis_table
