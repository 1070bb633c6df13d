// The editor in 16-colour mode (--colours 16) through the script runner:
// start-up, the panel and strip, slot sizes with the L plane, make and read
// data, the block commands and push/pop, the palette writes of defaults and
// blanking, the colour dialog and the level editor.
#include "sixteen_colour_scenario.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/dos_test_folder.h"

namespace {

using velkor_test::Columns;
using velkor_test::Keys16;
using velkor_test::PaletteWrites;
using velkor_test::PreviewColour16;
using velkor_test::Run16;
using velkor_test::RunInEditor16;
using velkor_test::RunScenario;
using Writes = std::vector<std::string>;

std::string Hex2(int value) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

// The writes that send an analog palette: entry, blue, red, green.
Writes SendWrites(const std::vector<std::array<int, 3>>& table) {
  Writes writes;
  for (std::size_t n = 0; n < table.size(); ++n) {
    writes.push_back("A8 " + Hex2(static_cast<int>(n)));
    writes.push_back("AE " + Hex2(table[n][0]));
    writes.push_back("AC " + Hex2(table[n][1]));
    writes.push_back("AA " + Hex2(table[n][2]));
  }
  return writes;
}

const std::vector<std::array<int, 3>> kDefaults{
    {0, 0, 0}, {15, 0, 0}, {0, 15, 0}, {15, 15, 0}, {0, 0, 15}, {15, 0, 15}, {0, 15, 15}, {15, 15, 15},
    {7, 7, 7}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {0, 0, 10}, {10, 0, 10}, {0, 10, 10}, {10, 10, 10},
};

Writes BlankWrites() {
  Writes writes;
  for (int n = 1; n < 16; ++n) {
    for (const char* w : {"A8 ", "AA 0F", "AC 0F", "AE 00"}) {
      writes.push_back(std::string(w) == "A8 " ? "A8 " + Hex2(n) : w);
    }
  }
  return writes;
}

Writes Concat(Writes a, const Writes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SixteenColourScenario, StartUpSendsTheAnalogPaletteAndTheEightColourRunWritesNone) {
  const auto eight = RunScenario("key E\n");
  EXPECT_TRUE(PaletteWrites(eight).empty());
  const auto sixteen = Run16("key E\n");
  EXPECT_EQ(PaletteWrites(sixteen), SendWrites(kDefaults));
  EXPECT_EQ(sixteen.CountTrace("0 palette"), 64) << "all at frame 0, before the menu";
}

TEST(SixteenColourScenario, PanelShowsTheLabelsTheStripAndTheIndicatorUpToColumnSeventy) {
  const auto s = Run16("key E\n");
  EXPECT_EQ(Columns(s, 20, 52, 59), "D=T1BRGL");
  EXPECT_EQ(Columns(s, 1, 53, 59), "1:0000 ");
  EXPECT_EQ(Columns(s, 2, 53, 59), " ~027F ") << "32 x 4 bytes x 5 planes a slot";
  EXPECT_EQ(velkor_test::RowCells(s, 21)[60], U'ﾛ') << "colour 7 at column 61";
  // Colour c's cell in the planes of its four bits; the transparent cell at
  // byte column 69 is hollow, in the transparent display colour 4.
  for (int c = 0; c < 16; ++c) {
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(s.PlaneByte(p, 326 * 80 + 53 + c), ((c >> p) & 1) ? 0x7E : 0x00) << "colour " << c << " plane " << p;
    }
  }
  // The grid frame and the current slot's frame stand in all four planes:
  // colour 15.
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(s.PlaneByte(p, 4 * 80 + 1), 0xFF) << p;
    EXPECT_EQ(s.PlaneByte(p, 35 * 80 + 52), 0xFF) << p;
  }
  EXPECT_EQ(s.PlaneByte(2, 326 * 80 + 69), 0x42);
  EXPECT_EQ(s.PlaneByte(2, 325 * 80 + 69), 0x7E);
  for (int p : {0, 1, 3}) EXPECT_EQ(s.PlaneByte(p, 326 * 80 + 69), 0x00);

  struct Case {
    const char* dialog;
    const char* label;
  } const formats[] = {{"key D 4 RETURN\n", "D=T0BRGL"}, {"key D 4 4 RETURN\n", "D=BRGL  "}};
  for (const Case& c : formats) EXPECT_EQ(Columns(Run16(std::string("key E\n") + c.dialog), 20, 52, 59), c.label);
}

