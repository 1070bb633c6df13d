// The console escape sequences the program writes, by what they do, and a
// join made at compile time for the texts that carry them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace velkor {

inline constexpr char kHideCursor[] = "\x1b[>5h";
inline constexpr char kShowCursor[] = "\x1b[>5l";
// The function-key row on the bottom line.
inline constexpr char kHideKeyRow[] = "\x1b[>1h";
inline constexpr char kShowKeyRow[] = "\x1b[>1l";
// Bytes 80h-9Fh and E0h-FFh as graph characters, and back to kanji mode.
inline constexpr char kGraphMode[] = "\x1b)3";
inline constexpr char kKanjiMode[] = "\x1b)0";
inline constexpr char kReverse[] = "\x1b[7m";
inline constexpr char kAttributesOff[] = "\x1b[0m";

// Text of N bytes made of string literals and the codes above; it reads as
// a std::string_view and is NUL-terminated.
template <std::size_t N>
struct JoinedText {
  std::array<char, N + 1> bytes{};
  constexpr std::string_view view() const { return {bytes.data(), N}; }
  constexpr operator std::string_view() const { return view(); }
};

template <std::size_t... N>
consteval JoinedText<((N - 1) + ...)> Join(const char (&... parts)[N]) {
  JoinedText<((N - 1) + ...)> text;
  std::size_t at = 0;
  const auto append = [&text, &at](const char* part, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) text.bytes[at++] = part[i];
  };
  (append(parts, N - 1), ...);
  return text;
}

}  // namespace velkor
