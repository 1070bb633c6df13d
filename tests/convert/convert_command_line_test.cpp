// The converting subcommands as a user runs them: standard output, names
// per slot and per file, exit codes, one-line errors and no partial output.
#include <gtest/gtest.h>

#include "convert_fixture.h"
#include "support/run_command.h"

namespace {

using convert_test::ReadFile;
using convert_test::ScratchFolder;
using velkor_test::RunCommand;

// The program's path goes in front of the arguments, and the run gets the scratch folder's path,
// so the tests can name their files relative to it. The list is taken by value, so the insertion
// does not touch the caller's copy.
velkor_test::CommandResult Velkor(const ScratchFolder& folder, std::vector<std::string> args) {
  args.insert(args.begin(), VELKOR_BINARY);
  return RunCommand(args, "", folder.path().string());
}

void ExpectOneLineError(const velkor_test::CommandResult& result, int code, const std::string& start) {
  EXPECT_EQ(result.exit_code, code) << result.err;
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test. The rest of the line is left open.
  EXPECT_EQ(result.err.rfind(start, 0), 0u) << result.err;
  // Exactly one line end is allowed, so a usage text or a second message after the error fails the
  // test.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_EQ(result.out, "");
}

// A usage error: its line, then the subcommand's usage line.
void ExpectUsageError(const velkor_test::CommandResult& result, const std::string& start, const std::string& usage) {
  EXPECT_EQ(result.exit_code, 2) << result.err;
  EXPECT_EQ(result.err.rfind(start, 0), 0u) << result.err;
  // With no line end at all, npos + 1 wraps to 0. The whole text is then compared with the usage
  // line, and the check fails without substr throwing.
  const std::size_t second = result.err.find('\n') + 1;
  EXPECT_EQ(result.err.substr(second), usage + "\n") << result.err;
  EXPECT_EQ(result.out, "");
}

// Size, format and kind are given in upper case first and must work like the lower-case ones, and
// so must the extension of SHEET.PNG.
TEST(ConvertCommandLine, TextKindsToStandardOutputAndOptionsInAnyCase) {
  ScratchFolder folder;
  convert_test::WriteFile(folder / "P.DAT", convert_test::EditorFile({16, 16, "t0brg"}));
  const auto c = Velkor(folder, {"export", "-s", "16X16", "-f", "T0BRG", "P.DAT", "-o", "-", "--kind", "C"});
  EXPECT_EQ(c.exit_code, 0) << c.err;
  // A 16 x 16 slot has four planes of 2 x 16 bytes, 128 in all, and twelve slots make 1536. The
  // array takes its name from the input file, since standard output has none to offer.
  EXPECT_NE(c.out.find("const unsigned char P_data[1536] = {"), std::string::npos);
  EXPECT_NE(c.out.find("/* slot C, plane G */"), std::string::npos);
  const auto json = Velkor(folder, {"export", "-s", "16x16", "-f", "t0brg", "P.DAT", "-o", "-", "--kind", "json"});
  EXPECT_EQ(json.exit_code, 0);
  EXPECT_NE(json.out.find("\"filename\": \"P C\""), std::string::npos);
  const auto upper = Velkor(folder, {"export", "-s", "16x16", "-f", "t0brg", "P.DAT", "-o", "SHEET.PNG"});
  EXPECT_EQ(upper.exit_code, 0) << upper.err;
  // A PNG file starts with the byte 0x89, and the letters follow from offset 1.
  EXPECT_EQ(ReadFile(folder.path() / "SHEET.PNG").substr(1, 3), "PNG");
  ExpectOneLineError(Velkor(folder, {"export", "P.DAT", "-o", "-", "--kind", "png"}), 2, "velkor: -: ");
  // The kind normally follows from the output's extension, and "-" has none.
  ExpectOneLineError(Velkor(folder, {"export", "P.DAT", "-o", "-"}), 2, "velkor: -: standard output needs --kind");
}

TEST(ConvertCommandLine, OneFilePerSlotAndPerInput) {
  ScratchFolder folder;
  convert_test::WriteFile(folder / "A.DAT", convert_test::EditorFile({32, 32, "t1brg"}));
  convert_test::WriteFile(folder / "B.DAT", convert_test::EditorFile({32, 32, "t1brg"}));
  // The range 9-c runs across the step from digits to letters and takes a lower-case end. Together
  // with slot 1 it gives the five files 1, 9, A, B and C.
  EXPECT_EQ(Velkor(folder, {"export", "A.DAT", "-o", "a{n}.png", "--slots", "1,9-c"}).exit_code, 0);
  EXPECT_EQ(Velkor(folder, {"export", "A.DAT", "B.DAT", "-o", "{name}.json"}).exit_code, 0);
  // Slot 12 is the one {n} writes as C. {nn} writes it as two decimal digits, hence A_12.inc.
  EXPECT_EQ(Velkor(folder, {"export", "A.DAT", "B.DAT", "-o", "{name}_{nn}.inc", "--slots", "12"}).exit_code, 0);
  // The whole folder is compared, so a file too many fails as surely as a missing one.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"A.DAT", "A.json", "A_12.inc", "B.DAT", "B.json", "B_12.inc",
                                                      "a1.png", "a9.png", "aA.png", "aB.png", "aC.png"}));
  ExpectOneLineError(Velkor(folder, {"export", "A.DAT", "B.DAT", "-o", "both.png"}), 2,
                     "velkor: both.png: several input files would go into one sheet; put {name} in the output name");
  // Slots end at C, so D is the first letter past them. The message quotes only the bad item, not
  // the whole list.
  ExpectOneLineError(Velkor(folder, {"export", "A.DAT", "-o", "x.png", "--slots", "1,D"}), 2,
                     "velkor: --slots: \"D\" is not a slot");
}