// Each step of the dialog moves the one mark; 16 is the transparent cell.
TEST(SixteenColourScenario, ColourDialogStepsFromZeroToSixteenWithOneMark) {
  struct Case {
    const char* keys;
    int colour;
  } const cases[] = {
      {"key C 6 6 6 6 6 6 6 6 6 6 6 RETURN\n", 16},
      {"key C 6 6 6 6 6 6 6 6 6 6 RETURN\n", 16},
      {"key C 6 6 6 6 6 ESC\n", 12},
      {"key C 4 4 4 4 4 4 4 4 SPACE\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto s = Run16(std::string("key E\n") + c.keys);
    const std::u32string row = velkor_test::RowCells(s, 21);
    for (int column = 54; column <= 70; ++column) {
      EXPECT_EQ(row[static_cast<std::size_t>(column - 1)], column == 54 + c.colour ? U'ﾛ' : U' ') << column;
    }
    // The dialog's swatch and the prompt area are cleared when it ends.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(s.PlaneByte(p, 290 * 80 + 73), 0);
  }
  // While it runs, the swatch (dots 576-607) shows the colour: 13 here.
  const auto open = Run16("key E\nkey C 6 6 6 6 6 6\n");
  for (int p = 0; p < 4; ++p) EXPECT_EQ(open.PlaneByte(p, 300 * 80 + 74), (13 >> p & 1) ? 0xFF : 0x00);
  EXPECT_EQ(Columns(open, 19, 62, 71), "Color(4-6)");
}

// Colour 16 paints transparent dots: hollow cells, mask set, shown in the
// transparent display colour; 8 is an opaque grey there.
TEST(SixteenColourScenario, ColourSixteenIsTransparentAndEightIsARealColour) {
  const auto s = RunInEditor16(velkor_test::BrightRow() + velkor_test::kMakeCurrentSlot);
  EXPECT_EQ(PreviewColour16(s, 1, 0, 0), 8);
  EXPECT_EQ(PreviewColour16(s, 1, 7, 0), 15);
  EXPECT_EQ(PreviewColour16(s, 1, 8, 0), 4);
  EXPECT_EQ(PreviewColour16(s, 1, 9, 0), 7);
}

// 48 x 48 dots in each format: the slot size table and the saved file.
TEST(SixteenColourScenario, SlotSizesAtFortyEightDotsCarryTheLPlane) {
  struct Case {
    const char* format;
    const char* end_of_slot1;
    const char* start_of_slot12;
    std::size_t file_bytes;
  } const cases[] = {
      {"", " ~059F", "C:3DE0", 17280},
      {"key D 4 RETURN\n", " ~059F", "C:3DE0", 17280},
      {"key D 4 4 RETURN\n", " ~047F", "C:3180", 13824},
  };
  std::string big = "key S 6 6 RETURN";
  for (int i = 0; i < 16; ++i) big += " 6";
  big += " RETURN\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    velkor_test::TestFolder a;
    const auto s = velkor_test::Run16(std::string("key E\n") + big + c.format +
                                          "press CTRL\nkey F\nrelease CTRL\n"
                                          "key ESC\nkey S\ntype BIG.DAT\nkey RETURN\nkey E\n",
                                      a.str());
    EXPECT_EQ(Columns(s, 19, 52, 58), "S=48x48");
    EXPECT_EQ(Columns(s, 2, 53, 58), c.end_of_slot1);
    EXPECT_EQ(Columns(s, 13, 74, 79), c.start_of_slot12);
    EXPECT_EQ(a.Read("BIG.DAT").size(), c.file_bytes);
  }
}

