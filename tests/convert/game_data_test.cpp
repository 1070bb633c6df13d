// What a game takes from the converter: pre-shifted copies equal to the
// editor's make data of the shifted picture, sources that build with the
// palette as register data, the preview against a model of the plane rules
// and against a C program drawing the copies, the animated GIF read back by
// PIL, and the bit inspector.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "convert/colour_settings.h"
#include "convert_fixture.h"
#include "support/run_command.h"

namespace {

using convert_test::AllSizesAndFormats;
using convert_test::ReadFile;
using convert_test::ScratchFolder;
using convert_test::SizeFormat;
using velkor::PatternLayout;
using velkor_test::RunCommand;

// The preview's size in dots. At eight dots a byte that makes 80 bytes a row and 80 * 400 = 32000
// bytes a plane. The drawing program and the test that unpacks its output have those numbers
// written out, so a change here has to reach them too.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 400;

// Puts the program's path in front of the arguments. The list comes in by value, so the caller's
// own list stays as it was.
std::vector<std::string> Velkor(std::vector<std::string> args) {
  args.insert(args.begin(), VELKOR_BINARY);
  return args;
}

// A slot's data as the editor's make data packs it, for the slot's dots
// moved `shift` dots right in a slot a byte wider: the rest of each row
// transparent, or colour 0 without a T plane.
std::string MadeDataOfShifted(const PatternLayout& layout, const std::uint8_t* slot, int shift) {
  const int width = layout.WidthDots();
  // One byte a dot, row by row, holding a colour number or the layout's transparent index.
  std::vector<std::uint8_t> dots(static_cast<std::size_t>(width * layout.height));
  velkor::DotsOfSlot(layout, slot, dots);
  PatternLayout wide = layout;
  // One extra byte has room for the largest shift: with a width of 16 and shift 7 the last dot
  // lands in column 22 of 0-23.
  wide.width_bytes += 1;
  const int wide_width = wide.WidthDots();
  std::array<std::vector<std::uint8_t>, 4> planes;
  // Four planes get memory even when the layout has three, because the loop further down hands
  // four pointers to PackSlot.
  for (auto& plane : planes) plane.assign(static_cast<std::size_t>(wide.PlaneBytes()), 0);
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(wide.PlaneBytes()), 0);
  for (int y = 0; y < layout.height; ++y) {
    for (int x = 0; x < wide_width; ++x) {
      // Column x shows the dot `shift` places to its left. With width 16 and shift 3, columns 0-2
      // and 19-23 have no source dot and take the outside value.
      const int from = x - shift;
      const int outside = layout.transparency ? layout.TransparentIndex() : 0;
      const int dot = from >= 0 && from < width ? dots[static_cast<std::size_t>(y * width + from)] : outside;
      const auto at = static_cast<std::size_t>(y * wide.width_bytes + x / 8);
      // The leftmost dot of a byte is its top bit: x = 10 is byte 1, 0x80 >> 2 = 0x20.
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      // A 1 in the mask means transparent for both T polarities; the polarity itself reaches
      // PackSlot through `wide`. The continue leaves the colour planes 0 under a transparent dot.
      if (layout.transparency && dot == layout.TransparentIndex()) {
        mask[at] |= bit;
        continue;
      }
      // Bit p of the colour number goes to plane p, so colour 5 sets the dot in planes 0 and 2.
      for (int p = 0; p < layout.colour_planes; ++p) {
        if ((dot >> p) & 1) planes[static_cast<std::size_t>(p)][at] |= bit;
      }
    }
  }
  // This holds bare pointers into `planes` and `mask`, so both must stay alive and keep their size
  // until PackSlot has returned.
  velkor::SlotPictures pictures;
  for (std::size_t p = 0; p < planes.size(); ++p) pictures.planes[p] = planes[p].data();
  pictures.plane_stride = wide.width_bytes;
  pictures.mask = mask.data();
  pictures.mask_stride = wide.width_bytes;
  std::string out(static_cast<std::size_t>(wide.SlotBytes()), '\0');
  velkor::PackSlot(wide, pictures, reinterpret_cast<std::uint8_t*>(out.data()));
  return out;
}

// Expected export bytes: the eight shifts of the first slot asked for, then those of the next.
// Copy number is therefore place in the list * 8 + shift, which is how the drawing program finds a
// copy. The slots are numbered from 1, and their order in the list is the order of the output.
std::string AllCopies(const PatternLayout& layout, const std::string& file, const std::vector<int>& slots) {
  std::string expected;
  for (const int slot : slots) {
    for (int shift = 0; shift < 8; ++shift) {
      expected += MadeDataOfShifted(
          layout, reinterpret_cast<const std::uint8_t*>(file.data()) + layout.SlotOffset(slot), shift);
    }
  }
  return expected;
}

