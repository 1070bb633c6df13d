// The pure half of the console: the escape-sequence parser, the SGR
// attribute mapping and the byte classes of Shift-JIS and graph-character
// mode. Nothing here touches the screen; console.cpp acts on the results.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pc98 {

inline constexpr std::uint8_t kEscapeByte = 0x1B;
inline constexpr int kMaxEscapeParameters = 8;

struct EscapeSequence {
  enum class Kind : std::uint8_t {
    kCsi,       // ESC [ params final, with an optional private marker such as ">"
    kCharset,   // ESC ) final
    kPosition,  // ESC = row column, raw bytes offset by 20h
    kSingle,    // ESC final
  };
  Kind kind = Kind::kCsi;
  char marker = 0;  // CSI private marker (">", "?", "=", "<"), 0 if none
  char final = 0;
  // CSI: the numeric fields in order (empty fields are 0); kPosition: the two
  // raw bytes. Fields beyond kMaxEscapeParameters are dropped.
  std::array<int, kMaxEscapeParameters> parameters{};
  int parameter_count = 0;

  // Field i, 0 when missing.
  int Parameter(int i) const { return i < parameter_count ? parameters[i] : 0; }
  // Field i as a count or a 1-based position: missing or 0 means 1.
  int Count(int i) const { return Parameter(i) > 0 ? Parameter(i) : 1; }
  std::span<const int> Parameters() const { return {parameters.data(), static_cast<std::size_t>(parameter_count)}; }
};

// Feeds bytes one at a time. Outside a sequence every byte but ESC is
// reported as kNotEscape and belongs to the caller; inside one the parser
// keeps the bytes until the sequence is complete. A malformed sequence is
// swallowed whole; an ESC inside a sequence starts a new one.
class EscapeParser {
 public:
  enum class Step : std::uint8_t { kNotEscape, kPending, kComplete, kSwallowed };

  Step Feed(std::uint8_t byte);
  const EscapeSequence& sequence() const { return sequence_; }
  bool in_sequence() const { return state_ != State::kIdle; }

 private:
  enum class State : std::uint8_t {
    kIdle,
    kEscape,
    kCsiStart,
    kCsi,
    kCsiBroken,
    kCharset,
    kPositionRow,
    kPositionColumn
  };

  Step Start();
  Step FeedEscape(std::uint8_t byte);
  Step FeedCsi(std::uint8_t byte);
  Step Finish(char final);

  State state_ = State::kIdle;
  EscapeSequence sequence_;
  bool field_open_ = false;  // a CSI field has begun (digits or an empty field before ";")
};

// The attribute byte that ESC [ params m selects. Each sequence starts again
// from white, shown, not reversed; unknown parameters reset to that.
std::uint8_t SgrAttribute(std::span<const int> parameters);

// Shift-JIS lead bytes of kanji mode and the bytes that may follow them.
constexpr bool IsKanjiLead(std::uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEF);
}
constexpr bool IsKanjiTrail(std::uint8_t byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

}  // namespace pc98