// SHORT.DAT is one byte short of a single 512-byte slot, and FIVE.DAT holds five whole ones, so
// asking for slot 6 is the first request it cannot meet.
TEST(ConvertCommandLine, BadInputsAndFailedWritesLeaveNoFile) {
  ScratchFolder folder;
  convert_test::WriteFile(folder / "SHORT.DAT", std::string(511, '\0'));
  convert_test::WriteFile(folder / "FIVE.DAT", std::string(5 * 512, '\0'));
  ExpectOneLineError(Velkor(folder, {"export", "SHORT.DAT", "-o", "x.png"}), 2,
                     "velkor: SHORT.DAT: 511 bytes, not whole 32 x 32 T1BRG slots (512 bytes a slot)");
  ExpectOneLineError(Velkor(folder, {"export", "FIVE.DAT", "-o", "x.c", "--slots", "6"}), 2,
                     "velkor: FIVE.DAT: has 5 slots of 32 x 32 T1BRG, no slot 6");
  // Files that cannot be opened or written end with exit code 1. Bad contents, names and options
  // end with 2.
  ExpectOneLineError(Velkor(folder, {"export", "NONE.DAT", "-o", "x.c"}), 1, "velkor: NONE.DAT: cannot open");
  ExpectOneLineError(Velkor(folder, {"export", "FIVE.DAT", "-o", "no/such/x.c"}), 1,
                     "velkor: no/such/x.c: cannot write");
  ExpectOneLineError(Velkor(folder, {"export", "FIVE.DAT", "-o", "x.bmp"}), 2, "velkor: x.bmp: the extension");
  ExpectOneLineError(Velkor(folder, {"export", "FIVE.DAT", "-o", "x.png", "--palette", "none.gpl"}), 1,
                     "velkor: none.gpl: cannot open");
  const std::string export_usage = "usage: velkor export [OPTIONS] FILE.DAT... -o OUT; velkor export --help lists them";
  // Errors in the options themselves add the usage line of the subcommand, unlike the errors about
  // files above, which stay at one line.
  ExpectUsageError(Velkor(folder, {"export", "-s", "12x8", "FIVE.DAT", "-o", "x.c"}), "velkor: --size: ", export_usage);
  ExpectUsageError(Velkor(folder, {"export", "-f", "rgb", "FIVE.DAT", "-o", "x.c"}),
                   "velkor: --format: ", export_usage);
  ExpectUsageError(Velkor(folder, {"export", "FIVE.DAT"}), "velkor: --output is required", export_usage);
  ExpectUsageError(Velkor(folder, {"import", "-o", "x.dat"}), "velkor: sheets is required",
                   "usage: velkor import [OPTIONS] SHEET.png... -o FILE.DAT; velkor import --help lists them");
  // After all the refused runs only the two inputs may be there, so no run has left an output, not
  // even an empty one.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"FIVE.DAT", "SHORT.DAT"}));
  // Five whole slots are what the default writes.
  EXPECT_EQ(Velkor(folder, {"export", "FIVE.DAT", "-o", "five.asm"}).exit_code, 0);
  EXPECT_NE(ReadFile(folder.path() / "five.asm").find("FIVE_SLOT_COUNT equ 5"), std::string::npos);
}

