// Round trips through every output kind, for files the editor saved at each
// size and format: PNG sheets and per-slot PNGs import back to the same
// bytes; C compiled by the system compiler and NASM assembled by nasm give
// the same bytes; indexed sheets import and export to the same pixels.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "convert_fixture.h"
#include "support/run_command.h"

namespace {

using convert_test::AllSizesAndFormats;
using convert_test::ReadFile;
using convert_test::ScratchFolder;
using convert_test::SizeFormat;

// Nothing in these options names the kind of output, so the tests choose it by the ending of the
// output name: .png, .h, .asm or .json.
host::CommandOutcome Export(const SizeFormat& c, const std::string& input, const std::string& output,
                            const std::string& slots = "") {
  host::ExportOptions options;
  options.layout = convert_test::OptionsOf(c);
  options.inputs = {input};
  options.output = output;
  options.slots = slots;
  return host::RunExport(options);
}

// Takes size and format from the same SizeFormat as Export, so a file goes out and comes back
// under one layout.
host::CommandOutcome Import(const SizeFormat& c, const std::vector<std::string>& inputs, const std::string& output) {
  host::ImportOptions options;
  options.layout = convert_test::OptionsOf(c);
  options.inputs = inputs;
  options.output = output;
  return host::RunImport(options);
}

// Guards the other tests: a blank file would survive a round trip even if the dots were lost, so
// slot 1 must hold something other than zeros.
TEST(ConvertRoundTrip, EditorFilesHoldWhatWasDrawn) {
  for (const SizeFormat& c : AllSizesAndFormats()) {
    const std::string& file = convert_test::EditorFile(c);
    const velkor::PatternLayout layout = convert_test::LayoutOf(c);
    // The size is asserted first, so a file that was not saved, which reads as an empty string,
    // stops the test here.
    ASSERT_EQ(file.size(), static_cast<std::size_t>(layout.FileBytes())) << convert_test::SizeText(c);
    EXPECT_NE(file.substr(0, static_cast<std::size_t>(layout.SlotBytes())),
              std::string(static_cast<std::size_t>(layout.SlotBytes()), '\0'))
        << convert_test::SizeText(c);
  }
}

// Both ways back must give the whole file byte for byte: one sheet with all slots, and twelve
// single PNGs.
TEST(ConvertRoundTrip, SheetsAndPerSlotPngsImportToTheSameBytes) {
  for (const SizeFormat& c : AllSizesAndFormats()) {
    SCOPED_TRACE(convert_test::SizeText(c));
    ScratchFolder folder;
    convert_test::WriteFile(folder / "P.DAT", convert_test::EditorFile(c));
    ASSERT_EQ(Export(c, folder / "P.DAT", folder / "sheet.png").error, "");
    ASSERT_EQ(Import(c, {folder / "sheet.png"}, folder / "BACK.DAT").error, "");
    EXPECT_EQ(ReadFile(folder.path() / "BACK.DAT"), convert_test::EditorFile(c));

    // The {nn} in the name stands for the slot number in two digits, giving slot01.png to
    // slot12.png.
    ASSERT_EQ(Export(c, folder / "P.DAT", folder / "slot{nn}.png").error, "");
    std::vector<std::string> slots;
    // The order of this list matters: the nth PNG fills slot n of the new file.
    for (int n = 1; n <= 12; ++n) slots.push_back(folder / ((n < 10 ? "slot0" : "slot") + std::to_string(n) + ".png"));
    ASSERT_EQ(Import(c, slots, folder / "EACH.DAT").error, "");
    EXPECT_EQ(ReadFile(folder.path() / "EACH.DAT"), convert_test::EditorFile(c));
  }
}

// The digital palette bytes of the default colours, for ports A8h, AAh, ACh,
// AEh, which the sources give after each part's data.
const std::string kDefaultPaletteBytes("\x37\x15\x26\x04", 4);

// The C source compiled and run prints its array; the NASM source assembled
// flat is the file itself, then the palette.
TEST(ConvertRoundTrip, CompiledCAndAssembledNasmGiveTheFileBytes) {
  const std::string cc = velkor_test::FindProgram("cc");
  const std::string nasm = velkor_test::FindProgram("nasm");
  // A missing tool fails the test instead of skipping it, so the sources cannot go unchecked
  // without notice.
  ASSERT_FALSE(cc.empty()) << "a C compiler is needed";
  ASSERT_FALSE(nasm.empty()) << "nasm is needed (scripts/debian-packages-test.txt)";
  for (const SizeFormat& c : AllSizesAndFormats()) {
    SCOPED_TRACE(convert_test::SizeText(c));
    const velkor::PatternLayout layout = convert_test::LayoutOf(c);
    ScratchFolder folder;
    // The name has a hyphen, which C does not allow in identifiers. The program below therefore
    // expects HERO_1_ and hero_1_data.
    convert_test::WriteFile(folder / "hero-1.dat", convert_test::EditorFile(c));
    ASSERT_EQ(Export(c, folder / "hero-1.dat", folder / "hero.h").error, "");
    // Including the header twice shows that it can be repeated without defining the array again.
    // The array is written with fwrite because the data may hold zero bytes, where printf with %s
    // would stop.
    convert_test::WriteFile(folder / "main.c",
                            "#include <stdio.h>\n#include \"hero.h\"\n#include \"hero.h\"\n"
                            "int main(void) {\n"
                            "  printf(\"%d %d %d %d %d %d \", HERO_1_WIDTH_BYTES, HERO_1_HEIGHT, HERO_1_PLANE_COUNT,\n"
                            "         HERO_1_SLOT_SIZE, HERO_1_SLOT_COUNT, HERO_1_SLOT_12_OFFSET);\n"
                            "  fwrite(hero_1_data, 1, sizeof hero_1_data, stdout);\n  return 0;\n}\n");
    // Run inside the folder, so the plain names main.c and hero.h are found. With -Werror a mere
    // warning in the exported header fails the test.
    const auto compiled = velkor_test::RunCommand(
        {cc, "-std=c99", "-Wall", "-Werror", "-pedantic", "main.c", "-o", "main"}, "", folder.path().string());
    ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
    const auto run = velkor_test::RunCommand({folder / "main"});
    // Slot 12 starts after eleven slots, hence 11 times the slot size. The text ends in a space,
    // as the program's format does, so the raw bytes follow at once.
    const std::string constants = std::to_string(layout.width_bytes) + " " + std::to_string(layout.height) + " " +
                                  std::to_string(layout.PlaneCount()) + " " + std::to_string(layout.SlotBytes()) +
                                  " 12 " + std::to_string(11 * layout.SlotBytes()) + " ";
    EXPECT_EQ(run.out, constants + convert_test::EditorFile(c));

    ASSERT_EQ(Export(c, folder / "hero-1.dat", folder / "hero.asm").error, "");
    // The flat format adds no headers, so an offset in the source is the same offset in hero.bin.
    const auto assembled = velkor_test::RunCommand({nasm, "-f", "bin", "-o", folder / "hero.bin", folder / "hero.asm"});
    ASSERT_EQ(assembled.exit_code, 0) << assembled.err;
    EXPECT_EQ(ReadFile(folder.path() / "hero.bin"), convert_test::EditorFile(c) + kDefaultPaletteBytes);
  }
}

// A C file of two pattern files and a subset of slots links into a program;
// the NASM labels of each slot sit at the slot's offset.
TEST(ConvertRoundTrip, SeveralFilesAndChosenSlotsInOneSource) {
  const SizeFormat c{16, 16, "t1brg"};
  const velkor::PatternLayout layout = convert_test::LayoutOf(c);
  ScratchFolder folder;
  convert_test::WriteFile(folder / "a.dat", convert_test::EditorFile(c));
  // This name begins with a digit, which a label may not, so the label looked for below has
  // pattern_ in front. The file was saved as T0BRG, but export and expectation both divide it by
  // the T1BRG layout.
  convert_test::WriteFile(folder / "9lives.dat", convert_test::EditorFile({16, 16, "t0brg"}));
  host::ExportOptions options;
  options.layout = convert_test::OptionsOf(c);
  options.inputs = {folder / "a.dat", folder / "9lives.dat"};
  // Slots are named by hex digit, so A-C are 10, 11 and 12, and four slots are chosen.
  options.slots = "2,A-C";
  options.output = folder / "both.asm";
  ASSERT_EQ(host::RunExport(options).error, "");
  const std::string source = ReadFile(folder.path() / "both.asm");
  // The offset counts within the exported data, not in the pattern file. Slot 10 comes second
  // after slot 2, so it starts one slot size in, not nine.
  EXPECT_NE(source.find("A_SLOT_10_OFFSET equ " + std::to_string(layout.SlotBytes())), std::string::npos);
  EXPECT_NE(source.find("pattern_9lives_slot_12:"), std::string::npos);
  EXPECT_NE(source.find("; slot A, plane T"), std::string::npos);
  const auto assembled = velkor_test::RunCommand(
      {velkor_test::FindProgram("nasm"), "-f", "bin", "-o", folder / "both.bin", folder / "both.asm"});
  ASSERT_EQ(assembled.exit_code, 0) << assembled.err;
  std::string expected;
  // Pointers to both cached files are held at once, which works because the cache does not move
  // its entries.
  for (const std::string* file : {&convert_test::EditorFile(c), &convert_test::EditorFile({16, 16, "t0brg"})}) {
    for (const int slot : {2, 10, 11, 12}) {
      expected +=
          file->substr(static_cast<std::size_t>(layout.SlotOffset(slot)), static_cast<std::size_t>(layout.SlotBytes()));
    }
    // The palette follows the slots of each input file, so it appears twice in the result.
    expected += kDefaultPaletteBytes;
  }
  EXPECT_EQ(ReadFile(folder.path() / "both.bin"), expected);
}

// Random indexed sheets (written with libpng here) import and export to the
// same indices, in every size and format; the frames JSON describes the same
// sheet.
TEST(ConvertRoundTrip, IndexedSheetsImportAndExportToTheSamePixels) {
  // A fixed seed gives the same sheets on each run, so a failure can be repeated.
  std::mt19937 random(13);
  for (const SizeFormat& c : AllSizesAndFormats()) {
    SCOPED_TRACE(convert_test::SizeText(c));
    const velkor::PatternLayout layout = convert_test::LayoutOf(c);
    convert_test::PngShape shape;
    // Four slots across and three down make up the twelve of one file.
    shape.width = 4 * c.width;
    shape.height = 3 * c.height;
    // Type 3 is a palette image in the PNG standard.
    shape.colour_type = 3;
    const auto defaults = host::DefaultDigitalColours();
    for (const auto& colour : defaults) shape.palette.push_back({colour.red, colour.green, colour.blue});
    if (layout.transparency) {
      shape.palette.push_back({0, 0, 0});
      // Eight opaque entries and then a 0 make index 8 the transparent one. Layouts without
      // transparency get neither the ninth colour nor a tRNS.
      shape.palette_alpha.assign(8, 255);
      shape.palette_alpha.push_back(0);
    }
    for (int i = 0; i < shape.width * shape.height; ++i) {
      // With transparency the remainder runs from 0 to 8, without it from 0 to 7, so each index
      // has a palette entry.
      shape.samples.push_back(static_cast<std::uint16_t>(random() % (layout.transparency ? 9u : 8u)));
    }
    ScratchFolder folder;
    convert_test::WriteFile(folder / "in.png", convert_test::MakePng(shape));
    ASSERT_EQ(Import(c, {folder / "in.png"}, folder / "S.DAT").error, "");
    ASSERT_EQ(Export(c, folder / "S.DAT", folder / "out.png").error, "");
    int width = 0;
    int height = 0;
    const auto indices = convert_test::PngIndices(ReadFile(folder.path() / "out.png"), &width, &height);
    // The sizes are asserted first because std::equal below takes the length from the indices
    // alone and would read past shorter samples.
    ASSERT_EQ(width, shape.width);
    ASSERT_EQ(height, shape.height);
    EXPECT_TRUE(std::equal(indices.begin(), indices.end(), shape.samples.begin()));

    ASSERT_EQ(Export(c, folder / "S.DAT", folder / "out.json").error, "");
    const auto json = nlohmann::json::parse(ReadFile(folder.path() / "out.json"));
    ASSERT_EQ(json["frames"].size(), 12u);
    EXPECT_EQ(json["frames"][5]["filename"], "S 6");
    // Frame 5 is slot 6. With four slots in a row it lies at column 1, row 1, so x is one width
    // and y one height. Its name is built from that of the pattern file, S.DAT.
    EXPECT_EQ(json["frames"][5]["frame"],
              (nlohmann::json{{"x", c.width}, {"y", c.height}, {"w", c.width}, {"h", c.height}}));
    // The JSON points to the sheet of the same base name, the out.png exported before it.
    EXPECT_EQ(json["meta"]["image"], "out.png");
    EXPECT_EQ(json["meta"]["size"], (nlohmann::json{{"w", shape.width}, {"h", shape.height}}));
  }
}

}  // namespace

