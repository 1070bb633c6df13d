// The current drive and the places that carry its letter, drive-prefix
// parsing, the two name copies and the eight-digit field.
#include <filesystem>

#include "files/file_command_fixture.h"
#include "files/private/file_internal.h"

namespace {

using velkor::DriveEcho;
using velkor_test::FileCommandTest;
namespace files = velkor::files;

// Takes the whole array, so padding blanks and the closing NUL count in each comparison; that is
// why the expected strings add '\0' by hand.
std::string Text(const auto& buffer) { return std::string(buffer.begin(), buffer.end()); }

// Adds a mapped drive B: to the fixture's A:, so switches can succeed; C: stays unmapped and
// serves as the drive that fails.
struct DriveTest : FileCommandTest {
  velkor_test::TestFolder b;
  DriveTest() { machine.drives().Map(1, {b.str(), std::nullopt}); }

  // Every place that carries the current letter.
  std::string Letters() const {
    // The echo and RootPath are left out because they follow other rules: the echo moves only on
    // request, and RootPath changes even when a switch fails.
    const auto& f = program.files;
    return std::string{program.shell.CurrentDriveLetter, f.LoadPattern[0], f.ListPattern[0], f.TargetFileName[0],
                       f.LoadPrompt[velkor::kLoadPromptLetter]};
  }
};

TEST_F(DriveTest, StartUpWritesTheLetterIntoEveryBuffer) {
  velkor::InitialiseDriveLetter(program, 'B');
  EXPECT_EQ(Letters(), "BBBBB");
  EXPECT_EQ(program.files.DriveEcho[velkor::kDriveEchoLetter], 'B');
  EXPECT_EQ(Text(program.files.LoadPattern), std::string("B:*.DAT            ") + '\0');
  EXPECT_EQ(Text(program.files.ListPattern), std::string("B:*.*            ") + '\0');
}

TEST_F(DriveTest, ASwitchMovesEveryCopyAndTheDefaultDriveTheEchoOnlyForDriveKeys) {
  // B: must stand below its root first, or the check for an empty current directory would hold
  // without the switch doing anything.
  std::filesystem::create_directory(b.path() / "SUB");
  ASSERT_FALSE(machine.ChangeDirectory("B:\\SUB").failed);

  EXPECT_TRUE(velkor::SwitchDrive(program, 'B', DriveEcho::kNo));
  EXPECT_EQ(Letters(), "BBBBB");
  EXPECT_EQ(machine.DefaultDrive(), 1);
  EXPECT_TRUE(machine.drives().current_directory(1).empty()) << "a switch makes the root current";
  EXPECT_EQ(program.files.DriveEcho[velkor::kDriveEchoLetter], 'A');

  EXPECT_TRUE(velkor::SwitchDrive(program, 'A', DriveEcho::kYes));
  EXPECT_EQ(Letters(), "AAAAA");
  EXPECT_EQ(program.files.DriveEcho[velkor::kDriveEchoLetter], 'A');
  EXPECT_EQ(machine.DefaultDrive(), 0);
}

TEST_F(DriveTest, AFailedSwitchChangesOnlyTheRootPath) {
  EXPECT_FALSE(velkor::SwitchDrive(program, 'C', DriveEcho::kYes));
  EXPECT_EQ(Letters(), "AAAAA");
  EXPECT_EQ(program.files.DriveEcho[velkor::kDriveEchoLetter], 'A');
  // RootPath takes the letter being tried and keeps it after the failure, so it cannot be read as
  // the current drive.
  EXPECT_EQ(program.files.RootPath[0], 'C');
  EXPECT_EQ(machine.DefaultDrive(), 0);
}

TEST_F(DriveTest, DrivePrefixParsing) {
  struct Case {
    const char* field;
    files::PrefixForm form;
    std::optional<int> start;
    char drive_after;
  };
  using files::PrefixForm;
  // The start is the index just after the colon, or 0 without one. The drive letter is sought
  // backwards from the colon past a blank or backslash: in "B\\:X" the colon is at 2, so the name
  // starts at 3 on drive B. No value means the prefix was refused.
  const Case cases[] = {
      {"PAT1.DAT", PrefixForm::kStrict, 0, 'A'},
      {":NAME", PrefixForm::kStrict, 1, 'A'},
      {"b:X", PrefixForm::kStrict, 2, 'B'},
      {"AB:X", PrefixForm::kStrict, 3, 'B'},
      {"B\\:X", PrefixForm::kStrict, 3, 'B'},
      {"B :X", PrefixForm::kStrict, 3, 'B'},
      {"E:NAME", PrefixForm::kStrict, std::nullopt, 'A'},
      {"E:NAME", PrefixForm::kLenient, 2, 'A'},
      {"C:NAME", PrefixForm::kStrict, 2, 'A'},  // no drive C: the name goes on, on A
      {"A:\\PAT.DAT", PrefixForm::kStrict, 2, 'A'},
  };
  for (const Case& c : cases) {
    // Earlier rows can leave B: current, and the rows that expect 'A' need a known start.
    velkor::SwitchDrive(program, 'A', DriveEcho::kNo);
    SetField(c.field);
    EXPECT_EQ(files::ParseDrivePrefix(program, c.form), c.start) << c.field;
    EXPECT_EQ(program.shell.CurrentDriveLetter, c.drive_after) << c.field;
  }
}

TEST_F(DriveTest, ColonFirstMakesTheCurrentDrivesRootCurrent) {
  std::filesystem::create_directory(a.path() / "SUB");
  ASSERT_FALSE(machine.ChangeDirectory("SUB").failed);
  SetField(":NAME");
  EXPECT_EQ(files::ParseDrivePrefix(program, files::PrefixForm::kStrict), 1);
  EXPECT_TRUE(machine.drives().current_directory(0).empty());
}

TEST_F(FileCommandTest, PlainCopyTakesThirteenCharactersAsTheyAre) {
  // Distinct characters show which bytes the copy touches: it fills indexes 2 to 14, so "DEF" at
  // 15 to 17 and the NUL at 18 must survive.
  program.files.TargetFileName = velkor::TextBuffer<19>("A:0123456789ABCDEF", true);
  SetField("B:\\PAT.DAT X");
  files::CopyNamePlain(program, 2);
  const auto padded = [](std::string name) { return "A:" + name.append(13 - name.size(), ' ') + "DEF" + '\0'; };
  EXPECT_EQ(Text(program.files.TargetFileName), padded("\\PAT.DAT X")) << "positions 13 to 15 stay";
  SetField("123456789012345");
  files::CopyNamePlain(program, 16);
  EXPECT_EQ(Text(program.files.TargetFileName), padded("")) << "past the field's end there are only blanks";
}

TEST_F(FileCommandTest, FilteredCopyEndsAtABlankAndDropsSeparators) {
  struct Case {
    const char* field;
    int start;
    std::string name;
  };
  // A blank ends the name even when more text follows, colons and backslashes vanish without
  // ending it, and the length stops at thirteen.
  const Case cases[] = {
      {"A:\\PAT.DAT", 2, "PAT.DAT"},           {"PAT 1.DAT", 0, "PAT"}, {"", 0, ""}, {"A:B:C\\D", 0, "ABCD"},
      {"123456789ABCDEF", 0, "123456789ABCD"},
  };
  for (const Case& c : cases) {
    SetField(c.field);
    files::CopyNameFiltered(program, c.start);
    // Reading from index 2 as a C string relies on the copy writing a NUL right after the name.
    EXPECT_EQ(std::string(program.files.TargetFileName.data() + 2), c.name) << c.field;
    EXPECT_EQ(program.files.TargetFileName[0], 'A');
  }
}

TEST_F(FileCommandTest, EightDigitFieldAndItsTwoForms) {
  struct Case {
    std::uint32_t value;
    const char* digits;
    const char* blank_led;
    const char* trimmed;
  };
  // Zero is the edge case: the blank-led form loses every digit, while the trimmed form keeps one.
  const Case cases[] = {
      {0, "00000000", "        ", "0"},
      {6144, "00006144", "    6144", "6144"},
      {17280, "00017280", "   17280", "17280"},
      {10000000, "10000000", "10000000", "10000000"},
      {99999999, "99999999", "99999999", "99999999"},
      {100000000, "99999999", "99999999", "99999999"},  // the field's ceiling
      {4294967295u, "99999999", "99999999", "99999999"},
  };
  for (const Case& c : cases) {
    velkor::MakeEightDigitField(program, c.value);
    EXPECT_EQ(Text(program.files.EightDigitField), c.digits) << c.value;
    // The brackets keep blanks visible, since Row() drops trailing ones and a zero in blank-led
    // form would otherwise read as an empty row.
    velkor::Print(program, "\x1b[5;1H[");
    files::PrintEightDigits(program, c.value, files::DigitForm::kBlankLed);
    velkor::Print(program, "]\x1b[6;1H[");
    files::PrintEightDigits(program, c.value, files::DigitForm::kTrimmed);
    // Trimmed output varies in width, so the rest of the row is erased lest a longer earlier
    // result show behind the bracket.
    velkor::Print(program, "]\x1b[K");
    EXPECT_EQ(Row(5), std::string("[") + c.blank_led + "]") << c.value;
    EXPECT_EQ(Row(6), std::string("[") + c.trimmed + "]") << c.value;
  }
}

}  // namespace