// Twelve slots of random dots made as the editor makes them, with 16
// colours when colour_planes is 4.
std::string RandomFile(const PatternLayout& layout, std::uint32_t seed) {
  // A fixed seed gives the same file on each run, so a failure can be repeated.
  std::mt19937 random(seed);
  std::string file(static_cast<std::size_t>(layout.FileBytes()), '\0');
  std::vector<std::uint8_t> dots(static_cast<std::size_t>(layout.WidthDots() * layout.height));
  for (int slot = 1; slot <= 12; ++slot) {
    for (auto& dot : dots) {
      // Colours() + 1 values, so that the transparent index can come up as well as the colours. A
      // layout without a T plane cannot store it, and the next line turns it into colour 0.
      dot = static_cast<std::uint8_t>(random() % static_cast<unsigned>(layout.Colours() + 1));
      if (!layout.transparency && dot == layout.TransparentIndex()) dot = 0;
    }
    velkor::SlotOfDots(layout, dots, 4, reinterpret_cast<std::uint8_t*>(file.data()) + layout.SlotOffset(slot));
  }
  return file;
}

// The size in dots as -s takes it, such as 24x5 for a layout of three bytes by five rows.
std::string SizeArg(const PatternLayout& layout) {
  return std::to_string(layout.WidthDots()) + "x" + std::to_string(layout.height);
}

// The polarity counts only with a T plane; without one the answer is brg whatever t_polarity
// holds.
std::string FormatArg(const PatternLayout& layout) {
  return layout.transparency ? (layout.t_polarity == 1 ? "t1brg" : "t0brg") : "brg";
}

// The options that describe a layout to the program. The colour count has its own option because
// the format name from FormatArg is the same for 8 and 16 colours.
std::vector<std::string> LayoutArgs(const PatternLayout& layout) {
  return {"-s", SizeArg(layout), "-f", FormatArg(layout), "--colours", layout.colour_planes == 4 ? "16" : "8"};
}

// The plane count is set after LayoutOf, since the size and format passed to it do not tell the
// colours. A colour count other than 16 gives three planes.
PatternLayout Layout(int width, int height, const char* format, int colours = 8) {
  SizeFormat c{width, height, format};
  PatternLayout layout = convert_test::LayoutOf(c);
  layout.colour_planes = colours == 16 ? 4 : 3;
  return layout;
}

