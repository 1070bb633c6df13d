// The console codes and the compile-time join of texts that carry them.
#include "core/console_codes.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace std::string_view_literals;

TEST(ConsoleCodesTest, CodesAreTheConsolesEscapeSequences) {
  const struct {
    std::string_view named;
    std::string_view bytes;
  } cases[] = {
      {velkor::kHideCursor, "\x1b[>5h"}, {velkor::kShowCursor, "\x1b[>5l"},   {velkor::kHideKeyRow, "\x1b[>1h"},
      {velkor::kShowKeyRow, "\x1b[>1l"}, {velkor::kGraphMode, "\x1b)3"},      {velkor::kKanjiMode, "\x1b)0"},
      {velkor::kReverse, "\x1b[7m"},     {velkor::kAttributesOff, "\x1b[0m"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.named, c.bytes);
}

TEST(ConsoleCodesTest, JoinKeepsEveryByteInOrderAndEndsWithNul) {
  // A NUL and bytes above 7Fh inside a part are kept; each part's own
  // terminating NUL is not.
  constexpr auto kText = velkor::Join("a\0b", velkor::kHideCursor, "\x96", "");
  constexpr std::string_view kExpected = "a\0b\x1b[>5h\x96"sv;
  EXPECT_EQ(kText.view(), kExpected);
  EXPECT_EQ(kText.bytes[kExpected.size()], '\0');
  EXPECT_EQ(std::string_view{velkor::Join("x")}, "x");
}

}  // namespace
