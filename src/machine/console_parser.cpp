/*
 * Recognises escape sequences one byte at a time. Feed() hands bytes outside a sequence back to
 * the caller, and on kComplete the result stands in sequence_ until the next escape byte clears
 * it. Malformed sequences are consumed without a result. Separately, SgrAttribute() folds a list
 * of SGR parameters into one attribute byte.
 */
#include "console_parser.h"

#include <algorithm>

namespace pc98 {
namespace {

constexpr int kMaxParameterValue = 9999;

constexpr bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
constexpr bool IsPrivateMarker(std::uint8_t byte) { return byte >= 0x3C && byte <= 0x3F; }
// Everything from 7Fh up counts too, so a Shift-JIS byte inside an ESC [ sequence ends it and is
// itself swallowed.
constexpr bool IsControlByte(std::uint8_t byte) { return byte < 0x20 || byte >= 0x7F; }

// Colour bits (7 green, 6 red, 5 blue) in the order of SGR 30-37 (black, red,
// green, yellow, blue, magenta, cyan, white) and of SGR 17-23 (red, blue,
// magenta, green, yellow, cyan, white).
constexpr std::array<std::uint8_t, 8> kAnsiColours{0x00, 0x40, 0x80, 0xC0, 0x20, 0x60, 0xA0, 0xE0};
constexpr std::array<std::uint8_t, 7> kNecColours{0x40, 0x20, 0x60, 0x80, 0xC0, 0xA0, 0xE0};
constexpr std::uint8_t kColourMask = 0xE0;

constexpr std::uint8_t WithColour(std::uint8_t attribute, std::uint8_t colour) {
  return static_cast<std::uint8_t>((attribute & ~kColourMask) | colour);
}

// One SGR parameter applied to the attribute built so far.
std::uint8_t ApplySgr(std::uint8_t attribute, int parameter) {
  if (parameter >= 17 && parameter <= 23) return WithColour(attribute, kNecColours[parameter - 17]);
  if (parameter >= 30 && parameter <= 37) return WithColour(attribute, kAnsiColours[parameter - 30]);
  // Sets the same colour bits as 31-37 plus the 04h bit that 7 and 40 set: 41 turns E1h into 45h.
  if (parameter >= 41 && parameter <= 47) return WithColour(attribute, kAnsiColours[parameter - 40]) | 0x04;
  switch (parameter) {
    case 1:
      return attribute;  // highlight: no effect on a colour display
    case 2:
      return attribute | 0x10;
    case 4:
      return attribute | 0x08;
    case 5:
      return attribute | 0x02;
    case 7:
    case 40:
      return attribute | 0x04;
    case 8:
    case 16:
      return attribute & 0xFE;
    default:
      // Discards what earlier parameters built: 4, 99, 31 goes E9h, E1h, 41h.
      return 0xE1;  // 0 and anything unknown
  }
}

}  // namespace

std::uint8_t SgrAttribute(std::span<const int> parameters) {
  // Starts from a fixed value, not the current attribute, so an empty list gives E1h.
  std::uint8_t attribute = 0xE1;
  for (const int parameter : parameters) attribute = ApplySgr(attribute, parameter);
  return attribute;
}

EscapeParser::Step EscapeParser::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::kIdle:
      if (byte != kEscapeByte) return Step::kNotEscape;
      return Start();
    case State::kEscape:
      return FeedEscape(byte);
    case State::kCsiStart:
      // Set before the byte is examined: a marker counts only directly after the bracket, and a
      // later one breaks the sequence.
      state_ = State::kCsi;
      if (IsPrivateMarker(byte)) {
        sequence_.marker = static_cast<char>(byte);
        return Step::kPending;
      }
      return FeedCsi(byte);
    case State::kCsi:
    case State::kCsiBroken:
      return FeedCsi(byte);
    case State::kCharset:
      if (byte == kEscapeByte) return Start();
      sequence_.kind = EscapeSequence::Kind::kCharset;
      return Finish(static_cast<char>(byte));
    case State::kPositionRow:
      // Both position bytes are stored unchecked; here even an escape byte is a coordinate and
      // starts nothing new.
      sequence_.parameters[0] = byte;
      state_ = State::kPositionColumn;
      return Step::kPending;
    case State::kPositionColumn:
      sequence_.kind = EscapeSequence::Kind::kPosition;
      sequence_.parameters[1] = byte;
      sequence_.parameter_count = 2;
      return Finish(0);
  }
  return Step::kSwallowed;
}

EscapeParser::Step EscapeParser::Start() {
  // Also runs when an escape byte interrupts a sequence, whose half-read fields must not leak into
  // the new one.
  sequence_ = EscapeSequence{};
  field_open_ = false;
  state_ = State::kEscape;
  return Step::kPending;
}

EscapeParser::Step EscapeParser::FeedEscape(std::uint8_t byte) {
  switch (byte) {
    case '[':
      state_ = State::kCsiStart;
      return Step::kPending;
    case ')':
      state_ = State::kCharset;
      return Step::kPending;
    case '=':
      state_ = State::kPositionRow;
      return Step::kPending;
    case kEscapeByte:
      return Start();
    default:
      break;
  }
  if (IsControlByte(byte)) {
    state_ = State::kIdle;
    return Step::kSwallowed;
  }
  sequence_.kind = EscapeSequence::Kind::kSingle;
  return Finish(static_cast<char>(byte));
}

EscapeParser::Step EscapeParser::FeedCsi(std::uint8_t byte) {
  if (byte == kEscapeByte) return Start();
  if (IsControlByte(byte)) {
    state_ = State::kIdle;
    return Step::kSwallowed;
  }
  if (IsFinalByte(byte)) {
    // The final byte of a broken sequence is consumed as well, so it does not show up as text.
    if (state_ == State::kCsiBroken) {
      state_ = State::kIdle;
      return Step::kSwallowed;
    }
    sequence_.kind = EscapeSequence::Kind::kCsi;
    return Finish(static_cast<char>(byte));
  }
  if (state_ == State::kCsiBroken) return Step::kPending;
  // Fields past the last stored one are read and dropped.
  int& count = sequence_.parameter_count;
  if (byte >= '0' && byte <= '9') {
    if (!field_open_) {
      // Stops one past the limit. That extra value marks fields to be dropped; without it their
      // digits would be appended to the last stored field.
      count = std::min(count + 1, kMaxEscapeParameters + 1);
      field_open_ = true;
    }
    if (count <= kMaxEscapeParameters) {
      int& value = sequence_.parameters[count - 1];
      // Capping at each digit keeps a long run of digits from overflowing the int.
      value = std::min(value * 10 + (byte - '0'), kMaxParameterValue);
    }
    return Step::kPending;
  }
  if (byte == ';') {
    // For ";5" this counts the empty first field and the next line the second, so 5 is stored in
    // parameters[1].
    if (!field_open_) count = std::min(count + 1, kMaxEscapeParameters + 1);  // an empty field before ";"
    count = std::min(count + 1, kMaxEscapeParameters + 1);                    // the field after it
    field_open_ = true;
    return Step::kPending;
  }
  state_ = State::kCsiBroken;  // intermediate bytes, misplaced markers: not a sequence we know
  return Step::kPending;
}

EscapeParser::Step EscapeParser::Finish(char final) {
  sequence_.final = final;
  // Takes back the extra count, so readers see stored fields only.
  sequence_.parameter_count = std::min(sequence_.parameter_count, kMaxEscapeParameters);
  state_ = State::kIdle;
  return Step::kComplete;
}

}  // namespace pc98