namespace {

// --scale N: every dot of the sheet as an N x N block of the same index.
TEST(ConvertRoundTrip, AScaledSheetHasEachDotAsABlock) {
  const SizeFormat c{16, 16, "t1brg"};
  ScratchFolder folder;
  convert_test::WriteFile(folder / "S.DAT", convert_test::EditorFile(c));
  // The sheet without a scale is the reference that each scaled one is compared with.
  ASSERT_EQ(Export(c, folder / "S.DAT", folder / "one.png").error, "");
  int width = 0;
  int height = 0;
  const auto one = convert_test::PngIndices(ReadFile(folder.path() / "one.png"), &width, &height);
  // Scale 1 must give the plain sheet again; 3 is a case that is not a power of two.
  for (const int scale : {1, 3, 16}) {
    host::ExportOptions options;
    options.layout = convert_test::OptionsOf(c);
    options.inputs = {folder / "S.DAT"};
    options.output = folder / "big.png";
    options.scale = scale;
    ASSERT_EQ(host::RunExport(options).error, "");
    int big_width = 0;
    int big_height = 0;
    const auto big = convert_test::PngIndices(ReadFile(folder.path() / "big.png"), &big_width, &big_height);
    // Twelve slots of 16 x 16 make a sheet of 64 x 48 dots, so scale 3 gives 192 x 144.
    ASSERT_EQ(big_width, width * scale);
    ASSERT_EQ(big_height, height * scale);
    // Differences are counted and checked once, so a wrong sheet gives one failure and not one for
    // each dot.
    int differ = 0;
    for (int y = 0; y < big_height; ++y) {
      for (int x = 0; x < big_width; ++x) {
        // Whole-number division finds the source dot: at scale 3, x = 6, 7 and 8 all give 2. In
        // the row part the division comes before the multiplication by width, so y is rounded down
        // to a whole source row first.
        differ +=
            big[static_cast<size_t>(y * big_width + x)] != one[static_cast<size_t>(y / scale * width + x / scale)];
      }
    }
    EXPECT_EQ(differ, 0) << scale;
  }
}

}  // namespace
