// The P, D, S and C commands through the script runner: palette port
// writes, the transparent colour over all slots, the format and size
// dialogs with their redraw, and the colour indicator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "tools_scenario.h"

namespace {

using velkor_test::Columns;
using velkor_test::PaletteWrites;
using velkor_test::RunInEditor;
using velkor_test::RunScenario;
using Writes = std::vector<std::string>;

TEST(ToolsPaletteScenario, DigitPairsWriteTheirPort) {
  EXPECT_EQ(PaletteWrites(RunInEditor("key P 3 5\n")), (Writes{"A8 57"}));
  EXPECT_EQ(PaletteWrites(RunInEditor("key P 4 0\n")), (Writes{"AE 00"}));
  EXPECT_EQ(PaletteWrites(RunInEditor("key P 3 5 P 7 1\n")), (Writes{"A8 57", "A8 51"}));
  // RETURN puts the defaults back.
  EXPECT_EQ(PaletteWrites(RunInEditor("key P 3 5 RETURN\n")), (Writes{"A8 57", "A8 37", "AA 15", "AC 26", "AE 04"}));
}

TEST(ToolsPaletteScenario, WrongKeysChangeNothingAndRingNoBellOfTheirOwn) {
  const auto baseline = RunInEditor("");
  struct Case {
    const char* keys;
    int bells;  // the prompt's, and the echoed digit's
  };
  for (const Case& c : {Case{"key P 9\n", 1}, Case{"key P 0 8\n", 2}, Case{"key P 8 ESC\n", 2}}) {
    SCOPED_TRACE(c.keys);
    const auto s = RunInEditor(c.keys);
    EXPECT_TRUE(PaletteWrites(s).empty());
    EXPECT_EQ(s.CountTrace("beep"), baseline.CountTrace("beep") + c.bells);
  }
}

// Transparent dots in slots 1 and 12; slot 12 stays current, with the
// cursor away from its transparent dot.
const std::string kTransparentInTwoSlots =
    std::string(velkor_test::kPaintTransparentPair) + "key KANA KP3 KP3 KP6 KANA\n" + "key KP4 SPACE KP6 KP6\n";

TEST(ToolsPaletteScenario, TransparentColourChangeRepaintsEverySlotInATFormat) {
  const auto s = RunScenario("key E\n" + kTransparentInTwoSlots + "key P 8 2\n");
  EXPECT_EQ(velkor_test::PreviewColour(s, 1, 1, 0), 2);
  EXPECT_EQ(velkor_test::PreviewColour(s, 1, 2, 0), 2);
  EXPECT_EQ(velkor_test::PreviewColour(s, 1, 0, 0), 3);
  EXPECT_EQ(velkor_test::PreviewColour(s, 12, 1, 0), 2);
  // The grid (slot 12) shows its transparent cell hollow red; the strip's
  // transparent cell is red.
  EXPECT_EQ(velkor_test::GridByte(s, 1, 1, 0), 0x42);
  EXPECT_EQ(velkor_test::GridByte(s, 2, 1, 0), 0x00);
  EXPECT_EQ(velkor_test::StripByte(s, 1, 8), 0x42);
  EXPECT_EQ(velkor_test::StripByte(s, 2, 8), 0x00);
  EXPECT_TRUE(PaletteWrites(s).empty());
}

TEST(ToolsPaletteScenario, TransparentColourChangeInBrgChangesOnlyTheStrip) {
  const auto s = RunScenario("key E\nkey D 4 4 RETURN\n" + kTransparentInTwoSlots + "key P 8 2\n");
  EXPECT_EQ(velkor_test::PreviewColour(s, 1, 1, 0), 4);
  EXPECT_EQ(velkor_test::PreviewColour(s, 12, 1, 0), 4);
  EXPECT_EQ(velkor_test::StripByte(s, 1, 8), 0x42);
  EXPECT_EQ(velkor_test::StripByte(s, 2, 8), 0x00);
}

TEST(ToolsFormatScenario, StepsDownToBrgAndRedraws) {
  const auto baseline = RunScenario("key E\n");
  const auto s = RunScenario("key E\nkey D 6 4 4 4 RETURN\n");
  EXPECT_EQ(Columns(s, 20, 52, 59), "D=BRG   ");
  // Three planes of 32 x 32 dots: 180h bytes a slot.
  EXPECT_EQ(Columns(s, 1, 53, 80), "1:0000 2:0180 3:0300 4:0480 ");
  EXPECT_EQ(Columns(s, 14, 53, 80), " ~0D7F  ~0EFF  ~107F  ~11FF ");
  EXPECT_EQ(Columns(s, 19, 61, 79), std::string(19, ' '));
  // The prompt, two changes, RETURN and the refresh.
  EXPECT_EQ(s.CountTrace("beep"), baseline.CountTrace("beep") + 5);
}

TEST(ToolsFormatScenario, BackAndForthKeepsTheFormat) {
  const auto s = RunScenario("key E\nkey D 4 6 RETURN\n");
  EXPECT_EQ(Columns(s, 20, 52, 59), "D=T1BRG ");
  EXPECT_EQ(Columns(s, 1, 53, 66), "1:0000 2:0200 ");
}

TEST(ToolsSizeScenario, WiderSizeMovesTheFrameAndResetsCursorAndMarkers) {
  const auto s = RunScenario("key E\nkey KP3 KP3 Z KP3 X KP2\nkey S 6 RETURN RETURN\n");
  EXPECT_EQ(Columns(s, 19, 52, 58), "S=40x32");
  EXPECT_EQ(Columns(s, 22, 53, 62), "=( 0, 0)-1");
  EXPECT_EQ(Columns(s, 23, 52, 62), "Z=( 0, 0)-1");
  EXPECT_EQ(Columns(s, 24, 52, 62), "X=( 0, 0)-1");
  EXPECT_EQ(Columns(s, 1, 53, 66), "1:0000 2:0280 ");
  // The frame's right side: gone after the old 32 dots, there after 40.
  const int line = (velkor::PreviewTopLine(1) + 10) * 80 + velkor::PreviewByteColumn(1);
  EXPECT_EQ(s.PlaneByte(0, line + 4) & 0xC0, 0);
  EXPECT_EQ(s.PlaneByte(0, line + 5) & 0xC0, 0xC0);
  const int bottom = (velkor::PreviewTopLine(1) + 32) * 80 + velkor::PreviewByteColumn(1);
  EXPECT_EQ(s.PlaneByte(0, bottom + 4), 0xFF);
  // The grid frame's right border after 40 cells: byte 41 = 78h.
  EXPECT_EQ(s.PlaneByte(0, 100 * 80 + 41), 0x78);
}

// Makes the data of a two-dot picture, runs the keys, leaves the editor and
// saves the store as P.DAT; returns the file's bytes.
std::string SavedStoreAfter(const std::string& keys) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velkor-tools-size-" + std::to_string(std::hash<std::string>{}(keys)));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  RunScenario("key E\nkey C 3 SPACE KP6 SPACE\npress CTRL\nkey F\nrelease CTRL\n" + keys +
                  "key ESC\nkey S\ntype P.DAT\nkey RETURN\n",
              folder.string());
  std::ifstream in(folder / "P.DAT", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove_all(folder);
  return bytes;
}

