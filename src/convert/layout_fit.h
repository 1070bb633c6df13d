// Which slot sizes and formats a pattern file's length fits: the layouts
// whose twelve slots it holds exactly, likely ones first (what `velkor info`
// lists), and the check that a length is whole slots of a given layout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "patterns/pattern_layout.h"

namespace host {

struct LayoutFit {
  velkor::PatternLayout layout;
  long impossible = 0;    // bytes with a colour under a transparent dot
  bool evidence = false;  // a T format that fits data with colours in it
};

// The layouts whose twelve slots are exactly the bytes, consistent data first;
// then T formats whose mask and colours fit together (random bytes rarely do,
// while BRG fits anything); then the editor's start-up size, square slots,
// heights in whole 8-dot rows, T1 before T0.
std::vector<LayoutFit> TwelveSlotLayouts(std::string_view bytes, int colour_planes);

// "32 x 32 T1BRG".
std::string LayoutText(const velkor::PatternLayout& layout);

// How many whole slots of the layout the bytes are (1-12), or 0 when they
// are not a whole number of slots, or more than twelve.
int WholeSlotsOf(const velkor::PatternLayout& layout, std::size_t length);

// Why the bytes cannot be read at the layout, naming the layouts that fit
// (or that none does); empty when they are whole slots of it.
std::string WholeSlotsError(const velkor::PatternLayout& layout, std::string_view bytes);

}  // namespace host
