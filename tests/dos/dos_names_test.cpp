// DOS 8.3 names: FCB templates, wildcard matching, host-name mapping and
// path splitting, as tables.
#include "dos/dos_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pc98::FcbName;
using pc98::Wildcards;

std::string Fcb(const std::optional<FcbName>& fcb) { return fcb ? std::string(fcb->begin(), fcb->end()) : "<none>"; }

TEST(DosNames, ParseFcbNameBuildsTheElevenByteTemplate) {
  struct Case {
    const char* text;
    Wildcards wildcards;
    const char* expected;
  };
  // A "*" fills the rest of its own field with "?" and whatever follows it there is dropped:
  // "A*B.C" becomes A, seven "?", then C and two blanks. Without a dot the extension is blank, not
  // wild, so "*" differs from "*.*". Overlong parts are cut to eight and three characters. With
  // kRejected a wildcard makes the whole name invalid.
  const Case cases[] = {
      {"PAT1.DAT", Wildcards::kRejected, "PAT1    DAT"},
      {"pat1.dat", Wildcards::kRejected, "PAT1    DAT"},
      {"PAT1", Wildcards::kRejected, "PAT1       "},
      {"*.*", Wildcards::kAllowed, "???????????"},
      {"*", Wildcards::kAllowed, "????????   "},
      {"*.", Wildcards::kAllowed, "????????   "},
      {"*.DAT", Wildcards::kAllowed, "????????DAT"},
      {"A*B.C", Wildcards::kAllowed, "A???????C  "},
      {"AB?.T*X", Wildcards::kAllowed, "AB?     T??"},
      {"VERYLONGNAME.TEXT", Wildcards::kRejected, "VERYLONGTEX"},
      {"\xB1\xB2.DAT", Wildcards::kRejected, "\xB1\xB2      DAT"},
      {"A-B_(1)!.{~}", Wildcards::kRejected, "A-B_(1)!{~}"},
      {"*.DAT", Wildcards::kRejected, "<none>"},
      {"", Wildcards::kAllowed, "<none>"},
      {".DAT", Wildcards::kAllowed, "<none>"},
      {"A.B.C", Wildcards::kAllowed, "<none>"},
      {"A+B", Wildcards::kAllowed, "<none>"},
      {"A\"B", Wildcards::kAllowed, "<none>"},
      {"..", Wildcards::kAllowed, "<none>"},
      {"A\x81", Wildcards::kAllowed, "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fcb(pc98::ParseFcbName(c.text, c.wildcards)), c.expected) << c.text;
  }
}

TEST(DosNames, MatchFollowsTheTemplateByteByByte) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // "?" also matches a padding blank, so "AB?.TXT" takes AB.TXT as well as ABC.TXT. ABCD.TXT fails
  // at the fourth place, where the pattern has a blank. "*" refuses PAT1.DAT because its blank
  // extension does not match DAT.
  const Case cases[] = {
      {"*.*", "PAT1.DAT", true},        {"*.*", "README", true},        {"*.DAT", "PAT1.DAT", true},
      {"*.dat", "PAT1.DAT", true},      {"*.DAT", "PAT1.DA", false},    {"*", "README", true},
      {"*", "PAT1.DAT", false},         {"*.", "README", true},         {"AB?.TXT", "AB.TXT", true},
      {"AB?.TXT", "ABC.TXT", true},     {"AB?.TXT", "ABCD.TXT", false}, {"A*B.C", "AXYZ.C", true},
      {"PAT?.DAT", "PAT12.DAT", false}, {"P*", "PAT1", true},
  };
  for (const Case& c : cases) {
    const auto pattern = pc98::ParseFcbName(c.pattern, Wildcards::kAllowed);
    const auto name = pc98::ParseFcbName(c.name, Wildcards::kRejected);
    // Both must have parsed before they are dereferenced below.
    ASSERT_TRUE(pattern && name) << c.pattern << " " << c.name;
    EXPECT_EQ(pc98::MatchFcb(*pattern, *name), c.matches) << c.pattern << " against " << c.name;
  }
}

