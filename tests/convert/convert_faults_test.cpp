// Faults found by using the converters as people do, each against the real
// tools where one is involved: outputs that are inputs, sheets whose
// palette another tool reordered, lengths that are not whole slots,
// per-slot sources in one build, a batch that fails on one output,
// endless or huge inputs, and the messages that once misled.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>

#include "convert_fixture.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using convert_test::ReadFile;
using convert_test::ScratchFolder;
using convert_test::WriteFile;
using velkor_test::RunCommand;

// Runs the built program with the scratch folder's path, so the short file names in the tests, and
// in the messages they expect, are relative to that folder.
velkor_test::CommandResult Velkor(const ScratchFolder& folder, std::vector<std::string> args) {
  args.insert(args.begin(), VELKOR_BINARY);
  return RunCommand(args, "", folder.path().string());
}

// The error text must match in full, line end included, so a changed word or any further line
// fails the test.
void ExpectRefused(const velkor_test::CommandResult& result, int code, const std::string& line) {
  EXPECT_EQ(result.exit_code, code) << result.err;
  EXPECT_EQ(result.err, line + "\n");
  EXPECT_EQ(result.out, "");
}

// The same file can be reached by its own name, a hard link, a symbolic link, a path through
// another folder or a {name} that expands to it. Comparing the names as typed would miss most of
// these, and writing would then destroy the input.
TEST(ConvertFaults, AnOutputThatIsOneOfTheInputsIsRefused) {
  ScratchFolder folder;
  const std::string pattern = convert_test::EditorFile({32, 32, "t1brg"});
  WriteFile(folder / "X.DAT", pattern);
  ASSERT_EQ(Velkor(folder, {"export", "X.DAT", "-o", "art.png"}).exit_code, 0);
  const std::string art = ReadFile(folder.path() / "art.png");
  // This is a complete palette of eight colours, so the runs that use it are refused for their
  // output name and not for the palette.
  WriteFile(folder / "p.gpl",
            "GIMP Palette\n0 0 0\n0 0 255\n255 0 0\n255 0 255\n0 255 0\n0 255 255\n255 255 0\n"
            "255 255 255\n");
  // A relative link target is looked up from the link's own folder, so X.DAT here is the file
  // beside it.
  fs::create_symlink("X.DAT", folder.path() / "link.dat");
  // A hard link is a second name for the same file. No path leads from one name to the other, so
  // only the identity of the file can tell that they are one.
  fs::create_hard_link(folder.path() / "art.png", folder.path() / "hard.png");
  // The folder must exist for sub/../X.DAT to lead back to X.DAT.
  fs::create_directory(folder.path() / "sub");
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"import", "art.png", "-o", "art.png"},
       "velkor: art.png: is the input art.png; the output must be another file"},
      {{"import", "art.png", "-o", "hard.png"},
       "velkor: hard.png: is the input art.png; the output must be another file"},
      {{"export", "X.DAT", "-o", "X.DAT", "--kind", "c"},
       "velkor: X.DAT: is the input X.DAT; the output must be another file"},
      {{"export", "X.DAT", "-o", "link.dat", "--kind", "asm"},
       "velkor: link.dat: is the input X.DAT; the output must be another file"},
      {{"export", "X.DAT", "-o", "sub/../{name}.DAT", "--kind", "h"},
       "velkor: sub/../X.DAT: is the input X.DAT; the output must be another file"},
      {{"export", "X.DAT", "--palette", "p.gpl", "-o", "p.gpl"},
       "velkor: p.gpl: is the input p.gpl; the output must be another file"},
      {{"import", "art.png", "--palette", "p.gpl", "-o", "p.gpl"},
       "velkor: p.gpl: is the input p.gpl; the output must be another file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ExpectRefused(Velkor(folder, c.args), 2, c.line);
  }
  // The refusal has to come before the output is opened, since opening it for writing would
  // already have emptied the input.
  EXPECT_EQ(ReadFile(folder.path() / "X.DAT"), pattern);
  EXPECT_EQ(ReadFile(folder.path() / "art.png"), art);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"X.DAT", "art.png", "hard.png", "link.dat", "p.gpl", "sub"}));
}

