// Text from a user's file or command line, quoted for a one-line error
// message: valid UTF-8 as it is, control characters and bytes that are not
// UTF-8 escaped, and long text cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// How many characters of a quoted text an error message shows.
inline constexpr std::size_t kQuotedCharacters = 60;

// `text` in double quotes: printable UTF-8 kept; \" and \\ for the quote and
// the backslash; \t, \r, \n; \xNN for any other control byte, a C1 control
// and each byte that is not part of a valid UTF-8 sequence. Text longer than
// kQuotedCharacters characters is cut, and "..." follows the closing quote.
std::string Quoted(std::string_view text);

// The length of the valid UTF-8 sequence at the start of text (1 to 4), or 0
// when it does not start with one (a stray, overlong or surrogate sequence).
std::size_t Utf8SequenceLength(std::string_view text);

}  // namespace host