TEST(DosNames, OnlyValidHostNamesAreSeen) {
  struct Case {
    const char* host;
    const char* expected;
  };
  // Stricter than ParseFcbName: a host name that is too long is not cut but left out, so PAT.DATA
  // gives nothing here. A trailing dot is refused as well.
  const Case cases[] = {
      {"PAT1.DAT", "PAT1    DAT"},
      {"pat1.dat", "PAT1    DAT"},
      {"README", "README     "},
      {"\xEF\xBD\xB1.DAT", "\xB1       DAT"},  // U+FF71, half-width katakana A
      {"VERYLONGNAME.DAT", "<none>"},
      {"PAT.DATA", "<none>"},
      {".hidden", "<none>"},
      {"PAT.", "<none>"},
      {"a b.dat", "<none>"},
      {"caf\xC3\xA9.txt", "<none>"},
      {"\xE3\x81\x82.DAT", "<none>"},  // hiragana has no single-byte form
      {"..", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fcb(pc98::FcbFromHostName(c.host)), c.expected) << c.host;
}

TEST(DosNames, NamesRoundTripBetweenFcbDosAndHostForms) {
  const auto plain = pc98::ParseFcbName("pat1.dat", Wildcards::kRejected);
  EXPECT_EQ(pc98::DosNameFromFcb(*plain), "PAT1.DAT");
  EXPECT_EQ(pc98::HostNameFromFcb(*plain), "PAT1.DAT");
  const auto bare = pc98::ParseFcbName("pat1", Wildcards::kRejected);
  // A blank extension gives no dot.
  EXPECT_EQ(pc98::DosNameFromFcb(*bare), "PAT1");
  // The bytes 0xA1 to 0xDF stand for U+FF61 to U+FF9F. 0xDF therefore becomes U+FF9F, whose second
  // UTF-8 byte is BE where that of 0xB1 is BD, so both forms are covered.
  const auto kana = pc98::ParseFcbName("\xB1\xDF.X", Wildcards::kRejected);
  EXPECT_EQ(pc98::HostNameFromFcb(*kana), "\xEF\xBD\xB1\xEF\xBE\x9F.X");
  EXPECT_EQ(Fcb(pc98::FcbFromHostName(pc98::HostNameFromFcb(*kana))), Fcb(kana));
}

TEST(DosNames, NameTextEndsAtTheFirstBlankOrNul) {
  EXPECT_EQ(pc98::DosNameText("A:PAT1.DAT     "), "A:PAT1.DAT");
  // The length of 5 keeps the NUL and the Y in the view, so it is the function that has to stop at
  // the NUL.
  EXPECT_EQ(pc98::DosNameText(std::string_view("A:X\0Y", 5)), "A:X");
  EXPECT_EQ(pc98::DosNameText("PAT 1.DAT"), "PAT");
  EXPECT_EQ(pc98::DosNameText("   "), "");
}

TEST(DosNames, SplitDosPathSeparatesDriveRootAndComponents) {
  struct Case {
    const char* text;
    int drive;
    bool absolute;
    std::vector<std::string> components;
  };
  // Drives count from 0 for A in either case, and -1 means that none was named; a character before
  // the colon that is no letter gives kNoSuchDrive. Both slashes separate, and a doubled one adds
  // no empty component. ".." is kept as it is, since resolving it is left to NormaliseDirectory.
  const Case cases[] = {
      {"A:\\", 0, true, {}},
      {"b:PAT.DAT", 1, false, {"PAT.DAT"}},
      {"PAT.DAT", -1, false, {"PAT.DAT"}},
      {"\\SUB\\X.DAT", -1, true, {"SUB", "X.DAT"}},
      {"C:..\\..\\X", 2, false, {"..", "..", "X"}},
      {"D:/A//B", 3, true, {"A", "B"}},
      {"1:X", pc98::kNoSuchDrive, false, {"X"}},
  };
  for (const Case& c : cases) {
    const pc98::DosPath path = pc98::SplitDosPath(c.text);
    EXPECT_EQ(path.drive, c.drive) << c.text;
    EXPECT_EQ(path.absolute, c.absolute) << c.text;
    EXPECT_EQ(path.components, c.components) << c.text;
  }
}

TEST(DosNames, NormaliseDirectoryNeverClimbsAboveTheRoot) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(pc98::NormaliseDirectory({"..", "..", "X"}), Parts{"X"});
  // "." changes nothing, the first ".." removes DEEP, the second removes SUB, and the third finds
  // the root and is ignored. The result is an empty list, meaning the root, which is not the same
  // as no result.
  EXPECT_EQ(pc98::NormaliseDirectory({"sub", ".", "deep", "..", "..", ".."}), Parts{});
  EXPECT_EQ(pc98::NormaliseDirectory({"sub", "deep"}), (Parts{"SUB", "DEEP"}));
  // A component that is no valid name, here a wildcard and then three dots, makes the whole path
  // fail instead of being skipped.
  EXPECT_FALSE(pc98::NormaliseDirectory({"S*B"}));
  EXPECT_FALSE(pc98::NormaliseDirectory({"..."}));
}

}  // namespace