// Every size and format of the editor's own files, and 16-colour files of
// random dots at three sizes: the raw copies equal the made data of the
// shifted pictures.
TEST(Preshift, CopiesEqualTheMadeDataOfTheShiftedPicture) {
  struct Case {
    PatternLayout layout;
    std::string file;
  };
  std::vector<Case> cases;
  for (const SizeFormat& c : AllSizesAndFormats())
    cases.push_back({convert_test::LayoutOf(c), convert_test::EditorFile(c)});
  for (const char* format : {"t1brg", "t0brg", "brg"}) {
    // The seed is width * height, so the three sizes draw from the seeds 24, 408 and 2304, while
    // the three formats of one size share a seed.
    for (const auto& [width, height] : {std::pair{8, 3}, std::pair{24, 17}, std::pair{48, 48}}) {
      const PatternLayout layout = Layout(width, height, format, 16);
      cases.push_back({layout, RandomFile(layout, static_cast<std::uint32_t>(width * height))});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(SizeArg(c.layout) + " " + velkor::FormatName(c.layout));
    // A fresh folder for each case, so the p.bin read below cannot be left over from the case
    // before.
    ScratchFolder folder;
    convert_test::WriteFile(folder / "P.DAT", c.file);
    std::vector<std::string> args = Velkor({"export", folder / "P.DAT", "--preshift", "-o", folder / "p.bin"});
    const auto layout_args = LayoutArgs(c.layout);
    args.insert(args.end(), layout_args.begin(), layout_args.end());
    args.insert(args.end(), {"--slots", "1,2,5,C"});
    const auto run = RunCommand(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Slot C on the command line is slot 12 here. The raw file has to hold the 4 * 8 = 32 copies
    // and nothing else, as the whole of it is compared.
    EXPECT_EQ(ReadFile(folder.path() / "p.bin"), AllCopies(c.layout, c.file, {1, 2, 5, 12}));
  }
}

// The C header compiled and the NASM source assembled flat, as ELF and as
// OMF give the same copies, the constants of one copy and the palette.
TEST(Preshift, SourcesBuildToTheCopiesAndThePaletteRegisters) {
  const std::string cc = velkor_test::FindProgram("gcc");
  const std::string nasm = velkor_test::FindProgram("nasm");
  ASSERT_FALSE(cc.empty()) << "gcc is needed (scripts/debian-packages-test.txt)";
  ASSERT_FALSE(nasm.empty()) << "nasm is needed (scripts/debian-packages-test.txt)";
  struct Case {
    PatternLayout layout;
    std::string palette_text;  // a .hex file; empty: the default palette
    // The bytes expected after the copies: 4 for a digital palette, 16 * 3 = 48 for an analog one.
    // They are built with an explicit length because a zero byte would otherwise end the string
    // early.
    std::string registers;
  };
  // A digital byte holds entry n in its high half and entry n + 4 in its low half, in the order
  // 3/7, 1/5, 2/6, 0/4, with blue 1, red 2 and green 4. In the second case entry 3 is green (4)
  // and entry 7 yellow (6), giving 46. 808080 counts as white and 7F7F7F as black. An analog entry
  // is green, red, blue in 4 bits: 110000 becomes 0 1 0 and 002200 becomes 2 0 0.
  const Case cases[] = {
      {Layout(16, 16, "t1brg"), "", std::string("\x37\x15\x26\x04", 4)},
      // Colours 0-7 as white, black, ...: each entry its digital colour.
      {Layout(24, 5, "brg"), "FFFFFF\n000000\nFF0000\n00FF00\n0000FF\n808080\n7F7F7F\nFFFF00\n",
       std::string("\x46\x07\x20\x71", 4)},
      {Layout(8, 8, "t0brg", 16),
       "000000\n110000\n002200\n000033\n444444\n555555\n666666\n777777\n888888\n999999\nAAAAAA\nBBBBBB\n"
       "CCCCCC\nDDDDDD\nEEEEEE\nFFFFFF\n",
       std::string("\0\0\0\0\1\0\2\0\0\0\0\3\4\4\4\5\5\5\6\6\6\7\7\7\x8\x8\x8\x9\x9\x9\xA\xA\xA\xB\xB\xB"
                   "\xC\xC\xC\xD\xD\xD\xE\xE\xE\xF\xF\xF",
                   48)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SizeArg(c.layout) + " " + velkor::FormatName(c.layout));
    ScratchFolder folder;
    const std::string file = RandomFile(c.layout, 7);
    convert_test::WriteFile(folder / "hero.dat", file);
    std::vector<std::string> options = LayoutArgs(c.layout);
    options.insert(options.end(), {"--slots", "2-3", "--preshift"});
    if (!c.palette_text.empty()) {
      convert_test::WriteFile(folder / "colours.hex", c.palette_text);
      options.insert(options.end(), {"--palette", folder / "colours.hex"});
    }
    const std::string copies = AllCopies(c.layout, file, {2, 3});
    // Bytes of one copy, the T plane counted with the colour planes: 16 x 16 T1BRG gives 3 * 16 *
    // 4 = 192.
    const int copy_bytes = (c.layout.width_bytes + 1) * c.layout.height * c.layout.PlaneCount();
    // Both runs get the same options, and the ending of the output name picks C or assembler. The
    // name's stem, hero, becomes the HERO_ prefix that main.c relies on.
    for (const char* output : {"hero.h", "hero.asm"}) {
      std::vector<std::string> args = Velkor({"export", folder / "hero.dat", "-o", folder / output});
      args.insert(args.end(), options.begin(), options.end());
      const auto run = RunCommand(args);
      ASSERT_EQ(run.exit_code, 0) << run.err;
    }
    // Prints the constants as text, then the two arrays as raw bytes. Taking sizeof of the arrays
    // makes surplus bytes show up in the comparison.
    convert_test::WriteFile(folder / "main.c",
                            "#include <stdio.h>\n#include <string.h>\n#include \"hero.h\"\n"
                            "int main(void) {\n"
                            "  printf(\"%d %d %d %d %d %d %d %d %s \", HERO_WIDTH, HERO_WIDTH_BYTES, HERO_HEIGHT,\n"
                            "         HERO_SLOT_SIZE, HERO_SLOT_COUNT, HERO_SHIFT_COUNT, HERO_SLOT_3_SHIFT_5_OFFSET,\n"
                            "         HERO_PALETTE_SIZE, HERO_FORMAT);\n"
                            "  fwrite(hero_data, 1, sizeof hero_data, stdout);\n"
                            "  fwrite(hero_palette, 1, sizeof hero_palette, stdout);\n  return 0;\n}\n");
    // With -Werror a mere warning about the header fails the test, and -Wall also checks the
    // constants against the %d and %s they are printed with. The compiler runs inside the folder,
    // so the bare file names resolve there.
    const auto compiled = RunCommand({cc, "-std=c99", "-Wall", "-Werror", "-pedantic", "main.c", "-o", "main"}, "",
                                     folder.path().string());
    ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
    // Width and bytes a row are those of a copy, one byte more than the slot's. Slot 3 is second
    // in 2-3, so its shift 5 is copy 8 + 5 = 13. The first case reads 24 3 16 192 2 8 2496 4 and
    // then the format name.
    const std::string constants = std::to_string(c.layout.WidthDots() + 8) + " " +
                                  std::to_string(c.layout.width_bytes + 1) + " " + std::to_string(c.layout.height) +
                                  " " + std::to_string(copy_bytes) + " 2 8 " + std::to_string(13 * copy_bytes) + " " +
                                  std::to_string(c.registers.size()) + " " + velkor::FormatName(c.layout) + " ";
    EXPECT_EQ(RunCommand({folder / "main"}).out, constants + copies + c.registers);

    // Assembled flat, the source yields its data alone, so the file must be the copies followed
    // directly by the palette bytes.
    const auto flat = RunCommand({nasm, "-f", "bin", "-o", folder / "hero.bin", folder / "hero.asm"});
    ASSERT_EQ(flat.exit_code, 0) << flat.err;
    EXPECT_EQ(ReadFile(folder.path() / "hero.bin"), copies + c.registers);
    // For the two object formats the check is that nasm accepts the source; the bytes were
    // compared in the flat build.
    for (const char* format : {"elf32", "obj"}) {
      const auto object = RunCommand({nasm, "-f", format, "-o", folder / "hero.o", folder / "hero.asm"});
      EXPECT_EQ(object.exit_code, 0) << format << ": " << object.err;
    }
  }
}

// ---- The preview.

struct Placement {
  // The slot is numbered from 1. x and y place its top left dot on the screen and may be negative
  // or leave part of the slot past the edge.
  int slot;
  int x;
  int y;
};

// The palette for the background image, in the order of the colour numbers, so a dot's index in
// the image is its colour number.
std::vector<host::PaletteColour> ColoursOf(const PatternLayout& layout) {
  if (layout.colour_planes == 4) {
    const auto colours = host::AnalogColours(velkor::AnalogPaletteDefaults);
    return {colours.begin(), colours.end()};
  }
  const auto colours = host::DefaultDigitalColours();
  return {colours.begin(), colours.end()};
}

// An indexed 640 x 400 PNG of the dots, its palette the layout's colours.
std::string ScreenPng(const PatternLayout& layout, const std::vector<std::uint8_t>& dots) {
  convert_test::PngShape shape;
  shape.width = kScreenWidth;
  shape.height = kScreenHeight;
  // Colour type 3 is PNG's indexed kind: the samples are palette indices. The dots must therefore
  // be below the number of colours; the transparent index has no entry here.
  shape.colour_type = 3;
  shape.samples.assign(dots.begin(), dots.end());
  for (const host::PaletteColour& c : ColoursOf(layout)) shape.palette.push_back({c.red, c.green, c.blue});
  return convert_test::MakePng(shape);
}

// The plane rules dot by dot, from the raw bytes: a dot of a slot's box
// keeps every plane of the screen where the T plane says transparent and
// takes the slot's planes elsewhere; without a T plane the box is replaced.
std::vector<std::uint8_t> ModelScreen(const PatternLayout& layout, const std::string& file,
                                      const std::vector<Placement>& placements, std::vector<std::uint8_t> screen) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(file.data());
  // Placements are drawn in the order given, so a later slot covers an earlier one. The screen is
  // a copy of the caller's and is returned changed.
  for (const Placement& at : placements) {
    const std::uint8_t* slot = data + layout.SlotOffset(at.slot);
    for (int dy = 0; dy < layout.height; ++dy) {
      for (int dx = 0; dx < layout.WidthDots(); ++dx) {
        const int x = at.x + dx;
        const int y = at.y + dy;
        // Clipping works dot by dot: a slot at -5,-3 shows from its column 5 and row 3 on.
        if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) continue;
        // Reads one bit from the plane stored at `position` in the slot. Column 10 is byte 1 of
        // the row, bit 7 - 2 = 5.
        const auto bit_of = [&](int position) {
          return (slot[layout.ByteOffset(position, dy, dx / 8)] >> (7 - dx % 8)) & 1;
        };
        // The T plane is the first one stored. With polarity 0 a stored 0 means transparent, so
        // the bit is flipped and 1 means transparent in both cases.
        if (layout.transparency && (bit_of(0) ^ (layout.t_polarity == 0 ? 1 : 0)) == 1) continue;
        int colour = 0;
        // Rebuilds the colour number bit by bit. ColourPlanePosition tells where the plane of bit
        // p is stored, as a T plane ahead of the colours moves them along.
        for (int p = 0; p < layout.colour_planes; ++p) colour |= bit_of(layout.ColourPlanePosition(p)) << p;
        screen[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<std::uint8_t>(colour);
      }
    }
  }
  return screen;
}

// Runs the preview command and returns the palette index of each dot, row by row. Because it
// returns a value, it can use EXPECT but not ASSERT, so it carries on after a failed run; callers
// check the size of the result before indexing into it.
std::vector<std::uint8_t> Preview(const PatternLayout& layout, const std::string& file,
                                  const std::vector<Placement>& placements, const std::string& background,
                                  const ScratchFolder& folder) {
  convert_test::WriteFile(folder / "P.DAT", file);
  std::vector<std::string> args = Velkor({"preview", folder / "P.DAT", "-o", folder / "preview.png"});
  const auto layout_args = LayoutArgs(layout);
  args.insert(args.end(), layout_args.begin(), layout_args.end());
  if (!background.empty()) {
    convert_test::WriteFile(folder / "back.png", background);
    args.insert(args.end(), {"--background", folder / "back.png"});
  }
  // Each --slot is followed by its own --at, in drawing order, so that overlaps come out as in
  // ModelScreen.
  for (const Placement& at : placements) {
    args.insert(args.end(),
                {"--slot", std::to_string(at.slot), "--at", std::to_string(at.x) + "," + std::to_string(at.y)});
  }
  const auto run = RunCommand(args);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  int width = 0;
  int height = 0;
  const auto indices = convert_test::PngIndices(ReadFile(folder.path() / "preview.png"), &width, &height);
  EXPECT_EQ(width, kScreenWidth);
  EXPECT_EQ(height, kScreenHeight);
  return indices;
}

// Every format, 8 and 16 colours, a slot at each offset 0-7 (and cut off at
// the edges, overlapping), over random backgrounds; the data random bytes,
// colour bits under transparent dots included.
TEST(Preview, EveryDotFollowsThePlaneRules) {
  // One generator serves all the formats in turn, so adding or moving a case changes the random
  // data of those after it.
  std::mt19937 random(5);
  for (const int colours : {8, 16}) {
    for (const char* format : {"t1brg", "t0brg", "brg"}) {
      const PatternLayout layout = Layout(24, 11, format, colours);
      SCOPED_TRACE(velkor::FormatName(layout));
      std::string file(static_cast<std::size_t>(layout.FileBytes()), '\0');
      // Raw random bytes rather than RandomFile, which goes through SlotOfDots and so would not
      // put arbitrary colour bits under transparent dots.
      for (char& byte : file) byte = static_cast<char>(random());
      std::vector<Placement> placements;
      // x is 41 * shift, and since 40 * shift is a multiple of 8, x % 8 equals the shift: shift 3
      // stands at x = 123, y = 19. The slots are 24 dots wide, so these eight do not touch.
      for (int shift = 0; shift < 8; ++shift)
        placements.push_back({1 + shift % 12, 40 * shift + shift, 10 + 3 * shift});
      placements.push_back({9, -5, -3});
      // Ten columns and five rows of this slot are on the screen; the one before it is cut off at
      // the left and the top.
      placements.push_back({10, 630, 395});
      placements.push_back({11, 45, 12});  // over the slot at offset 1
      std::vector<std::uint8_t> background(static_cast<std::size_t>(kScreenWidth * kScreenHeight));
      for (auto& dot : background) dot = static_cast<std::uint8_t>(random() % static_cast<unsigned>(layout.Colours()));
      ScratchFolder folder;
      const auto shown = Preview(layout, file, placements, ScreenPng(layout, background), folder);
      const auto model = ModelScreen(layout, file, placements, background);
      ASSERT_EQ(shown.size(), model.size());
      // The wrong dots are counted, so a fault gives one failure instead of up to 256000.
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < model.size(); ++i) wrong += shown[i] != model[i] ? 1 : 0;
      EXPECT_EQ(wrong, 0u);
    }
  }
}