// The bright row made in each format: the bytes of row 0 of every plane in
// the saved file, and read data bringing back the picture after it was
// painted over.
TEST(SixteenColourScenario, MakeAndReadRoundTripColoursEightToFifteenInEveryFormat) {
  struct Case {
    const char* name;
    const char* format;
    std::vector<std::vector<int>> row0;  // first two bytes of row 0, plane by plane
  } const cases[] = {
      {"T1BRGL", "", {{0x00, 0x80}, {0x55, 0x40}, {0x33, 0x40}, {0x0F, 0x40}, {0xFF, 0x00}}},
      {"T0BRGL", "key D 4 RETURN\n", {{0xFF, 0x7F}, {0x55, 0x40}, {0x33, 0x40}, {0x0F, 0x40}, {0xFF, 0x00}}},
      {"BRGL", "key D 4 4 RETURN\n", {{0x55, 0x40}, {0x33, 0x40}, {0x0F, 0xC0}, {0xFF, 0x00}}},
  };
  const std::string paint = velkor_test::BrightRow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    velkor_test::TestFolder a;
    const std::string made_keys = std::string("key E\n") + c.format + paint + velkor_test::kMakeCurrentSlot;
    const auto made = Run16(made_keys + "key ESC\nkey S\ntype ROW.DAT\nkey RETURN\n", a.str());
    const std::string file = a.Read("ROW.DAT");
    const std::size_t plane_bytes = 32 * 4;
    ASSERT_EQ(file.size(), 12 * plane_bytes * c.row0.size());
    for (std::size_t p = 0; p < c.row0.size(); ++p) {
      for (std::size_t b = 0; b < 2; ++b) {
        EXPECT_EQ(static_cast<std::uint8_t>(file[p * plane_bytes + b]), c.row0[p][b]) << "plane " << p << " byte " << b;
      }
    }
    // Painted over in colour 0 and 9, then read back.
    const auto read = Run16(made_keys + "key HOMECLR\n" + Keys16().Dot(9).Dot(9).Dot(0).str() +
                            "key KP6 KP6 KP6 KP6 KP6 0\n" + velkor_test::kReadCurrentSlot + "key ESC\n");
    EXPECT_EQ(velkor_test::PreviewArea16(read, 1), velkor_test::PreviewArea16(made, 1));
    EXPECT_EQ(PreviewColour16(read, 1, 3, 0), 11);
  }
}

