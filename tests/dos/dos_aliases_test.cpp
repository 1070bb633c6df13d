// Which DOS name each host name of a folder goes by: plain 8.3 names (any
// case), case twins, and aliases for every other name.
#include "dos/dos_aliases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dos/dos_names.h"

namespace {

// host name -> DOS name ("" when not seen), assigned for the whole folder.
std::map<std::string, std::string> Assign(const std::vector<std::string>& host_names) {
  // The views point into `host_names`, which outlives the call. The results come back in the same
  // order, so index i joins a host name to its DOS name.
  const std::vector<std::string_view> views(host_names.begin(), host_names.end());
  const auto names = pc98::AssignDosNames(views);
  std::map<std::string, std::string> out;
  for (std::size_t i = 0; i < host_names.size(); ++i) {
    out[host_names[i]] = names[i] ? pc98::DosNameFromFcb(*names[i]) : "";
  }
  return out;
}

TEST(DosAliases, EveryHostNameGetsOneDosNameAndHiddenOnesNone) {
  // The A-umlaut literal is split in two because a hex escape takes every hex digit that follows:
  // in one piece, B and C would become part of \x84.
  const std::vector<std::string> folder = {
      "sprites01.dat",
      "sprites02.dat",
      "my sprite.dat",
      "a.b.c.dat",
      "\xC3\x84"
      "BC.DAT",
      "pat1.dat",
      "README",
      "readme.markdown",
      ".hidden",
      "\xEF\xBD\xB1\xEF\xBD\xB2.dat",
      "\xE6\x97\xA5.dat",
      "x.tar.gz",
      "trailing.",
      "NOEXT",
      "-!{}.~",
      "a b",
  };
  // An alias keeps up to six characters of the stem before "~1" and three of the extension.
  // "readme.markdown" needs one for its extension alone: README would fit, but MARKDOWN is cut to
  // MAR.
  const std::map<std::string, std::string> expected = {
      {"sprites01.dat", "SPRITE~1.DAT"},
      {"sprites02.dat", "SPRITE~2.DAT"},
      {"my sprite.dat", "MYSPRI~1.DAT"},  // the blank left out
      {"a.b.c.dat", "ABC~1.DAT"},         // the extension after the last dot
      {"\xC3\x84"
       "BC.DAT",
       "BC~1.DAT"},              // A-umlaut is no DOS character
      {"pat1.dat", "PAT1.DAT"},  // a lower-case 8.3 name is that name
      {"README", "README"},
      {"readme.markdown", "README~1.MAR"},
      {".hidden", ""},
      {"\xEF\xBD\xB1\xEF\xBD\xB2.dat", "\xB1\xB2.DAT"},  // half-width katakana are DOS characters
      {"\xE6\x97\xA5.dat", "~1.DAT"},                    // nothing valid before the dot
      {"x.tar.gz", "XTAR~1.GZ"},
      {"trailing.", "TRAILI~1"},
      {"NOEXT", "NOEXT"},
      {"-!{}.~", "-!{}.~"},
      {"a b", "AB~1"},
  };
  EXPECT_EQ(Assign(folder), expected);
}

TEST(DosAliases, CaseTwinsTheFirstInByteOrderKeepsTheNameTheOthersGetAliases) {
  struct Case {
    std::vector<std::string> folder;
    std::map<std::string, std::string> expected;
  };
  // Capitals sort before small letters in byte order, so PAT.DAT comes before Pat.dat and that
  // before pat.dat. Most folders list the winner late, which shows that the position in the list
  // does not decide.
  const Case cases[] = {
      {{"pat.dat", "PAT.DAT"}, {{"PAT.DAT", "PAT.DAT"}, {"pat.dat", "PAT~1.DAT"}}},
      {{"pat.dat", "Pat.dat", "PAT.DAT"}, {{"PAT.DAT", "PAT.DAT"}, {"Pat.dat", "PAT~1.DAT"}, {"pat.dat", "PAT~2.DAT"}}},
      {{"pat.dat", "pAT.dat"}, {{"pAT.dat", "PAT.DAT"}, {"pat.dat", "PAT~1.DAT"}}},
      // A plain name is never taken by an alias: the twin skips PAT~1.
      {{"PAT.DAT", "pat.dat", "PAT~1.DAT"},
       {{"PAT.DAT", "PAT.DAT"}, {"PAT~1.DAT", "PAT~1.DAT"}, {"pat.dat", "PAT~2.DAT"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Assign(c.folder), c.expected) << c.folder.front();
}

TEST(DosAliases, CollidingStemsCountOnAndLongNumbersShortenTheStem) {
  std::vector<std::string> folder;
  // Twelve names with the same first six letters. Up to ~9 the number takes two places and leaves
  // six for the stem; from ~10 it takes three, so the stem drops to LONGN.
  for (int i = 1; i <= 12; ++i) folder.push_back("longname" + std::to_string(100 + i) + ".dat");
  folder.push_back("SPRITE~1.DAT");  // a host file already named like an alias
  folder.push_back("spritesheet.dat");
  const auto names = Assign(folder);
  EXPECT_EQ(names.at("longname101.dat"), "LONGNA~1.DAT");
  EXPECT_EQ(names.at("longname109.dat"), "LONGNA~9.DAT");
  EXPECT_EQ(names.at("longname110.dat"), "LONGN~10.DAT");
  EXPECT_EQ(names.at("longname112.dat"), "LONGN~12.DAT");
  EXPECT_EQ(names.at("SPRITE~1.DAT"), "SPRITE~1.DAT");
  // ~1 is held by the host file that really has that name, so the count goes on to ~2.
  EXPECT_EQ(names.at("spritesheet.dat"), "SPRITE~2.DAT");
  std::vector<std::string> all;
  for (const auto& [host, dos] : names) all.push_back(dos);
  // Sorting brings equal names side by side, where adjacent_find can see them.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "no two host files share a DOS name";
}

TEST(DosAliases, TheNamesDependOnTheFolderNotOnTheOrderItIsRead) {
  std::vector<std::string> folder = {"pat.dat",       "PAT.DAT",      "sprites01.dat", "sprites02.dat", "Sprites01.dat",
                                     "my sprite.dat", "SPRITE~2.DAT", "a.b.c.dat",     "abc.dat.old"};
  const auto first = Assign(folder);
  // The fixed seed gives the same sequence of random numbers on each run, so a failing order can
  // be met again. Assign returns a map keyed by host name, so the comparison itself does not
  // depend on the order.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(folder.begin(), folder.end(), random);
    EXPECT_EQ(Assign(folder), first);
  }
}

TEST(DosAliases, EveryAliasIsAValidDosName) {
  // Includes stems with nothing usable and bytes that are not complete UTF-8, such as \xEF\xBD,
  // two bytes of a three-byte character; these must still give an alias.
  for (const char* host : {"sprites01.dat", "\xE6\x97\xA5\xE6\x9C\xAC", "a.b", "~", "x.\xFF\xFE", "\xEF\xBD"}) {
    // The stem shrinks as the number grows: 9999999 and its "~" fill all eight places and leave no
    // stem at all.
    for (const unsigned number : {1u, 9u, 10u, 123456u, 9999999u}) {
      const auto alias = pc98::AliasName(host, number);
      ASSERT_TRUE(alias) << host << " " << number;
      const std::string text = pc98::DosNameFromFcb(*alias);
      // Reading the alias back with wildcards rejected must give the same eleven bytes, which
      // proves that it holds valid characters only.
      EXPECT_EQ(pc98::ParseFcbName(text, pc98::Wildcards::kRejected), alias) << text;
    }
    EXPECT_FALSE(pc98::AliasName(host, 10000000u)) << "eight places hold no longer number";
  }
}

}  // namespace
