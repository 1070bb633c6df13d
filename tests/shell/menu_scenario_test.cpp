// The main menu through the script runner: title, prompt, help, the keys
// that do nothing, the message area's scrolling and the exit.
#include <gtest/gtest.h>

#include "support/scenario.h"

namespace {

using velkor_test::RunScenario;

// Compared whole, row by row, so the two rules count as rows of the list: twelve in all, the
// number the loop in the help test relies on.
const char* const kHelpRows[] = {
    "------------------", "  A ･･･ DRIVE A",   "  B ･･･ DRIVE B",   "  C ･･･ DRIVE C",
    "  D ･･･ DRIVE D",    "  E ･･･ EDIT",      "  F ･･･ FILES *.*", "  K ･･･ KILL",
    "  L ･･･ LOAD FILE",  "  M ･･･ TO MS-DOS", "  S ･･･ SAVE FILE", "------------------",
};

// The first prompt stands on row 3, the twelve list rows fill 4 to 15, and the next prompt lands
// on row 16.
TEST(MenuScenario, HelpListsTheCommandsBelowThePrompt) {
  const auto s = RunScenario("key HELP\n");
  EXPECT_EQ(s.result.exit_code, 0);
  EXPECT_EQ(s.Row(1), " == VELKOR == ver.1.3");
  EXPECT_EQ(s.Row(3), "[A]");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s.Row(4 + i), kHelpRows[i]) << "row " << 4 + i;
  EXPECT_EQ(s.Row(16), "[A]");
  EXPECT_EQ(s.CountTrace("beep"), 2) << "one beep per prompt";
}

TEST(MenuScenario, CtrlAShowsHelpAsHelpDoes) {
  const auto help = RunScenario("key HELP\n");
  const auto ctrl_a = RunScenario("press CTRL\nkey A\nrelease CTRL\n");
  EXPECT_EQ(ctrl_a.capture.text, help.capture.text);
}

// The idle run presses no key, so its text is the title and the first prompt alone; the one beep
// allowed is that prompt's.
TEST(MenuScenario, KeysWithoutACommandChangeNothing) {
  const auto idle = RunScenario("wait 1\n");
  for (const char* key : {"G", "HOMECLR", "STOP", "UP", "F1", "RETURN"}) {
    const auto s = RunScenario(std::string("key ") + key + "\n");
    EXPECT_EQ(s.capture.text, idle.capture.text) << key;
    EXPECT_EQ(s.CountTrace("beep"), 1) << key << ": the prompt is not repeated";
  }
}

TEST(MenuScenario, SpaceClearsTheMessageArea) {
  const auto s = RunScenario("key HELP\nkey SPACE\n");
  EXPECT_EQ(s.Row(3), "[A]");
  for (int row = 4; row <= 24; ++row) EXPECT_EQ(s.Row(row), "") << "row " << row;
  EXPECT_EQ(s.Row(1), " == VELKOR == ver.1.3");
}

TEST(MenuScenario, KanaModeKeysWorkLikeTheirLetters) {
  const auto help = RunScenario("key HELP\nkey SPACE\n");
  const auto kana = RunScenario("key HELP\nkey KANA\nkey SPACE\n");
  EXPECT_EQ(kana.capture.text, help.capture.text);
  // In kana mode M gives "ﾓ", which still leaves for MS-DOS.
  const auto exit = RunScenario("key KANA\nkey M\n");
  // The trace is searched because the exit code can't tell: a run that merely reaches the end of
  // its script also returns 0.
  EXPECT_NE(exit.capture.trace.find("exit 0"), std::string::npos);
}

// Without scrolling the prompts would fall on rows 3, 16 and 29; 29 is five past row 24, so
// everything moves up five.
TEST(MenuScenario, MessageAreaScrollsAtItsBottom) {
  // Two help lists need 26 lines; the area holds 22 (rows 3 to 24).
  const auto s = RunScenario("key HELP\nkey HELP\n");
  EXPECT_EQ(s.Row(24), "[A]") << "the prompt stands on the last row of the area";
  EXPECT_EQ(s.Row(23), "------------------");
  // Five scrolls: the first list's top five rows are gone.
  EXPECT_EQ(s.Row(3), "  D ･･･ DRIVE D");
  // The second prompt, from row 16, with the second list's top rule right below it.
  EXPECT_EQ(s.Row(11), "[A]");
  EXPECT_EQ(s.Row(12), "------------------");
  EXPECT_EQ(s.Row(1), " == VELKOR == ver.1.3") << "the title row does not scroll";
  EXPECT_EQ(s.Row(25), "");
}

TEST(MenuScenario, MLeavesForMsDosWithCodeZero) {
  const auto s = RunScenario("key HELP\nkey M\n");
  EXPECT_EQ(s.result.exit_code, 0);
  EXPECT_EQ(s.Row(16), "[A] TO MS DOS");
  EXPECT_EQ(s.CountTrace("exit 0"), 1);
  EXPECT_EQ(s.CountTrace("beep"), 3) << "two prompts and the exit line";
}

// The closing HELP is the proof: its list starts on row 4 only if ESC came back from the editor to
// a fresh prompt on row 3.
TEST(MenuScenario, StopDoesNothingInTheMenuOrTheEditor) {
  const auto s = RunScenario("key STOP\nkey E\nkey STOP\nkey ESC\nkey STOP\nkey HELP\n");
  EXPECT_EQ(s.Row(4), "------------------") << "the menu still takes keys after STOP";
  EXPECT_EQ(s.Row(1), " == VELKOR == ver.1.3");
}

TEST(MenuScenario, BadScriptLinesAreReportedAndNothingRuns) {
  const auto s = RunScenario("key HELP\nkey NOSUCHKEY\n");
  EXPECT_EQ(s.result.exit_code, 2);
  ASSERT_EQ(s.result.errors.size(), 1u);
  EXPECT_NE(s.result.errors[0].find(":2:"), std::string::npos);
  EXPECT_TRUE(s.capture.trace.empty());
}

}  // namespace