TEST(ToolsSizeScenario, SizeChangeKeepsTheStoreBytes) {
  const std::string unchanged = SavedStoreAfter("");
  const std::string wider = SavedStoreAfter("key S 6 RETURN RETURN\n");
  ASSERT_EQ(unchanged.size(), 12u * 512);
  ASSERT_EQ(wider.size(), 12u * 640);
  // The same bytes, now read with 640 bytes a slot; behind them the store's
  // never-written zeros.
  EXPECT_EQ(wider.substr(0, unchanged.size()), unchanged);
  EXPECT_EQ(wider.substr(unchanged.size()), std::string(wider.size() - unchanged.size(), '\0'));
  EXPECT_EQ(unchanged.substr(128, 1), "\xC0") << "the picture was made: its first blue byte";
}

TEST(ToolsSizeScenario, EscRestoresTheWidthWithOneBell) {
  const auto baseline = RunScenario("key E\n");
  const auto s = RunScenario("key E\nkey S 4 ESC\n");
  EXPECT_EQ(s.Row(19), baseline.Row(19));
  EXPECT_EQ(s.CountTrace("beep"), baseline.CountTrace("beep") + 2) << "the prompt's and the size's";
}

TEST(ToolsColourScenario, EightMarksTheTransparentCellAndNineChangesNothing) {
  const auto eight = RunScenario("key E\nkey C 8\n");
  EXPECT_EQ(velkor_test::RowCells(eight, 21)[61], U'ﾛ');
  const auto nine = RunScenario("key E\nkey C 9\n");
  const auto baseline = RunScenario("key E\n");
  EXPECT_EQ(nine.Row(21), baseline.Row(21));
  EXPECT_EQ(nine.CountTrace("beep"), baseline.CountTrace("beep") + 1);
}

}  // namespace
