/*
 * Checks palettes as text first and as files on disk after that. Text made by PaletteFileText goes
 * back through ParsePaletteText, and fixed strings pin both the written form and the variations
 * the reader accepts. Damaged texts must name the fault, with its line where there is one. The
 * file functions add the choice of kind by extension, the number of colours the caller needs, and
 * an exit code for each failure.
 */
#include "convert/palette_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using host::PaletteColour;
using host::PaletteFileKind;

// Holds both ends of the range and one-digit values, which show whether hex output keeps its
// leading zeros (010203). The disk test relies on there being four colours.
const std::vector<PaletteColour> kSome = {{0, 0, 0}, {255, 0, 128}, {1, 2, 3}, {170, 85, 255}};

TEST(PaletteFile, KindFollowsTheExtensionInAnyCase) {
  EXPECT_EQ(host::PaletteFileKindOf("a/b.gpl"), PaletteFileKind::kGimp);
  EXPECT_EQ(host::PaletteFileKindOf("B.PAL"), PaletteFileKind::kJasc);
  EXPECT_EQ(host::PaletteFileKindOf("x.Hex"), PaletteFileKind::kHex);
  EXPECT_EQ(host::PaletteFileKindOf("x.png"), std::nullopt);
  // The extension is taken from the last part of the path, so a dot in a folder's name does not
  // count, nor does a bare "gpl" without a dot.
  EXPECT_EQ(host::PaletteFileKindOf("dir.gpl/file"), std::nullopt);
  EXPECT_EQ(host::PaletteFileKindOf("gpl"), std::nullopt);
}

TEST(PaletteFile, EveryKindReadsBackWhatItWrote) {
  for (const auto kind : {PaletteFileKind::kGimp, PaletteFileKind::kJasc, PaletteFileKind::kHex}) {
    const std::string text = host::PaletteFileText(kind, kSome, "test");
    const host::PaletteText read = host::ParsePaletteText(kind, text);
    EXPECT_EQ(read.error, "") << text;
    EXPECT_EQ(read.colours, kSome) << text;
  }
}

// GIMP numbers are padded to three characters and followed by a tab and a name; JASC has CRLF line
// ends and a count; hex is lower case without '#'.
TEST(PaletteFile, WrittenTextsHaveTheCommonForms) {
  const std::vector<PaletteColour> two = {{0, 0, 255}, {255, 255, 0}};
  EXPECT_EQ(host::PaletteFileText(PaletteFileKind::kGimp, two, "pc98"),
            "GIMP Palette\nName: pc98\nColumns: 8\n#\n  0   0 255\tColour 0\n255 255   0\tColour 1\n");
  EXPECT_EQ(host::PaletteFileText(PaletteFileKind::kJasc, two, "pc98"),
            "JASC-PAL\r\n0100\r\n2\r\n0 0 255\r\n255 255 0\r\n");
  EXPECT_EQ(host::PaletteFileText(PaletteFileKind::kHex, two, "pc98"), "0000ff\nffff00\n");
}

TEST(PaletteFile, ReadsFilesAsOtherToolsWriteThem) {
  const std::vector<PaletteColour> two = {{16, 32, 48}, {255, 254, 253}};
  struct Case {
    PaletteFileKind kind;
    std::string text;
  };
  // Accepted variations: CRLF or LF, blank lines, GIMP comments and names with spaces, tabs
  // between numbers, a last line without a newline, and hex in either case with or without '#'.
  const Case cases[] = {
      {PaletteFileKind::kGimp,
       "GIMP Palette\r\nName: Sweet\r\nColumns: 4\r\n# made elsewhere\r\n\r\n"
       " 16  32  48\tUntitled\r\n255 254 253 named with spaces\r\n"},
      {PaletteFileKind::kGimp, "GIMP Palette\n16 32 48\n255\t254\t253"},
      {PaletteFileKind::kJasc, "JASC-PAL\r\n0100\r\n2\r\n16 32 48\r\n255 254 253\r\n\r\n"},
      {PaletteFileKind::kHex, "102030\r\nFFFEFD\r\n"},
      {PaletteFileKind::kHex, "#102030\n\n#fffefd"},
  };
  for (const Case& c : cases) {
    const host::PaletteText read = host::ParsePaletteText(c.kind, c.text);
    EXPECT_EQ(read.error, "") << c.text;
    EXPECT_EQ(read.colours, two) << c.text;
  }
}