// Python with PIL (Debian's python3-pil), or empty.
std::string Python() {
  const std::string python = "/usr/bin/python3";
  // A failing import covers both a missing Python and a missing PIL, and the caller skips its test
  // on the empty result.
  if (RunCommand({python, "-c", "import PIL"}).exit_code != 0) return {};
  return python;
}

TEST(ConvertFaults, IndexedSheetsAreReadByTheirColoursWhateverThePaletteOrder) {
  const std::string python = Python();
  if (python.empty()) GTEST_SKIP() << "python3-pil is needed (scripts/debian-packages-test.txt)";
  for (const convert_test::SizeFormat& c :
       {convert_test::SizeFormat{32, 32, "t1brg"}, convert_test::SizeFormat{16, 8, "brg"}}) {
    SCOPED_TRACE(convert_test::SizeText(c));
    ScratchFolder folder;
    const std::string pattern = convert_test::EditorFile(c);
    WriteFile(folder / "X.DAT", pattern);
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    // The sheet made here is what both outside tools start from, so nothing after it would mean
    // much if this run failed.
    ASSERT_EQ(Velkor(folder, {"export", "-s", size, "-f", c.format, "X.DAT", "-o", "sheet.png"}).exit_code, 0);
    // PIL's remap_palette reverses the palette order, keeping every dot's
    // colour (and the transparent entry's place).
    const auto remapped = RunCommand({python, "-c",
                                      "from PIL import Image\n"
                                      "im = Image.open('sheet.png')\n"
                                      "n = len(im.getpalette()) // 3\n"
                                      "im.remap_palette(list(range(n - 1, -1, -1))).save('reordered.png')\n"},
                                     "", folder.path().string());
    ASSERT_EQ(remapped.exit_code, 0) << remapped.err;
    const auto back = Velkor(folder, {"import", "-s", size, "-f", c.format, "reordered.png", "-o", "-"});
    ASSERT_EQ(back.exit_code, 0) << back.err;
    // Nothing tells the import about the new order. It has to look up each index in the sheet's
    // own palette and match that colour.
    EXPECT_EQ(back.out, pattern);
    // Read by index, the reordered palette scrambles the colours: the
    // option is for sheets drawn with the colour numbers as indices.
    const auto by_index =
        Velkor(folder, {"import", "-s", size, "-f", c.format, "--by-index", "reordered.png", "-o", "-"});
    EXPECT_NE(by_index.out, pattern);
    const std::string pngquant = velkor_test::FindProgram("pngquant");
    // pngquant is optional: without it the rest of this case is left out and the test can still
    // pass.
    if (pngquant.empty()) continue;
    const auto quantised =
        RunCommand({pngquant, "--force", "--output", "quant.png", "sheet.png"}, "", folder.path().string());
    // pngquant keeps the colours of a sheet of few colours (exit 99 would
    // mean it could not reach its quality).
    ASSERT_EQ(quantised.exit_code, 0) << quantised.err;
    const auto quant = Velkor(folder, {"import", "-s", size, "-f", c.format, "quant.png", "-o", "-"});
    ASSERT_EQ(quant.exit_code, 0) << quant.err;
    EXPECT_EQ(quant.out, pattern);
  }
}