// Without a background the slots stand on a checker of 16-dot squares.
TEST(Preview, TheCheckerUnderTransparentDots) {
  const PatternLayout layout = Layout(16, 16, "t1brg");
  std::string file(static_cast<std::size_t>(layout.FileBytes()), '\0');
  // In T1 format a set bit in the T plane, the first plane of the slot, means transparent.
  std::fill_n(file.begin(), layout.PlaneBytes(), '\xFF');  // slot 1 wholly transparent
  ScratchFolder folder;
  const auto shown = Preview(layout, file, {{1, 3, 3}}, "", folder);
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
  // The slot covers 3-18 both ways. The first two dots lie above it, in neighbouring squares; the
  // other two, at 16,16 and 17,5, lie inside it and show the checker through its transparent dots.
  EXPECT_EQ(shown[0], 0);
  EXPECT_EQ(shown[16], 1);
  EXPECT_EQ(shown[16 * kScreenWidth + 16], 0);
  EXPECT_EQ(shown[5 * kScreenWidth + 17], 1);
}

// A game's drawing of the copies: the byte column x / 8, copy x % 8, each
// plane byte kept where the T plane (or, in BRG, the box's edge) says so.
constexpr const char* kDrawingProgram = R"(#include <stdio.h>
#include <string.h>
#include "sprites.h"
static unsigned char planes[SPRITES_COLOURS == 16 ? 4 : 3][80 * 400];
static void draw(int slot_index, int x, int y) {
  const unsigned char* copy = sprites_data + (slot_index * SPRITES_SHIFT_COUNT + x % 8) * SPRITES_SLOT_SIZE;
  int p, row, i;
  for (row = 0; row < SPRITES_HEIGHT; ++row) {
    for (i = 0; i < SPRITES_WIDTH_BYTES; ++i) {
      unsigned char keep;
      unsigned char* screen = &planes[0][0] + (y + row) * 80 + x / 8 + i;
      if (SPRITES_HAS_T_PLANE) {
        keep = copy[row * SPRITES_WIDTH_BYTES + i];
        if (SPRITES_T_POLARITY == 0) keep = (unsigned char)~keep;
      } else {
        keep = i == 0 ? (unsigned char)(0xFF << (8 - x % 8)) : i == SPRITES_WIDTH_BYTES - 1 ? (unsigned char)(0xFF >> (x % 8)) : 0;
      }
      for (p = 0; p < SPRITES_PLANE_COUNT - SPRITES_HAS_T_PLANE; ++p) {
        unsigned char dots = copy[(p + SPRITES_HAS_T_PLANE) * SPRITES_PLANE_SIZE + row * SPRITES_WIDTH_BYTES + i];
        screen[p * 80 * 400] = (unsigned char)((screen[p * 80 * 400] & keep) | (dots & ~keep));
      }
    }
  }
}
int main(void) {
  int p, n;
  for (n = 0; n < 640 * 400; ++n) {
    int colour = (n % 640 / 8 + n / 640 / 4) % SPRITES_COLOURS;
    for (p = 0; p < (SPRITES_COLOURS == 16 ? 4 : 3); ++p) if ((colour >> p) & 1) planes[p][n / 8] |= (unsigned char)(0x80 >> (n % 8));
  }
  draw(0, 1, 2); draw(1, 43, 60); draw(2, 85, 61); draw(0, 127, 100); draw(1, 300, 7); draw(2, 589, 350); draw(0, 91, 70);
  fwrite(planes, 1, sizeof planes, stdout);
  return 0;
}
)";