// Make data blanks entries 1-15 to yellow and then sends the current
// AnalogPalette, edited levels included; RETURN only sends it.
TEST(SixteenColourScenario, DefaultsAndBlankingWriteTheAnalogRegisters) {
  const Writes start = SendWrites(kDefaults);
  auto edited = kDefaults;
  edited[7][0] = 14;  // P on colour 7, blue one level down
  const std::string edit = "key P 4 ESC\n";
  struct Case {
    const char* name;
    std::string keys;
    Writes after_start;
  } const cases[] = {
      {"CTRL+D", velkor_test::kMakeCurrentSlot, Concat(BlankWrites(), SendWrites(kDefaults))},
      {"CTRL+F", "press CTRL\nkey F\nrelease CTRL\n", Concat(BlankWrites(), SendWrites(kDefaults))},
      {"RETURN", "key RETURN\n", SendWrites(kDefaults)},
      {"P then CTRL+D", edit + velkor_test::kMakeCurrentSlot,
       Concat(Concat(SendWrites(kDefaults), SendWrites(edited)), Concat(BlankWrites(), SendWrites(edited)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = RunInEditor16(c.keys);
    EXPECT_EQ(PaletteWrites(s), Concat(start, c.after_start));
  }
}

// The level editor on colour 7: blue down to 10, red down to 0, green
// selected. Its bars and outline lie in the planes behind the prompt row.
TEST(SixteenColourScenario, LevelEditorDrawsItsBarsInThePlanes) {
  const auto s = Run16(
      "key E\nkey P 4 4 4 4 4\npress CTRL\nkey J\nrelease CTRL\n"
      "key 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4\npress CTRL\nkey J\nrelease CTRL\n");
  auto at = [&s](int plane, int line, int byte) { return static_cast<int>(s.PlaneByte(plane, line * 80 + byte)); };
  EXPECT_EQ(Columns(s, 19, 61, 70), "7   BAR0GF");
  // Blue bar (lines 288-292, blue plane): mark at dots 563-566, 40 dots of bar.
  EXPECT_EQ(at(0, 290, 70), 0x1E);
  for (int b = 71; b <= 75; ++b) EXPECT_EQ(at(0, 290, b), 0xFF);
  EXPECT_EQ(at(0, 290, 76), 0x00);
  EXPECT_EQ(at(1, 290, 71), 0x00) << "bars stay in their own plane";
  // Red bar (lines 293-297): the mark 2 dots further left, no bar at level 0.
  EXPECT_EQ(at(1, 295, 70), 0x78);
  EXPECT_EQ(at(1, 295, 71), 0x00);
  // Green bar (lines 298-302) at level 15 with the outline around it in all
  // four planes (lines 298-303, dots 568-627).
  EXPECT_EQ(at(2, 300, 70), 0x1E);
  EXPECT_EQ(at(2, 300, 77), 0xFF);
  EXPECT_EQ(at(2, 300, 78), 0xF0);
  for (int p : {0, 1, 3}) {
    EXPECT_EQ(at(p, 300, 71), 0x80) << p;
    EXPECT_EQ(at(p, 300, 78), 0x10) << p;
    EXPECT_EQ(at(p, 303, 74), 0xFF) << p;
    EXPECT_EQ(at(p, 303, 78), 0xF0) << p;
  }
  EXPECT_EQ(at(1, 293, 74), 0x00) << "no outline around red any more";
  // The swatch (dots 488-503) in entry 7's colour, the last send with the
  // new levels.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(at(p, 295, 61), p < 3 ? 0xFF : 0x00);
  const Writes writes = PaletteWrites(s);
  ASSERT_GE(writes.size(), 64u);
  EXPECT_EQ(Writes(writes.end() - 36, writes.end() - 32), (Writes{"A8 07", "AE 0A", "AC 00", "AA 0F"}));
}

TEST(SixteenColourScenario, LevelEditorEntriesComponentAndTheIKey) {
  // 8 and 2 step the entry within 0-15; leaving makes it the drawing colour.
  struct Case {
    const char* keys;
    int colour;
  } const cases[] = {
      {"key P 2 ESC\n", 8}, {"key P 8 8 8 8 8 8 8 8 8 RETURN\n", 0}, {"key P 2 2 2 2 2 2 2 2 2 2 SPACE\n", 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto s = Run16(std::string("key E\n") + c.keys);
    EXPECT_EQ(velkor_test::RowCells(s, 21)[static_cast<std::size_t>(53 + c.colour)], U'ﾛ');
    for (int p = 0; p < 4; ++p) EXPECT_EQ(s.PlaneByte(p, 290 * 80 + 72), 0) << "the bars are cleared";
  }
  // The component chosen stays for the next run: the outline is around red.
  const auto kept = Run16("key E\nkey P\npress CTRL\nkey J\nrelease CTRL\nkey ESC\nkey P\n");
  EXPECT_EQ(kept.PlaneByte(3, 293 * 80 + 74), 0xFF);
  EXPECT_EQ(kept.PlaneByte(3, 288 * 80 + 74), 0x00);
  // CTRL+K goes back: from blue to green.
  const auto back = Run16("key E\nkey P\npress CTRL\nkey K\nrelease CTRL\n");
  EXPECT_EQ(back.PlaneByte(3, 298 * 80 + 74), 0xFF);
  // I puts the defaults back, each entry sent; the next RETURN sends them.
  const auto reset = RunInEditor16("key P 4 4 2 6 ESC\nkey P I\nkey RETURN\n");
  const Writes writes = PaletteWrites(reset);
  ASSERT_GE(writes.size(), 128u);
  EXPECT_EQ(Writes(writes.end() - 128, writes.end()), Concat(SendWrites(kDefaults), SendWrites(kDefaults)));
  EXPECT_EQ(velkor_test::RowCells(Run16("key E\nkey P 2 I\n"), 21)[60], U'ﾛ') << "I leaves colour 7";
}

// Starting on the transparent pseudo-colour, the level editor edits the
// entry the transparent dots are shown in.
TEST(SixteenColourScenario, LevelEditorStartsOnTheTransparentDisplayColourForColourSixteen) {
  const auto s = Run16("key E\nkey C 6 6 6 6 6 6 6 6 6 RETURN\nkey P\n");
  EXPECT_EQ(Columns(s, 19, 61, 70), "4   B0R0GF");
}

// Blocks, flips and push/pop carry the L plane with the other three.
TEST(SixteenColourScenario, BlockCommandsAndPushPopCoverTheLPlane) {
  const std::string row = velkor_test::BrightRow();                          // cursor at (10, 0), colour 7
  const std::string mark = "key HOMECLR Z KP6 KP6 KP6 KP6 KP6 KP6 KP6 X\n";  // dots 0-7 of row 0
  {
    // Moved to (3, 2): shifted across a byte boundary.
    const auto s = RunInEditor16(row + mark + "key HOMECLR KP3 KP3 KP6\nkey M Y\n");
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PreviewColour16(s, 1, 3 + x, 2), 8 + x) << x;
    EXPECT_EQ(PreviewColour16(s, 1, 11, 2), 0);
  }
  {
    const auto s = RunInEditor16(row + mark + "press CTRL\nkey X\nrelease CTRL\n");
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PreviewColour16(s, 1, x, 0), 15 - x) << x;
  }
  {
    // A filled box in colour 9 over dots 0-7 of rows 0-1.
    const auto s =
        RunInEditor16(row + "key HOMECLR Z KP3 KP6 KP6 KP6 KP6 KP6 KP6 X\n" + Keys16().Colour(9).str() + "key F Y\n");
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PreviewColour16(s, 1, x, 1), 9) << x;
    EXPECT_EQ(PreviewColour16(s, 1, 8, 0), 4) << "outside the block";
  }
  {
    // Push in slot 1, pop into slot 2; then flip slot 1 upside down.
    const auto s = RunInEditor16(row + "key KP+\nkey KANA KP6 KANA\nkey KP=\n");
    EXPECT_EQ(velkor_test::PreviewArea16(s, 2), velkor_test::PreviewArea16(s, 1));
    EXPECT_EQ(PreviewColour16(s, 2, 7, 0), 15);
  }
  {
    const auto s = RunInEditor16(row + "key HOMECLR Z KP2 KP2 X\npress CTRL\nkey Y\nrelease CTRL\n");
    EXPECT_EQ(PreviewColour16(s, 1, 0, 2), 8);
    EXPECT_EQ(PreviewColour16(s, 1, 0, 0), 0);
  }
}

// The test animation plays the made data with its L plane and puts the
// current slot's picture back, L plane included.
TEST(SixteenColourScenario, TestAnimationSavesAndRestoresAllFourPlanes) {
  const std::string made = "key E\n" + velkor_test::BrightRow() + "press CTRL\nkey F\nrelease CTRL\n";
  const auto before = Run16(made + "key KANA KP6 KANA\n" + Keys16().Colour(12).str() + "key HOMECLR SPACE KP6\n");
  const auto paused =
      Run16(made + "key KANA KP6 KANA\n" + Keys16().Colour(12).str() +
            "key HOMECLR SPACE KP6\nkey T 1 RETURN RETURN\nwait 20\npress SPACE\nwait 3\nrelease SPACE\n");
  EXPECT_EQ(PreviewColour16(paused, 2, 7, 0), 15) << "slot 1's data shown in slot 2";
  EXPECT_EQ(velkor_test::GridByte(paused, 3, 7, 0), 0x7E);
  const auto stopped =
      Run16(made + "key KANA KP6 KANA\n" + Keys16().Colour(12).str() +
            "key HOMECLR SPACE KP6\nkey T 1 RETURN RETURN\nwait 20\npress RETURN\nwait 3\nrelease RETURN\n");
  EXPECT_EQ(PreviewColour16(stopped, 2, 0, 0), 12);
  EXPECT_EQ(velkor_test::PlanesWithoutCursor(stopped, 2, 1, 0), velkor_test::PlanesWithoutCursor(before, 2, 1, 0));
}

// The screenshot of a pattern in all 16 colours: every grid cell and strip
// cell shows its entry of the analog palette at L x 17, an edited entry too.
TEST(SixteenColourScenario, ScreenshotShowsEachColourThroughTheAnalogPalette) {
  velkor_test::TestFolder a;
  Keys16 keys;
  for (int c = 0; c < 16; ++c) keys.Dot(c);
  const std::string shot = (a.path() / "all16.png").string();
  Run16("key E\n" + keys.str() + "key P 4 ESC\nshot " + shot + "\n", a.str());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, shot.c_str()), 0) << image.message;
  image.format = PNG_FORMAT_RGB;
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 400u);
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
  auto levels = kDefaults;
  levels[15][0] = 9;  // P on colour 15: blue one level down
  auto expect_colour = [&rgb](int x, int y, const std::array<int, 3>& entry, const std::string& what) {
    const std::size_t at = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
    EXPECT_EQ(rgb[at], entry[1] * 17) << what << " red";
    EXPECT_EQ(rgb[at + 1], entry[2] * 17) << what << " green";
    EXPECT_EQ(rgb[at + 2], entry[0] * 17) << what << " blue";
  };
  for (int c = 0; c < 16; ++c) {
    const auto entry = levels[static_cast<std::size_t>(c)];
    expect_colour(8 * c + 11, 11, entry, "grid cell " + std::to_string(c));
    expect_colour(8 * (53 + c) + 3, 328, entry, "strip cell " + std::to_string(c));
    expect_colour(416 + c, 36, entry, "preview dot " + std::to_string(c));
  }
}

}  // namespace