// One sheet goes through the three ways of reading it: by colour, which is refused, by index and
// by nearest colour.
TEST(ConvertFaults, ForeignPalettesNeedByIndexOrNearest) {
  ScratchFolder folder;
  convert_test::PngShape shape;
  shape.width = 8;
  shape.height = 2;
  shape.colour_type = PNG_COLOR_TYPE_PALETTE;
  // The reds run 3, 13 up to 73 with green 40 and blue 50, so no entry equals a default colour.
  // Entry 0 is #032832, the colour the message below names.
  for (int n = 0; n < 8; ++n) shape.palette.push_back({static_cast<std::uint8_t>(10 * n + 3), 40, 50});
  // Sixteen dots fill two rows of eight, and each row runs through the indices 0 to 7.
  for (int i = 0; i < 16; ++i) shape.samples.push_back(static_cast<std::uint16_t>(i % 8));
  WriteFile(folder / "foreign.png", convert_test::MakePng(shape));
  ExpectRefused(Velkor(folder, {"import", "-s", "8x2", "foreign.png", "-o", "F.DAT"}), 2,
                "velkor: foreign.png: dot (0, 0) has index 0 of colour #032832, not in the palette (--nearest takes "
                "the nearest, --by-index reads the indices as colour numbers)");
  const auto by_index = Velkor(folder, {"import", "-s", "8x2", "--by-index", "foreign.png", "-o", "-"});
  ASSERT_EQ(by_index.exit_code, 0) << by_index.err;
  // Slot 1 holds the colours 0-7 twice over, as the indices say.
  WriteFile(folder / "F.DAT", by_index.out);
  const auto c = Velkor(folder, {"export", "-s", "8x2", "F.DAT", "--slots", "1", "-o", "-", "--kind", "c"});
  // Plane B holds the lowest bit of each colour number. For 0 to 7 the bits are 01010101, which is
  // 0x55, once for each of the two rows.
  EXPECT_NE(c.out.find("/* slot 1, plane B */\n    0x55, 0x55,"), std::string::npos) << c.out;
  EXPECT_EQ(Velkor(folder, {"import", "-s", "8x2", "--nearest", "foreign.png", "-o", "N.DAT"}).exit_code, 0);
}

// A wrong length can be too long or leave a remainder, and the message must then name the layouts
// in which the file does make twelve slots.
TEST(ConvertFaults, LengthsThatAreNotWholeSlotsAreRefusedNamingWhatFits) {
  ScratchFolder folder;
  WriteFile(folder / "P.DAT", convert_test::EditorFile({32, 32, "t1brg"}));  // 6,144 bytes
  // 13824 is 27 whole slots of 512 bytes, so this file is refused for having more than twelve, not
  // for a remainder. It is also twelve slots of 1152, which is why 48 x 48 is suggested.
  WriteFile(folder / "LONG.DAT", std::string(13824, '\0'));
  // Five slots of 48 x 48, each 6 bytes x 48 rows x 4 planes, or 1152 bytes.
  WriteFile(folder / "FIVE.DAT", std::string(5 * 1152, '\0'));
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"export", "-s", "48x48", "P.DAT", "-o", "p.png"},
       "velkor: P.DAT: 6144 bytes, not whole 48 x 48 T1BRG slots (1152 bytes a slot); twelve slots of 32 x 32 T1BRG "
       "or 32 x 32 T0BRG fit (-s and -f; velkor info lists them)"},
      {{"export", "LONG.DAT", "-o", "l.c"},
       "velkor: LONG.DAT: 13824 bytes, more than twelve 32 x 32 T1BRG slots (6144 bytes); twelve slots of 48 x 48 "
       "T1BRG or 48 x 48 T0BRG fit (-s and -f; velkor info lists them)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ExpectRefused(Velkor(folder, c.args), 2, c.line);
  }
  // Fewer whole slots than twelve are slots all the same.
  const auto five = Velkor(folder, {"export", "-s", "48x48", "FIVE.DAT", "-o", "-", "--kind", "inc"});
  EXPECT_EQ(five.exit_code, 0) << five.err;
  EXPECT_NE(five.out.find("FIVE_SLOT_COUNT equ 5"), std::string::npos);
  // info lists slots only where the length is whole slots.
  const auto info = Velkor(folder, {"info", "-s", "48x48", "P.DAT", "FIVE.DAT"});
  EXPECT_EQ(info.exit_code, 0);
  EXPECT_NE(info.out.find("no slots at 48 x 48 T1BRG: not whole slots of 1152 bytes"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("slots at 48 x 48 T1BRG:\n  1: empty\n  2: empty\n  3: empty\n  4: empty\n  5: empty\n"),
            std::string::npos)
      << info.out;
  // The list must stop after the slots the file really has and not go on to twelve.
  EXPECT_EQ(info.out.find("  6: "), std::string::npos);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"FIVE.DAT", "LONG.DAT", "P.DAT"}));
}