// The program and the preview draw the same scene by different routes, and the pictures must
// agree. Without a T plane the program keeps the dots of the box's edge bytes that lie outside the
// slot: at x = 43, x % 8 is 3, so it keeps E0 in the first byte and 1F in the last, leaving 3 + 32
// + 5 = 40 dots.
TEST(Preview, ACProgramDrawingTheCopiesGetsThePreviewsPicture) {
  const std::string cc = velkor_test::FindProgram("gcc");
  ASSERT_FALSE(cc.empty()) << "gcc is needed (scripts/debian-packages-test.txt)";
  // These must match the draw calls in the program, in the same order: slot 1 here is index 0
  // there. The program does not clip, so the slots have to lie wholly on the screen; the last
  // column byte at x = 589 is 73 + 4 = 77 of 0-79.
  const std::vector<Placement> placements = {{1, 1, 2},   {2, 43, 60},   {3, 85, 61}, {1, 127, 100},
                                             {2, 300, 7}, {3, 589, 350}, {1, 91, 70}};
  for (const auto& [format, colours] : {std::pair{"t1brg", 8}, std::pair{"t0brg", 16}, std::pair{"brg", 8}}) {
    const PatternLayout layout = Layout(32, 24, format, colours);
    SCOPED_TRACE(velkor::FormatName(layout));
    ScratchFolder folder;
    const std::string file = RandomFile(layout, 11);
    std::vector<std::uint8_t> background(static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    for (std::size_t n = 0; n < background.size(); ++n) {
      // The same pattern as in the program's main: bands 8 dots wide, moved on by one colour every
      // four rows. Both formulas have to change together.
      background[n] = static_cast<std::uint8_t>((n % 640 / 8 + n / 640 / 4) % static_cast<unsigned>(layout.Colours()));
    }
    const auto shown = Preview(layout, file, placements, ScreenPng(layout, background), folder);

    convert_test::WriteFile(folder / "sprites.dat", file);
    std::vector<std::string> args =
        Velkor({"export", folder / "sprites.dat", "--preshift", "--slots", "1-3", "-o", folder / "sprites.h"});
    const auto layout_args = LayoutArgs(layout);
    args.insert(args.end(), layout_args.begin(), layout_args.end());
    ASSERT_EQ(RunCommand(args).exit_code, 0);
    convert_test::WriteFile(folder / "draw.c", kDrawingProgram);
    const auto compiled =
        RunCommand({cc, "-std=c99", "-Wall", "-Werror", "draw.c", "-o", "draw"}, "", folder.path().string());
    ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
    const std::string planes = RunCommand({folder / "draw"}).out;
    // Checked before the loop below indexes into the output: 96000 bytes for three planes, 128000
    // for four.
    ASSERT_EQ(planes.size(), static_cast<std::size_t>(layout.colour_planes * 32000));
    std::size_t wrong = 0;
    for (std::size_t n = 0; n < shown.size(); ++n) {
      int colour = 0;
      for (int p = 0; p < layout.colour_planes; ++p) {
        // Dot n is in byte n / 8 of a plane, leftmost dot in the top bit, and plane p gives bit p
        // of the colour.
        colour |= ((static_cast<std::uint8_t>(planes[static_cast<std::size_t>(p) * 32000 + n / 8]) >> (7 - n % 8)) & 1)
                  << p;
      }
      wrong += colour != shown[n] ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0u);
  }
}

// ---- The animated GIF and the frames JSON.

std::string Python() {
  // The Debian package python3-pil installs for the system's python3, so that one is preferred to
  // another python3 that may have no PIL.
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : velkor_test::FindProgram("python3");
}

// PIL's reading of a GIF: frame count, loop, each frame's duration (ms),
// transparency index, and frame 0's indices.
constexpr const char* kReadGif = R"(import sys
from PIL import Image
im = Image.open(sys.argv[1])
print(im.n_frames, im.info.get('loop'), im.info.get('transparency', -1))
durations = []
for n in range(im.n_frames):
    im.seek(n)
    durations.append(str(im.info['duration']))
print(' '.join(durations))
im.seek(0)
print(' '.join(str(v) for v in im.getdata()))
)";