TEST(PaletteFile, DamagedTextsSayWhatAndWhere) {
  struct Case {
    PaletteFileKind kind;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {PaletteFileKind::kGimp, "", "not a GIMP palette"},
      {PaletteFileKind::kGimp, "JASC-PAL\n", "not a GIMP palette"},
      {PaletteFileKind::kGimp, "GIMP Palette\n1 2 3\n1 2 256\n", "line 3: not a colour"},
      {PaletteFileKind::kGimp, "GIMP Palette\n1 2\n", "line 2: not a colour"},
      {PaletteFileKind::kGimp, "GIMP Palette\n12x 2 3\n", "line 2: not a colour"},
      {PaletteFileKind::kGimp, "GIMP Palette\nName: none\n", "holds no colours"},
      {PaletteFileKind::kJasc, "JASC-PAL\n0100\n", "not a JASC palette"},
      {PaletteFileKind::kJasc, "JASC-PAL\n0100\nmany\n", "line 3: not a colour count"},
      {PaletteFileKind::kJasc, "JASC-PAL\n0100\n2\n1 2 3\n", "has 1 colour, not the 2"},
      {PaletteFileKind::kJasc, "JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n", "line 5: more colours than the count"},
      {PaletteFileKind::kJasc, "JASC-PAL\n0100\n1\n1 2 3 name\n", "line 4: not a colour"},
      {PaletteFileKind::kHex, "12345\n", "line 1: not a colour"},
      {PaletteFileKind::kHex, "123456\n12345g\n", "line 2: not a colour"},
      {PaletteFileKind::kHex, "\n\n", "holds no colours"},
  };
  for (const Case& c : cases) {
    const host::PaletteText read = host::ParsePaletteText(c.kind, c.text);
    // Looks for a part of the message, so the expected texts can be shorter than the full wording.
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.text << " gave: " << read.error;
  }
}

TEST(PaletteFile, FilesOnDiskWithTheirErrors) {
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("velkor-palette-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string gpl = (folder / "colours.gpl").string();
  ASSERT_EQ(host::WritePaletteFile(gpl, kSome, "x"), std::nullopt);
  // The second argument is how many colours the caller needs; the file holds exactly 4.
  const host::PaletteRead read = host::ReadPaletteFile(gpl, 4);
  EXPECT_FALSE(read.error.has_value());
  EXPECT_EQ(read.colours, kSome);

  // Too few colours is an error that gives both numbers, not a palette filled up to 8.
  const host::PaletteRead short_file = host::ReadPaletteFile(gpl, 8);
  ASSERT_TRUE(short_file.error.has_value());
  EXPECT_EQ(short_file.error->Line(), "velkor: " + gpl + ": has 4 colours, 8 are needed");
  EXPECT_EQ(short_file.error->exit_code, 2);

  const host::PaletteRead missing = host::ReadPaletteFile((folder / "none.hex").string(), 1);
  ASSERT_TRUE(missing.error.has_value());
  EXPECT_EQ(missing.error->exit_code, 1);
  // This file does not exist either, yet the code is 2 and not the 1 of a missing file, so the
  // unknown extension is what gets reported.
  const host::PaletteRead wrong_kind = host::ReadPaletteFile((folder / "colours.txt").string(), 1);
  ASSERT_TRUE(wrong_kind.error.has_value());
  EXPECT_EQ(wrong_kind.error->exit_code, 2);
  fs::remove_all(folder);
}

// The index is a bit mask: 1 is blue, 2 red, 4 green. Index 6 is 4 + 2, green and red, which gives
// yellow (255, 255, 0).
TEST(PaletteFile, DefaultDigitalColoursFollowTheColourCode) {
  const auto colours = host::DefaultDigitalColours();
  EXPECT_EQ(colours[0], (PaletteColour{0, 0, 0}));
  EXPECT_EQ(colours[1], (PaletteColour{0, 0, 255}));
  EXPECT_EQ(colours[2], (PaletteColour{255, 0, 0}));
  EXPECT_EQ(colours[4], (PaletteColour{0, 255, 0}));
  EXPECT_EQ(colours[6], (PaletteColour{255, 255, 0}));
  EXPECT_EQ(colours[7], (PaletteColour{255, 255, 255}));
}

}  // namespace