// Sources written one per slot must not define the same name twice, or they could not be linked or
// included together. A real compiler and a real assembler are the judges here.
TEST(ConvertFaults, PerSlotSourcesHaveNamesOfTheirOwnAndBuildTogether) {
  const std::string cc = velkor_test::FindProgram("cc");
  const std::string nasm = velkor_test::FindProgram("nasm");
  // Unlike the optional tools above, a missing compiler or assembler fails the test.
  ASSERT_FALSE(cc.empty() || nasm.empty()) << "cc and nasm are needed";
  ScratchFolder folder;
  const std::string pattern = convert_test::EditorFile({16, 16, "t1brg"});
  WriteFile(folder / "hero.dat", pattern);
  ASSERT_EQ(Velkor(folder, {"export", "-s", "16x16", "hero.dat", "--slots", "1,C", "-o", "hero{n}.c"}).exit_code, 0);
  // The headers use {nn}, so slot C is in hero12.h, while its source is heroC.c. The names inside
  // must be hero_C and HERO_C in both, whatever the file is called.
  ASSERT_EQ(Velkor(folder, {"export", "-s", "16x16", "hero.dat", "--slots", "1,C", "-o", "hero{nn}.h"}).exit_code, 0);
  ASSERT_EQ(Velkor(folder, {"export", "-s", "16x16", "hero.dat", "--slots", "1,C", "-o", "hero{n}.inc"}).exit_code, 0);
  // The program writes both slots to standard output and returns 0 only if the two counts, one for
  // each slot, add up to 2.
  WriteFile(folder / "main.c",
            "#include <stdio.h>\n#include \"hero01.h\"\n#include \"hero12.h\"\n"
            "extern const unsigned char hero_1_data[], hero_C_data[];\n"
            "int main(void) {\n"
            "  fwrite(hero_1_data, 1, HERO_1_SLOT_SIZE, stdout);\n"
            "  fwrite(hero_C_data, 1, HERO_C_SLOT_SIZE, stdout);\n"
            "  return HERO_1_SLOT_COUNT + HERO_C_SLOT_COUNT == 2 ? 0 : 1;\n}\n");
  // With -Werror even a warning in the generated sources fails the build.
  const auto built = RunCommand({cc, "-std=c99", "-Wall", "-Werror", "main.c", "hero1.c", "heroC.c", "-o", "main"}, "",
                                folder.path().string());
  ASSERT_EQ(built.exit_code, 0) << built.err;
  const auto run = RunCommand({folder / "main"});
  EXPECT_EQ(run.exit_code, 0);
  // Four planes of 32 bytes, as a 16 x 16 plane has 2 bytes in each of 16 rows. Slot C is the
  // twelfth, so it starts at 11 x 128 = 1408.
  const std::size_t slot = 4 * 32;
  EXPECT_EQ(run.out, pattern.substr(0, slot) + pattern.substr(11 * slot, slot));
  // Both includes go into one source, where a label defined twice would stop nasm.
  WriteFile(folder / "both.asm", "%include \"hero1.inc\"\n%include \"heroC.inc\"\n");
  const auto assembled = RunCommand({nasm, "-f", "bin", "-o", "both.bin", "both.asm"}, "", folder.path().string());
  ASSERT_EQ(assembled.exit_code, 0) << assembled.err;
  // Each include holds its slot's bytes (and the palette after them).
  const std::string both = ReadFile(folder.path() / "both.bin");
  EXPECT_EQ(both.find(pattern.substr(0, slot)), 0u);
  // The search starts behind the first slot's bytes, so those cannot be taken for slot C.
  EXPECT_NE(both.find(pattern.substr(11 * slot, slot), slot), std::string::npos);
}

// Slot 5 cannot be written. By then slots 2 to 4 have had their turn, and no trace of them may
// stay, while the file that was there before must keep its contents.
TEST(ConvertFaults, ABatchThatFailsOnOneOutputLeavesNoneOfTheNewOnes) {
  ScratchFolder folder;
  WriteFile(folder / "X.DAT", convert_test::EditorFile({32, 32, "t1brg"}));
  fs::create_directory(folder.path() / "o");
  WriteFile(folder / "o/1.png", "old one");
  // /dev/full can be opened, but every write to it fails for lack of space, so the fault comes
  // while writing and not when opening.
  fs::create_symlink("/dev/full", folder.path() / "o/5.png");
  const auto result = Velkor(folder, {"export", "X.DAT", "-o", "o/{n}.png"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err.rfind("velkor: o/5.png: cannot write (No space left on device)", 0), 0u) << result.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path() / "o")) names.push_back(entry.path().filename());
  // A directory is listed in no fixed order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"1.png", "5.png"}));
  EXPECT_EQ(ReadFile(folder.path() / "o/1.png"), "old one");
  // Written in place of the link's device, /dev/null takes its part.
  fs::remove(folder.path() / "o/5.png");
  fs::create_symlink("/dev/null", folder.path() / "o/5.png");
  EXPECT_EQ(Velkor(folder, {"export", "X.DAT", "-o", "o/{n}.png"}).exit_code, 0);
  // Eleven files and the link make twelve entries, one for each slot, with no temporary file left
  // among them.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "o"), {}), 12);
  // The output goes through the link. Putting a new file in its place would have removed it.
  EXPECT_TRUE(fs::is_symlink(folder.path() / "o/5.png"));
  EXPECT_NE(ReadFile(folder.path() / "o/1.png"), "old one");
}