TEST(AnimatedGif, PilReadsTheFramesTheirDelaysAndTransparency) {
  const std::string python = Python();
  ASSERT_FALSE(python.empty());
  // Tried on its own first, so a missing PIL is reported as such and not as a failure to read the
  // GIF.
  const auto pil = RunCommand({python, "-c", "import PIL"});
  ASSERT_EQ(pil.exit_code, 0) << "PIL is needed (python3-pil, scripts/debian-packages-test.txt)";
  struct Case {
    SizeFormat size;
    const char* slots;
    int count;
    std::vector<std::string> wait;  // empty: the default, 8 frames
    int frames_each;
  };
  // A slot listed twice is two frames, so 1,2,5,C,1 counts five. Each list begins with slot 1,
  // which the check of frame 0 at the end of the test relies on.
  const Case cases[] = {
      {{16, 16, "t1brg"}, "1-4", 4, {"--wait", "5"}, 5},
      {{32, 32, "brg"}, "1,2,5,C,1", 5, {}, 8},
      {{8, 1, "t0brg"}, "1-9,A-C", 12, {"--wait", "1"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(convert_test::SizeText(c.size));
    const PatternLayout layout = convert_test::LayoutOf(c.size);
    ScratchFolder folder;
    convert_test::WriteFile(folder / "P.DAT", convert_test::EditorFile(c.size));
    std::vector<std::string> args = Velkor({"export", folder / "P.DAT", "--slots", c.slots, "-o", folder / "a.gif"});
    const auto layout_args = LayoutArgs(layout);
    args.insert(args.end(), layout_args.begin(), layout_args.end());
    args.insert(args.end(), c.wait.begin(), c.wait.end());
    const auto run = RunCommand(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    convert_test::WriteFile(folder / "read.py", kReadGif);
    const auto read = RunCommand({python, folder / "read.py", folder / "a.gif"});
    ASSERT_EQ(read.exit_code, 0) << read.err;
    std::istringstream lines(read.out);
    int frames = 0;
    std::string loop;
    int transparency = 0;
    // The reads follow the order of the script's prints: three values, then the durations, then
    // the dots. The loop is read as text because Python prints None when there is none; 0 means
    // loop for ever.
    lines >> frames >> loop >> transparency;
    EXPECT_EQ(frames, c.count);
    EXPECT_EQ(loop, "0");
    EXPECT_EQ(transparency, layout.transparency ? layout.TransparentIndex() : -1);
    // GIF delays are whole hundredths of a second, hence the multiples of 10 ms. Rounding each
    // frame alone would drift: four frames of 5 / 56.42 s would be 9 hundredths each, 360 ms
    // together, while the true length of 0.3545 s rounds to 350 ms.
    int total_ms = 0;
    for (int n = 0; n < frames; ++n) {
      int ms = 0;
      lines >> ms;
      EXPECT_EQ(ms % 10, 0);
      EXPECT_GE(ms, 10);
      total_ms += ms;
    }
    // The loop's true length, to the nearest hundredth.
    const double seconds = c.count * c.frames_each / 56.42;
    EXPECT_EQ(total_ms, 10 * static_cast<int>(seconds * 100 + 0.5));
    std::vector<std::uint8_t> dots(static_cast<std::size_t>(layout.WidthDots() * layout.height));
    // Slot 1 starts at the beginning of the file. The string is used within this one call, so the
    // pointer into it stays valid.
    velkor::DotsOfSlot(layout, reinterpret_cast<const std::uint8_t*>(convert_test::EditorFile(c.size).data()), dots);
    for (const std::uint8_t dot : dots) {
      int index = -1;
      lines >> index;
      ASSERT_EQ(index, dot);
    }
  }
}

TEST(FramesJson, DurationsInMillisecondsAndTheDataLayout) {
  const SizeFormat size{16, 16, "t0brg"};
  const PatternLayout layout = convert_test::LayoutOf(size);
  ScratchFolder folder;
  convert_test::WriteFile(folder / "P.DAT", convert_test::EditorFile(size));
  // Output to - goes to stdout and has no ending to tell the format, so --kind names it.
  const auto run = RunCommand(Velkor({"export", folder / "P.DAT", "-s", "16x16", "-f", "t0brg", "--slots", "2,5,C",
                                      "--wait", "3", "--kind", "json", "-o", "-"}));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  ASSERT_EQ(json["frames"].size(), 3u);
  int total = 0;
  const int slots[] = {2, 5, 12};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& frame = json["frames"][i];
    total += frame["duration"].get<int>();
    // The offset points into P.DAT itself, so slots 2, 5 and C keep their places there, while the
    // frames stand side by side at x = 0, 16 and 32.
    EXPECT_EQ(frame["dataOffset"], layout.SlotOffset(slots[i]));
    EXPECT_EQ(frame["frame"]["x"], 16 * static_cast<int>(i));
  }
  EXPECT_EQ(json["frames"][2]["slot"], "C");
  // 9000 / 56.42 is 159.5, so the durations must add up to 160; three frames rounded alone to 53
  // would give 159.
  EXPECT_EQ(total, static_cast<int>(9 * 1000 / 56.42 + 0.5));
  EXPECT_EQ(json["meta"]["data"]["format"], "T0BRG");
  EXPECT_EQ(json["meta"]["data"]["slotBytes"], layout.SlotBytes());
  EXPECT_EQ(json["meta"]["data"]["planes"], nlohmann::json::parse(R"(["T","B","R","G"])"));
  // Without --wait the JSON has no durations, unlike the GIF, which falls back to 8 frames.
  const auto plain = RunCommand(Velkor({"export", folder / "P.DAT", "-s", "16x16", "--kind", "json", "-o", "-"}));
  EXPECT_FALSE(nlohmann::json::parse(plain.out)["frames"][0].contains("duration"));
}

// ---- The bit inspector, and refusals.

TEST(InfoBits, EachPlaneAsDotsAndBytes) {
  ScratchFolder folder;
  // 8 x 2 T0BRG: slot 2 is the second 8 bytes.
  convert_test::WriteFile(folder / "S.DAT", std::string(8, '\0') + std::string("\xF0\x0F\x80\x01\x40\x02\x00\xFF", 8) +
                                                std::string(80, '\0'));
  // One byte by two rows by four planes is 8 bytes a slot, and 8 + 8 + 80 = 96 bytes make the
  // twelve slots. The planes of slot 2 start at 8, 10, 12 and 14.
  const auto run = RunCommand(Velkor({"info", "--bits", folder / "S.DAT", "--slot", "2", "-s", "8x2", "-f", "t0brg"}));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, folder / "S.DAT" +
                         ": slot 2 of 8 x 2 T0BRG, 8 bytes at offset 8\n"
                         "plane T (offset 8), # opaque:\n  ####.... F0\n  ....#### 0F\n"
                         "plane B (offset 10):\n  #....... 80\n  .......# 01\n"
                         "plane R (offset 12):\n  .#...... 40\n  ......#. 02\n"
                         "plane G (offset 14):\n  ........ 00\n  ######## FF\n");
}

TEST(GameDataCommands, BadRequestsAreOneLineUsageErrors) {
  ScratchFolder folder;
  convert_test::WriteFile(folder / "P.DAT", convert_test::EditorFile({32, 32, "t1brg"}));
  const std::string dat = folder / "P.DAT";
  struct Case {
    std::vector<std::string> args;
    // The expected line without its newline. When empty, the wording is left open and the exit
    // code and the single line are still checked.
    std::string error;
  };
  // 640 is the first column past the screen, so nothing of that slot would show; a slot partly
  // over the edge is accepted, as the preview test does at 630,395. The last case gives a sprite
  // file where a PNG is expected.
  const Case cases[] = {
      {{"export", dat, "--preshift", "-o", folder / "p.png"},
       "velkor: --preshift: pre-shifted copies are written as c, h, asm, inc or bin"},
      {{"export", dat, "--wait", "3", "-o", folder / "p.png"},
       "velkor: --wait: the frames' time is written to gif and json"},
      {{"info", "--bits", dat}, "velkor: --slot: --bits needs --slot N"},
      {{"info", "--bits", dat, "--slot", "D"},
       "velkor: --slot: \"D\" is not a slot 1-9, A-C (or 1-12) or a range of them"},
      {{"preview", dat, "--slot", "1", "--slot", "2", "--at", "0,0", "-o", folder / "x.png"},
       "velkor: --at: each --slot needs one --at X,Y (2 slots, 1 places)"},
      {{"preview", dat, "--slot", "1", "--at", "640,0", "-o", folder / "x.png"},
       "velkor: --at: \"640,0\" is not X,Y with the slot on the 640 x 400 screen"},
      {{"preview", dat, "--slot", "1", "--at", "0,0", "--background", dat, "-o", folder / "x.png"}, ""},
  };
  for (const Case& c : cases) {
    const auto run = RunCommand(Velkor(c.args));
    EXPECT_EQ(run.exit_code, 2) << c.args[0];
    if (!c.error.empty()) {
      EXPECT_EQ(run.err, c.error + "\n");
    }
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // A refused command must leave no output file behind. This is looked at once, after all the
  // cases have run in the same folder.
  EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
  EXPECT_FALSE(std::filesystem::exists(folder / "p.png"));
}

}  // namespace