TEST(ConvertCommandLine, PalettesConvertAndColourTheSheet) {
  ScratchFolder folder;
  // Without an input file, export writes the palette itself.
  const auto gpl = Velkor(folder, {"export", "-o", "-", "--kind", "gpl"});
  EXPECT_EQ(gpl.exit_code, 0);
  EXPECT_EQ(gpl.out.substr(0, 13), "GIMP Palette\n");
  // Colour numbers are made of blue 1, red 2 and green 4, so colour 3 is blue and red together:
  // 255 0 255.
  EXPECT_NE(gpl.out.find("255   0 255\tColour 3"), std::string::npos);
  convert_test::WriteFile(folder / "mine.hex", "101010\n202020\n303030\n404040\n505050\n606060\n707070\n808080\n");
  EXPECT_EQ(Velkor(folder, {"export", "--palette", "mine.hex", "-o", "mine.pal"}).exit_code, 0);
  // The 29 characters are the header, the version, the count and the first colour, with each line
  // end counting as two. Hex 10 becomes decimal 16.
  EXPECT_EQ(ReadFile(folder.path() / "mine.pal").substr(0, 29), "JASC-PAL\r\n0100\r\n8\r\n16 16 16\r\n");
  convert_test::WriteFile(folder / "short.hex", "101010\n");
  // A palette that is too short is refused, not filled up.
  ExpectOneLineError(Velkor(folder, {"export", "--palette", "short.hex", "-o", "x.gpl"}), 2,
                     "velkor: short.hex: has 1 colour, 8 are needed");
}

TEST(ConvertCommandLine, ImportChecksTheColumnsAndWritesToStandardOutput) {
  ScratchFolder folder;
  const std::string& file = convert_test::EditorFile({24, 13, "brg"});
  convert_test::WriteFile(folder / "P.DAT", file);
  // Six columns of 24 dots make a sheet 144 dots wide, with the twelve slots in two rows. The
  // import below must find the six again from 144 / 24.
  ASSERT_EQ(
      Velkor(folder, {"export", "-s", "24x13", "-f", "brg", "P.DAT", "--columns", "6", "-o", "six.png"}).exit_code, 0);
  // Without --columns the sheet's width gives its columns.
  EXPECT_EQ(Velkor(folder, {"import", "-s", "24x13", "-f", "brg", "six.png", "-o", "X.DAT"}).exit_code, 0);
  EXPECT_EQ(ReadFile(folder.path() / "X.DAT"), file);
  // A --columns value that disagrees with the sheet is an error. It does not override the width.
  ExpectOneLineError(Velkor(folder, {"import", "-s", "24x13", "-f", "brg", "six.png", "-o", "X.DAT", "--columns", "4"}),
                     2, "velkor: six.png: the sheet is 6 slots across, --columns says 4");
  const auto back = Velkor(folder, {"import", "-s", "24x13", "-f", "brg", "six.png", "--columns", "6", "-o", "-"});
  EXPECT_EQ(back.exit_code, 0) << back.err;
  // Standard output must carry the same bytes as the file, with nothing added.
  EXPECT_EQ(back.out, file);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"P.DAT", "X.DAT", "six.png"}));
}

TEST(ConvertCommandLine, InfoListsTheFittingLayoutsLikelyFirst) {
  ScratchFolder folder;
  convert_test::WriteFile(folder / "T0.DAT", convert_test::EditorFile({24, 13, "t0brg"}));
  convert_test::WriteFile(folder / "T1.DAT", convert_test::EditorFile({32, 32, "t1brg"}));
  convert_test::WriteFile(folder / "ODD.DAT", std::string(7, '\0'));
  const auto t0 = Velkor(folder, {"info", "T0.DAT"});
  EXPECT_EQ(t0.exit_code, 0);
  // The inner search finds the end of the first line and the outer one the end of the second, so
  // the first two lines are compared. T0.DAT has 1872 bytes, which is twelve times 156 (3 bytes x
  // 13 rows x 4 planes).
  EXPECT_EQ(t0.out.substr(0, t0.out.find('\n', t0.out.find('\n') + 1)),
            "T0.DAT: 1872 bytes, twelve slots of:\n  24 x 13 T0BRG (156 bytes a slot)");
  // 1872 bytes are three slots of 512 and 336 bytes over, so the default layout gets a reason here
  // and no list of slots.
  EXPECT_NE(t0.out.find("\nno slots at 32 x 32 T1BRG: not whole slots of 512 bytes"), std::string::npos);
  EXPECT_EQ(t0.out.find("  1: "), std::string::npos);
  const auto t1 = Velkor(folder, {"info", "-s", "32x32", "T1.DAT"});
  EXPECT_EQ(t1.out.substr(0, t1.out.find('\n', t1.out.find('\n') + 1)),
            "T1.DAT: 6144 bytes, twelve slots of:\n  32 x 32 T1BRG (512 bytes a slot)");
  EXPECT_NE(t1.out.find("  3: empty\n"), std::string::npos);
  EXPECT_NE(t1.out.find(" transparent dots\n"), std::string::npos);
  const auto odd = Velkor(folder, {"info", "ODD.DAT"});
  // A length that fits no layout is still an answer for info, not an error.
  EXPECT_EQ(odd.exit_code, 0);
  EXPECT_EQ(odd.out.substr(0, odd.out.find('\n')), "ODD.DAT: 7 bytes, twelve slots of no size and format");
}

}  // namespace
