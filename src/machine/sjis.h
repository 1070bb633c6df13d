// Shift-JIS (code page 932 form: 5Ch is "\", 7Eh is "~") for the program's
// texts, which the source keeps readable as UTF-8 and converts once at
// start-up. The conversion is CP932's as iconv has it, through a table made
// at build time, so no C library's iconv is needed at run time.
#pragma once

#include <string>
#include <string_view>

namespace pc98 {

// Converts UTF-8 text to Shift-JIS bytes. Characters without a Shift-JIS
// form become "?". ASCII passes through unchanged.
std::string Utf8ToSjis(std::string_view utf8);

}  // namespace pc98
