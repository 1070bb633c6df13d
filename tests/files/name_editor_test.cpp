// The name editor, one key word at a time: overwrite without insert, BS and
// the right arrow as pure cursor moves, DEL, the 15-character limit, and the
// field's opening on the first key of a picker.
#include "files/file_command_fixture.h"
#include "files/private/file_internal.h"

namespace {

using velkor_test::FileCommandTest;
namespace files = velkor::files;

// Backspace and TAB carry a character code beside their scan code, while the other keys here are
// given by scan code alone.
constexpr pc98::KeyWord kBs = pc98::KeyWordOf(pc98::scan::kBackspace, pc98::key_code::kBackspace);
constexpr pc98::KeyWord kRight = pc98::KeyWordOf(pc98::scan::kIns);
constexpr pc98::KeyWord kDel = pc98::KeyWordOf(pc98::scan::kDel);
constexpr pc98::KeyWord kUp = pc98::KeyWordOf(pc98::scan::kUp);
constexpr pc98::KeyWord kTab = pc98::KeyWordOf(pc98::scan::kTab, 0x09);

// Name entry starts out active, so the first key edits the field instead of opening it. Row 5 must
// agree with the row that Shown reads and the tests' escape sequences address.
struct NameEditorTest : FileCommandTest {
  NameEditorTest() {
    program.files.FieldRow = 5;
    program.files.NameEntryActive = 1;
  }
  void SendWords(const std::vector<pc98::KeyWord>& words) {
    for (const pc98::KeyWord w : words) files::NameEditorKey(program, w);
  }
  // The cast keeps katakana bytes such as 0xB1 from being sign-extended into a different key word
  // where char is signed.
  void Send(const std::string& text) {
    for (const char c : text) files::NameEditorKey(program, static_cast<std::uint8_t>(c));
  }
  // The field starts at screen column 22, offset 21. Row drops trailing blanks, so with an empty
  // field it can be shorter than that, and the min keeps substr from throwing.
  std::string Shown() const { return Row(5).substr(std::min<std::size_t>(Row(5).size(), 21)); }
};

TEST_F(NameEditorTest, KeysEditTheFieldAsTheyShould) {
  struct Case {
    const char* what;
    std::string typed;
    std::vector<pc98::KeyWord> then;
    std::string field;  // positions 0..15
    int cursor;
    int length;
    const char* shown;  // the field on screen, as UTF-8
  };
  // In the overwrite case, PAT1 leaves the cursor at 4, two BS bring it to 2, and X replaces T:
  // PAX1, cursor 3, length still 4. In the gap case, three BS bring it to 1 and DEL takes out A:
  // PT1, cursor 1, length 3.
  const Case cases[] = {
      {"typing", "PAT1", {}, "PAT1", 4, 4, "PAT1"},
      {"BS moves back, removes nothing", "PAT1", {kBs, kBs}, "PAT1", 2, 4, "PAT1"},
      {"BS at position 0", "", {kBs}, "", 0, 0, ""},
      {"typing after BS overwrites", "PAT1", {kBs, kBs, 'X'}, "PAX1", 3, 4, "PAX1"},
      {"right arrow stops at the length", "AB", {kBs, kBs, kRight, kRight, kRight}, "AB", 2, 2, "AB"},
      {"DEL after the last character", "PAT1", {kDel}, "PAT", 3, 3, "PAT"},
      {"DEL in the middle closes the gap", "PAT1", {kBs, kBs, kBs, kDel}, "PT1", 1, 3, "PT1"},
      {"DEL on an empty field", "", {kDel}, "", 0, 0, ""},
      {"keys without a character are ignored", "AB", {kUp, kTab, 0x6200}, "AB", 2, 2, "AB"},
      {"katakana are stored", "\xB1\xB2", {}, "\xB1\xB2", 2, 2, "ｱｲ"},
  };
  for (const Case& c : cases) {
    // The cases share one program and screen, so the field, cursor, length and row 5 are all reset
    // before each one.
    program.files.FileNameField.fill(' ');
    program.files.NameCursor = 0;
    program.files.NameLength = 0;
    velkor::Print(program, "\x1b[5;1H\x1b[K\x1b[5;22H");
    Send(c.typed);
    SendWords(c.then);
    std::string expected = c.field;
    // Padding to 16 also checks that a shortened name leaves blanks behind it and no stale
    // characters.
    expected.resize(16, ' ');
    EXPECT_EQ(Field().substr(0, 16), expected) << c.what;
    EXPECT_EQ(program.files.NameCursor, c.cursor) << c.what;
    EXPECT_EQ(program.files.NameLength, c.length) << c.what;
    EXPECT_EQ(Shown(), c.shown) << c.what;
    // cursor_column counts from 0 while the escape sequence counts from 1, so column 22 is 21
    // here.
    EXPECT_EQ(machine.text_screen().cursor_column(), 21 + c.cursor) << c.what;
  }
}

TEST_F(NameEditorTest, FifteenCharactersFillTheFieldTheSixteenthOnlyBeeps) {
  velkor::Print(program, "\x1b[5;22H");
  Send("123456789ABCDEF");
  // Taken after the fifteen accepted characters, so only the sixteenth key's beep is counted.
  const int beeps = feeder.beeps;
  Send("G");
  EXPECT_EQ(feeder.beeps, beeps + 1);
  EXPECT_EQ(Field(), "123456789ABCDEF  ");
  EXPECT_EQ(program.files.NameCursor, 15);
  EXPECT_EQ(Shown(), "123456789ABCDEF");
}

TEST_F(NameEditorTest, TheScreenFollowsADeleteInTheMiddle) {
  velkor::Print(program, "\x1b[5;22H");
  Send("PAT1.DAT");
  // From cursor 8, five BS lead to 3, where DEL removes the 1 and the rest moves left.
  SendWords({kBs, kBs, kBs, kBs, kBs, kDel});
  EXPECT_EQ(Shown(), "PAT.DAT");
  EXPECT_EQ(machine.text_screen().cursor_column(), 21 + 3);
  EXPECT_TRUE(machine.text_screen().cursor_visible()) << "every key ends with the cursor shown";
}

TEST_F(NameEditorTest, TheFirstKeyOfAPickerOpensAnEmptyField) {
  // Undoes the fixture's active state so that the next key counts as the picker's first.
  program.files.NameEntryActive = 0;
  program.files.FieldRow = 3;
  SetField("OLD.DAT");
  // The three prompt words with their blanks fill 21 columns, which puts the old name exactly
  // where the field begins.
  velkor::Print(program, "\x1b[3;1HPROMPT PROMPT PROMPT OLD.DAT");
  const int beeps = feeder.beeps;
  files::NameEditorKey(program, kUp);  // ignored by the editor, yet it opens the field
  EXPECT_EQ(program.files.NameEntryActive, 1);
  EXPECT_EQ(feeder.beeps, beeps + 1);
  EXPECT_EQ(Field(), std::string(17, ' '));
  EXPECT_EQ(Row(3), "PROMPT PROMPT PROMPT");
  // Entry is active by now, so this key is simply stored, at the field's first column.
  Send("N");
  EXPECT_EQ(Row(3), "PROMPT PROMPT PROMPT N");
}

}  // namespace
