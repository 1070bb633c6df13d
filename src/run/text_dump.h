// The text dump: the 80 x 25 text screen as 25 lines of UTF-8, trailing
// blanks removed; half-width katakana as U+FF61-U+FF9F, graph characters as
// their Unicode box-drawing forms, a full-width character once for its two
// cells. 5Ch and 7Eh are written as "\\" and "~" so that the dump stays
// ASCII where the screen is. NUL and control cells are blanks; secret and
// reversed cells are dumped as their characters, which they still hold.
#pragma once

#include <string>

#include "machine/text_screen.h"

namespace host {

std::string TextDump(const pc98::TextScreen& screen);

}  // namespace host
