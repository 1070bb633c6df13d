/*
 * Feeds byte strings to the escape-sequence parser alone, with no screen behind it, and checks how
 * it sorts them. Parse gives every byte to a new parser and records the outcome: bytes handed back
 * as plain text, completed sequences, and nothing for bytes that are pending or dropped. Because
 * the parser is new on each call, no half-read sequence carries over from one case to the next.
 */
#include "machine/console_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc98 {
namespace {

// If nothing completed, `last` is still a default EscapeSequence, so check `completed` before
// relying on it. With several sequences it holds the latest.
struct Parsed {
  int completed = 0;   // sequences reported complete
  std::string passed;  // bytes handed back as not part of a sequence
  EscapeSequence last;
};

Parsed Parse(std::string_view bytes) {
  EscapeParser parser;
  Parsed out;
  for (const char c : bytes) {
    switch (parser.Feed(static_cast<std::uint8_t>(c))) {
      case EscapeParser::Step::kNotEscape:
        out.passed += c;
        break;
      case EscapeParser::Step::kComplete:
        ++out.completed;
        out.last = parser.sequence();
        break;
      // Bytes in the middle of a sequence and bytes of a malformed one both end up here. A
      // swallowed byte therefore shows only by its absence from `passed`.
      default:
        break;
    }
  }
  return out;
}

std::vector<int> Fields(const EscapeSequence& s) { return {s.Parameters().begin(), s.Parameters().end()}; }

TEST(EscapeParserTest, CsiFields) {
  struct Case {
    const char* bytes;
    char marker;
    char final;
    std::vector<int> fields;
  };
  // An empty field counts as 0, also after a trailing semicolon, but "ESC[H" has no fields at all.
  // Fields beyond the eighth are dropped while the sequence still completes: ten numbers leave 1
  // to 8.
  const Case cases[] = {
      {"\x1b[5;10H", 0, 'H', {5, 10}},
      {"\x1b[H", 0, 'H', {}},
      {"\x1b[;5H", 0, 'H', {0, 5}},
      {"\x1b[5;H", 0, 'H', {5, 0}},
      {"\x1b[;m", 0, 'm', {0, 0}},
      {"\x1b[20;32m", 0, 'm', {20, 32}},
      {"\x1b[>5h", '>', 'h', {5}},
      {"\x1b[>1l", '>', 'l', {1}},
      {"\x1b[0001M", 0, 'M', {1}},
      {"\x1b[123456789012J", 0, 'J', {9999}},  // clamped, never overflows
      {"\x1b[1;2;3;4;5;6;7;8;9;10m", 0, 'm', {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    // Skips the ESC, so that the trace is printable.
    SCOPED_TRACE(c.bytes + 1);
    const Parsed p = Parse(c.bytes);
    ASSERT_EQ(p.completed, 1);
    EXPECT_EQ(p.passed, "");
    EXPECT_EQ(p.last.kind, EscapeSequence::Kind::kCsi);
    EXPECT_EQ(p.last.marker, c.marker);
    EXPECT_EQ(p.last.final, c.final);
    EXPECT_EQ(Fields(p.last), c.fields);
  }
}

TEST(EscapeParserTest, CountAndParameterDefaults) {
  const EscapeSequence s = Parse("\x1b[0;7H").last;
  EXPECT_EQ(s.Parameter(0), 0);
  // Count reads a zero or absent field as 1, which suits repeat counts and 1-based positions,
  // while Parameter gives 0 for both.
  EXPECT_EQ(s.Count(0), 1);
  EXPECT_EQ(s.Count(1), 7);
  EXPECT_EQ(s.Parameter(5), 0);
  EXPECT_EQ(s.Count(5), 1);
}

TEST(EscapeParserTest, OtherSequenceKinds) {
  Parsed p = Parse("\x1b)3");
  EXPECT_EQ(p.last.kind, EscapeSequence::Kind::kCharset);
  EXPECT_EQ(p.last.final, '3');

  p = Parse("\x1b=%(");
  EXPECT_EQ(p.last.kind, EscapeSequence::Kind::kPosition);
  // The two position bytes are stored raw, "%" as 25h and "(" as 28h. The offset of 20h is still
  // in them, so whoever uses the fields has to take it off.
  EXPECT_EQ(Fields(p.last), (std::vector<int>{0x25, 0x28}));

  p = Parse("\x1b*");
  EXPECT_EQ(p.last.kind, EscapeSequence::Kind::kSingle);
  EXPECT_EQ(p.last.final, '*');
}

// Malformed sequences vanish with all their bytes; what follows is plain text
// again. An ESC inside a sequence starts a new one.
TEST(EscapeParserTest, MalformedSequencesAreSwallowed) {
  struct Case {
    const char* bytes;
    int completed;
    const char* passed;
  };
  // Swallowing ends in two ways. After a misplaced printable byte it runs through the final byte,
  // so "5H" vanishes in the first case. A control byte ends it at once and is dropped itself, so
  // the "o" right after "\r" is already text.
  const Case cases[] = {
      {"\x1b[ 5Hok", 0, "ok"},        // intermediate byte
      {"\x1b[5>Hok", 0, "ok"},        // marker after a field
      {"\x1b[12\rok", 0, "ok"},       // control byte inside
      {"\x1b\x07ok", 0, "ok"},        // control byte after ESC
      {"\x1b[12\x1b[3Kok", 1, "ok"},  // ESC restarts
      {"\x1b\x1b[Kok", 1, "ok"},     {"a\x1b[Kb", 1, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const Parsed p = Parse(c.bytes);
    EXPECT_EQ(p.completed, c.completed);
    EXPECT_EQ(p.passed, c.passed);
  }
}

}  // namespace
}  // namespace pc98