// A deflate stream of `bytes` zeros: a PNG whose data inflates far beyond
// its size.
std::string Deflated(std::size_t bytes) {
  std::string zeros(bytes, '\0');
  // compressBound gives the most the result can take. compress2 reads that as the room it has and
  // then sets it to the length used, to which the string is cut below.
  uLongf size = compressBound(static_cast<uLong>(bytes));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(zeros.data()),
            static_cast<uLong>(bytes), 9);
  out.resize(size);
  return out;
}

// Builds one PNG chunk: the length, the type, the data and the checksum. The length counts the
// data alone, while the checksum covers the type and the data.
std::string Chunk(const std::string& type, const std::string& data) {
  std::string chunk;
  // Numbers in a PNG have their highest byte first, so the 13 bytes of an IHDR give 00 00 00 0D.
  // The cast keeps the lowest byte of each shifted value.
  for (int i = 3; i >= 0; --i) chunk += static_cast<char>(data.size() >> (8 * i));
  const std::string body = type + data;
  chunk += body;
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  for (int i = 3; i >= 0; --i) chunk += static_cast<char>(crc >> (8 * i));
  return chunk;
}

// The checksums are right and the size is whatever the caller asks for, but the picture data is
// always 64 MiB of zeros. A reader has to refuse it by the size in the header, before it inflates
// anything.
std::string Bomb(std::uint32_t width, std::uint32_t height) {
  std::string header;
  for (const std::uint32_t value : {width, height}) {
    for (int i = 3; i >= 0; --i) header += static_cast<char>(value >> (8 * i));
  }
  // The length is given because the string contains zero bytes, at the first of which it would
  // otherwise end.
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", Deflated(64u << 20)) +
         Chunk("IEND", "");
}

TEST(ConvertFaults, EndlessAndHugeInputsAreRefusedInBoundedTimeAndMemory) {
  ScratchFolder folder;
  WriteFile(folder / "X.DAT", convert_test::EditorFile({32, 32, "t1brg"}));
  WriteFile(folder / "bomb.png", Bomb(20000, 20000));
  // This one is a single slot wide at 8 x 8, so its height alone makes it too large.
  WriteFile(folder / "tall.png", Bomb(8, 100000));
  {
    // A sparse file of 3 GB takes no room.
    std::FILE* sparse = std::fopen((folder / "sparse.png").c_str(), "wb");
    ASSERT_NE(sparse, nullptr);
    // Only the length is set and nothing is written. The LL is needed because 3 << 30 does not fit
    // in a 32-bit int.
    ASSERT_EQ(::ftruncate(::fileno(sparse), 3LL << 30), 0);
    std::fclose(sparse);
  }
  // The link gives the endless device a palette's extension, so the input gets as far as being
  // read as one.
  fs::create_symlink("/dev/zero", folder.path() / "zero.gpl");
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"import", "/dev/zero", "-o", "Z.DAT"}, "velkor: /dev/zero: larger than any sheet (8388608 bytes at most)"},
      {{"import", "sparse.png", "-o", "Z.DAT"}, "velkor: sparse.png: larger than any sheet (8388608 bytes at most)"},
      {{"info", "/dev/zero"}, "velkor: /dev/zero: larger than any pattern file (17280 bytes at most)"},
      {{"export", "/dev/zero", "-o", "z.c"}, "velkor: /dev/zero: larger than any pattern file (17280 bytes at most)"},
      {{"export", "X.DAT", "--palette", "zero.gpl", "-o", "z.png"},
       "velkor: zero.gpl: larger than any palette file (65536 bytes at most)"},
      {{"import", "bomb.png", "-o", "Z.DAT"},
       "velkor: bomb.png: the sheet is 20000 x 20000 dots, more than twelve slots of 32 x 32 can fill"},
      {{"import", "tall.png", "-s", "8x8", "-o", "Z.DAT"},
       "velkor: tall.png: the sheet is 8 x 100000 dots, more than twelve slots of 8 x 8 can fill"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto start = std::chrono::steady_clock::now();
    ExpectRefused(Velkor(folder, c.args), 2, c.line);
    // Reading /dev/zero to its end would never finish, so a lost limit shows up here as time. The
    // two seconds cover the whole run, starting the program included.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
  // None of the outputs named in the cases may have been created.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"X.DAT", "bomb.png", "sparse.png", "tall.png", "zero.gpl"}));
}

