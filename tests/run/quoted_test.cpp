// Text quoted for error messages: UTF-8 kept, controls and broken bytes
// escaped, long text cut.
#include "run/quoted.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

TEST(Quoted, KeepsUtf8AndEscapesTheRest) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"kee", "\"kee\""},
      {"h\xC3\xA9llo \xE3\x83\x91\xF0\x9F\x98\x80", "\"h\xC3\xA9llo \xE3\x83\x91\xF0\x9F\x98\x80\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\t\r\n\x01\x1B\x7F", "\"\\t\\r\\n\\x01\\x1B\\x7F\""},
      // Bytes that are no UTF-8: a stray continuation, a lead without its
      // continuation, an overlong form, a surrogate, beyond U+10FFFF, a C1
      // control, Shift-JIS.
      {"\x80", "\"\\x80\""},
      {"\xC3x", "\"\\xC3x\""},
      {"\xC0\xAF", "\"\\xC0\\xAF\""},
      {"\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},
      {"\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},
      {"\xC2\x85", "\"\\xC2\\x85\""},
      {"\x83\x70\x83\x5E", "\"\\x83p\\x83^\""},
      {"\xE3\x83", "\"\\xE3\\x83\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Quoted(c.text), c.quoted) << c.text;
}

TEST(Quoted, CutsAfterSixtyCharacters) {
  EXPECT_EQ(Quoted(std::string(60, 'x')), "\"" + std::string(60, 'x') + "\"");
  EXPECT_EQ(Quoted(std::string(61, 'x')), "\"" + std::string(60, 'x') + "\"...");
  // Characters, not bytes: sixty two-byte characters fit, and an escaped
  // byte counts once.
  std::string accents;
  for (int i = 0; i < 61; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(Quoted(accents), "\"" + accents.substr(0, 120) + "\"...");
  EXPECT_EQ(Quoted(std::string(100, '\xFF')).size(), 2 + 60 * 4 + 3);
}

}  // namespace
}  // namespace host
