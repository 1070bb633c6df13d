#include "machine/sjis.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// iconv's CP932, which the built-in table was made from; with the C
// library's iconv the two must agree on every character.
std::string IconvCp932(const std::string& utf8, bool* converted) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  *converted = false;
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* dst = out.data();
  size_t out_left = out.size();
  *converted = iconv(cd, &in, &in_left, &dst, &out_left) != static_cast<size_t>(-1) && in_left == 0;
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

std::string Utf8Of(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

TEST(Sjis, EveryCharacterOfThePlaneConvertsAsIconvCp932Does) {
  bool available = false;
  IconvCp932("a", &available);
  // A C library without CP932 (musl, under node) has nothing to compare with.
  if (!available) GTEST_SKIP() << "iconv has no CP932";
  int compared = 0;
  for (char32_t code = 1; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    bool converted = false;
    const std::string expected = IconvCp932(Utf8Of(code), &converted);
    if (!converted) {
      EXPECT_EQ(pc98::Utf8ToSjis(Utf8Of(code)), "?") << std::hex << static_cast<unsigned>(code);
      continue;
    }
    ++compared;
    ASSERT_EQ(pc98::Utf8ToSjis(Utf8Of(code)), expected) << std::hex << static_cast<unsigned>(code);
  }
  EXPECT_GT(compared, 7000);
}

TEST(Sjis, TextsWithKanaKanjiAndBadBytes) {
  const struct {
    std::string utf8;
    std::string sjis;
  } cases[] = {
      {"PAT1.DAT", "PAT1.DAT"},
      {"\\~", "\\~"},
      {"ｾｰﾌﾞ", "\xBE\xB0\xCC\xDE"},
      {"編集", "\x95\xD2\x8F\x57"},
      {"a\xFF"
       "b",
       "a?b"},                      // a byte that starts no character
      {"a\xE3\x81", "a?"},          // a character cut off at the end
      {"\xF0\x9F\x98\x80!", "?!"},  // beyond the plane: no Shift-JIS form
      {"\xC0\xAF", "?"},            // an overlong form
  };
  for (const auto& c : cases) EXPECT_EQ(pc98::Utf8ToSjis(c.utf8), c.sjis) << c.utf8;
}

}  // namespace
