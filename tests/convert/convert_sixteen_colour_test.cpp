// export and import with --colours 16: the L plane, the 16 entries of the
// analog palette (or of --palette) in the sheet, transparent index 16, for a
// file the editor saved in 16-colour mode.
#include <gtest/gtest.h>

#include <cstdio>

#include "convert/colour_settings.h"
#include "convert/indexed_png.h"
#include "convert_fixture.h"
#include "support/scenario.h"

namespace {

using convert_test::ReadFile;
using convert_test::ScratchFolder;

// Row 0 of slot 1 in colours 0-15 and then a transparent dot, all slots
// made, saved as ROW16.DAT in the format of the D dialog keys.
std::string EditorFile16(const ScratchFolder& folder, const std::string& format_keys) {
  std::string keys = "key E\n" + format_keys + "key C 4 4 4 4 4 4 4 RETURN\nkey KP5 KP6\n";
  for (int c = 1; c <= 16; ++c) keys += "key C 6 RETURN\nkey KP5 KP6\n";
  keys += "press CTRL\nkey F\nrelease CTRL\nkey ESC\nkey S\ntype ROW16.DAT\nkey RETURN\n";
  const auto run = velkor_test::RunScenario(keys, folder.path().string(), 16);
  EXPECT_TRUE(run.result.errors.empty());
  return ReadFile(folder.path() / "ROW16.DAT");
}

host::LayoutOptions Options16(const char* format, const std::string& palette = "") {
  host::LayoutOptions options;
  options.format = format;
  options.colours = 16;
  options.palette = palette;
  return options;
}

host::DecodedPng ExportSheet(const ScratchFolder& folder, const host::LayoutOptions& layout) {
  host::ExportOptions options;
  options.layout = layout;
  options.inputs = {folder / "ROW16.DAT"};
  options.output = folder / "sheet.png";
  EXPECT_EQ(host::RunExport(options).error, "");
  return host::DecodePng(ReadFile(folder.path() / "sheet.png"), 1 << 20);
}

std::string ImportSheet(const ScratchFolder& folder, const host::LayoutOptions& layout) {
  host::ImportOptions options;
  options.layout = layout;
  options.inputs = {folder / "sheet.png"};
  options.output = folder / "BACK.DAT";
  EXPECT_EQ(host::RunImport(options).error, "");
  return ReadFile(folder.path() / "BACK.DAT");
}

TEST(ConvertSixteenColours, SheetsCarryTheAnalogPaletteAndImportToTheSameBytes) {
  struct Case {
    const char* format;
    const char* keys;
    int transparent_dot;  // the index dot 16 of row 0 gets
    std::size_t file_bytes;
  } const cases[] = {
      {"t1brg", "", 16, 12 * 32 * 4 * 5},
      {"t0brg", "key D 4 RETURN\n", 16, 12 * 32 * 4 * 5},
      {"brg", "key D 4 4 RETURN\n", 4, 12 * 32 * 4 * 4},
  };
  const auto defaults = host::AnalogColours(velkor::AnalogPaletteDefaults);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ScratchFolder folder;
    const std::string file = EditorFile16(folder, c.keys);
    ASSERT_EQ(file.size(), c.file_bytes);
    const host::DecodedPng sheet = ExportSheet(folder, Options16(c.format));
    ASSERT_TRUE(sheet.indexed) << sheet.error;
    ASSERT_GE(sheet.palette.size(), 16u);
    for (std::size_t n = 0; n < 16; ++n) EXPECT_EQ(sheet.palette[n], defaults[n]) << n;
    if (c.transparent_dot == 16) {
      ASSERT_EQ(sheet.palette.size(), 17u);
      EXPECT_EQ(sheet.palette_alpha[16], 0);
    }
    for (int x = 0; x < 16; ++x) EXPECT_EQ(sheet.index[static_cast<std::size_t>(x)], x) << x;
    EXPECT_EQ(sheet.index[16], c.transparent_dot);
    EXPECT_EQ(ImportSheet(folder, Options16(c.format)), file);
  }
}

TEST(ConvertSixteenColours, PaletteFileGivesTheSheetsColours) {
  ScratchFolder folder;
  const std::string file = EditorFile16(folder, "");
  std::string hex;
  for (int n = 0; n < 16; ++n) {
    char line[16];
    std::snprintf(line, sizeof line, "%02X%02X%02X\n", n * 16, 255 - n * 16, n * 3);
    hex += line;
  }
  convert_test::WriteFile(folder / "mine.hex", hex);
  const host::DecodedPng sheet = ExportSheet(folder, Options16("t1brg", folder / "mine.hex"));
  ASSERT_EQ(sheet.palette.size(), 17u) << sheet.error;
  EXPECT_EQ(sheet.palette[5], (host::PaletteColour{80, 175, 15}));
  EXPECT_EQ(ImportSheet(folder, Options16("t1brg", folder / "mine.hex")), file);
  // Eight colours read the same sheet as a different layout: four planes.
  host::LayoutOptions eight = Options16("t1brg");
  eight.colours = 8;
  host::ImportOptions options;
  options.layout = eight;
  options.inputs = {folder / "sheet.png"};
  options.output = folder / "EIGHT.DAT";
  EXPECT_NE(host::RunImport(options).error, "") << "indices 8-15 are no colours of an 8-colour sheet";
}

// info with --colours 16 weighs the layouts with the L plane: the editor's
// 32 x 32 T1BRGL comes first, and the slots are read with it.
TEST(ConvertSixteenColours, InfoFindsTheSixteenColourLayout) {
  ScratchFolder folder;
  EditorFile16(folder, "");
  host::InfoOptions options;
  options.layout = Options16("t1brg");
  options.inputs = {folder / "ROW16.DAT"};
  const host::CommandOutcome outcome = host::RunInfo(options);
  ASSERT_EQ(outcome.error, "");
  EXPECT_NE(outcome.out.find("twelve slots of:\n  32 x 32 T1BRGL (640 bytes a slot)\n"), std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("1: 1023 opaque dots, 1 transparent dots"), std::string::npos) << outcome.out;
}

}  // namespace