TEST(ConvertFaults, MessagesSayWhatIsWrong) {
  ScratchFolder folder;
  const std::string pattern = convert_test::EditorFile({32, 32, "t1brg"});
  WriteFile(folder / "X.DAT", pattern);
  fs::create_directory(folder.path() / "a");
  fs::create_directory(folder.path() / "b");
  WriteFile(folder / "a/P.DAT", pattern);
  WriteFile(folder / "b/P.DAT", pattern);
  // Three columns of 32 x 32 slots need four rows, so the sheet is 96 x 128 dots. At 40 dots a
  // slot, 96 leaves 16 over, which one of the cases below relies on.
  ASSERT_EQ(Velkor(folder, {"export", "X.DAT", "-o", "sheet.png", "--columns", "3"}).exit_code, 0);
  const std::string sheet = ReadFile(folder.path() / "sheet.png");
  // The closing IEND chunk takes 12 bytes, so cutting 30 removes it and the end of the chunk
  // before it. The start is whole, so the file is still known as a PNG.
  WriteFile(folder / "cut.png", sheet.substr(0, sheet.size() - 30));
  // More dots than twelve 32 x 32 slots, but not whole slots at all.
  convert_test::PngShape odd;
  odd.width = 33;
  odd.height = 400;
  odd.colour_type = PNG_COLOR_TYPE_GRAY;
  // 33 x 400 is 13200 dots, and twelve slots hold 12288. Both complaints would be true, and the
  // one about whole slots must win, since it points to the wrong size.
  odd.samples.assign(33 * 400, 0);
  WriteFile(folder / "odd.png", convert_test::MakePng(odd));
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"import", "odd.png", "-o", "Y.DAT"}, "velkor: odd.png: the sheet is 33 x 400 dots, not whole slots of 32 x 32"},
      {{"import", "-s", "40x32", "sheet.png", "-o", "Y.DAT"},
       "velkor: sheet.png: the sheet is 96 x 128 dots, not whole slots of 40 x 32"},
      {{"export", "a/P.DAT", "b/P.DAT", "-o", "{name}.png"},
       "velkor: P.png: a/P.DAT and b/P.DAT have one base name, so both would go into this sheet"},
      {{"export", "X.DAT", "--slots", "1,1", "-o", "x{n}.png"},
       "velkor: --slots: slot 1 is listed twice, and {n} writes one file a slot"},
      {{"export", "X.DAT", "--slots", "1-3,2", "-o", "x{nn}.c"},
       "velkor: --slots: slot 2 is listed twice, and {nn} writes one file a slot"},
      {{"import", "cut.png", "-o", "Y.DAT"}, "velkor: cut.png: damaged PNG (the file ends early)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The repeated slots are refused whether they are listed singly or fall within a range, as the
    // 2 in 1-3,2 does.
    ExpectRefused(Velkor(folder, c.args), 2, c.line);
  }
  const auto json = Velkor(folder, {"export", "X.DAT", "-o", "-", "--kind", "json"});
  // The sheet's name in the JSON comes from the input, as standard output has no name to build it
  // from.
  EXPECT_NE(json.out.find("\"image\": \"X.png\""), std::string::npos) << json.out;
}

}  // namespace
