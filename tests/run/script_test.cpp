// The key-script parser: which timed steps each line gives, comments, line
// ends, and the errors that stop a script before anything runs: one for every
// bad line, with the bad text quoted.
#include "run/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/key_names.h"
#include "machine/keyboard.h"

namespace host {
namespace {

// One step as "<when> <what>": "key" for a step that waits for the program's
// next key wait, "+N" for one N frames after the step before.
std::string Describe(const ScriptStep& step) {
  std::string when = step.trigger == StepTrigger::kOnKeyWait ? "key" : std::string("+") + std::to_string(step.frames);
  switch (step.kind) {
    case StepKind::kPress:
      return when + " press " + std::string(pc98::KeyName(step.scan_code));
    case StepKind::kRelease:
      return when + " release " + std::string(pc98::KeyName(step.scan_code));
    case StepKind::kShot:
      return when + " shot " + step.path;
    case StepKind::kText:
      return when + " text " + step.path;
    case StepKind::kNothing:
      return when + " nothing";
    case StepKind::kUndo:
      return when + " undo " + std::to_string(step.count);
    case StepKind::kRedo:
      return when + " redo " + std::to_string(step.count);
    case StepKind::kClick:
    case StepKind::kDrag: {
      std::string out = when + (step.kind == StepKind::kClick ? " click" : " drag");
      // A click has one point, two numbers; a drag has a start and an end, four numbers.
      const int dots = step.kind == StepKind::kClick ? 2 : 4;
      for (int i = 0; i < dots; ++i) out += " " + std::to_string(step.dots[static_cast<std::size_t>(i)]);
      return out + (step.right ? " right" : "");
    }
  }
  // Reached by a kind that has no case above. No expected text contains "?", so such a step fails
  // its comparison.
  return when + " ?";
}

// An unexpected error is recorded as a failure without ending the test. A script with errors
// yields no steps, so the caller's comparison then normally fails as well.
std::vector<std::string> Steps(const std::string& script) {
  const ParsedScript parsed = ParseScript(script);
  EXPECT_TRUE(parsed.errors.empty()) << script << ": " << (parsed.errors.empty() ? "" : parsed.errors[0].message);
  std::vector<std::string> out;
  for (const ScriptStep& step : parsed.steps) out.push_back(Describe(step));
  return out;
}

struct StepCase {
  const char* script;
  std::vector<std::string> steps;
};

// A step normally waits for the program's next key wait, but right after a "wait" it comes 0
// frames later: "wait 10" and "key esc" give "+10 nothing" and then "+0 press ESC". A key's
// release follows its press by 2 frames. In typed text a capital is wrapped in SHIFT, so "B" takes
// four steps and "a" two. One space after "type" separates, and a second one is typed. Without a
// number, undo means 1 step.
TEST(ScriptParser, LinesBecomeTimedSteps) {
  const StepCase cases[] = {
      {"key E\n", {"key press E", "+2 release E"}},
      {"key A B\n", {"key press A", "+2 release A", "key press B", "+2 release B"}},
      {"press CTRL\nkey F\nrelease CTRL\n", {"key press CTRL", "key press F", "+2 release F", "key release CTRL"}},
      {"press SHIFT GRPH\n", {"key press SHIFT", "key press GRPH"}},
      {"wait 10\nkey esc\n", {"+10 nothing", "+0 press ESC", "+2 release ESC"}},
      {"wait 3\nwait 4\n", {"+3 nothing", "+4 nothing"}},
      {"type aB\\\n",
       {"key press A", "+2 release A", "key press SHIFT", "+0 press B", "+2 release B", "+0 release SHIFT",
        "key press YEN", "+2 release YEN"}},
      {"type  1\n", {"key press SPACE", "+2 release SPACE", "key press 1", "+2 release 1"}},
      {"shot out.png\ntext out.txt\n", {"key shot out.png", "key text out.txt"}},
      {"\n# a comment\n   \r\nkey E\r\n", {"key press E", "+2 release E"}},
      {"undo\nredo 3\nundo 100000  # all\n", {"key undo 1", "key redo 3", "key undo 100000"}},
      {"click 0 0\nclick 639 399 right\n", {"key click 0 0", "key click 639 399 right"}},
      {"drag 16 16 200 40\ndrag 1 2 3 4 right\n", {"key drag 16 16 200 40", "key drag 1 2 3 4 right"}},
      {"wait 2\nundo\n", {"+2 nothing", "+0 undo 1"}},
  };
  for (const StepCase& c : cases) EXPECT_EQ(Steps(c.script), c.steps) << c.script;
}

// A "#" that begins a word ends the line, as the README's own example uses
// it; "type" types the whole rest of its line, "#" included.
TEST(ScriptParser, CommentsMayFollowACommand) {
  // The "#" needs white space before it, a space or a tab, and may stand alone at the end. In
  // "type A#" it is a character to type, pressed as SHIFT and 3.
  const StepCase cases[] = {
      {"key E                 # enter the editor\n", {"key press E", "+2 release E"}},
      {"press SPACE\t# paint while moving\n", {"key press SPACE"}},
      {"release CTRL #\n", {"key release CTRL"}},
      {"wait 5  # settle\nkey E\n", {"+5 nothing", "+0 press E", "+2 release E"}},
      {"shot end.png   # the picture\n", {"key shot end.png"}},
      {"text end.txt # the screen\n", {"key text end.txt"}},
      {"type A#\n",
       {"key press SHIFT", "+0 press A", "+2 release A", "+0 release SHIFT", "key press SHIFT", "+0 press 3",
        "+2 release 3", "+0 release SHIFT"}},
  };
  for (const StepCase& c : cases) EXPECT_EQ(Steps(c.script), c.steps) << c.script;
}

struct ErrorCase {
  const char* script;
  // Counted from 1, with blank and comment lines included.
  int line;
  // Just a piece of the message, so the rest of the wording can change without touching the table.
  const char* message_part;
};

// A bad line gives one error however many faults it has, and a repeated name or character is
// listed once: "key A ZZ B YY ZZ" names ZZ and YY. Valid UTF-8 is quoted as it is, while stray
// bytes and control characters appear as \x escapes. A number with too many digits for 64 bits is
// still reported as too long a wait, not as a bad number. Command names depend on case, unlike key
// names.
TEST(ScriptParser, BadLinesGiveTheirLineAndNoSteps) {
  const ErrorCase cases[] = {
      {"key\n", 1, "needs at least one key name"},
      {"key E\nkey NOSUCHKEY\n", 2, "NOSUCHKEY"},
      {"key E\n\npress E Q X1\n", 3, "X1"},
      {"key E # fine\nkey # nothing left\n", 2, "needs at least one key name"},
      {"wait\n", 1, "one number"},
      {"wait 1 2\n", 1, "one number"},
      {"wait -1\n", 1, "bad number"},
      {"wait 10x\n", 1, "bad number"},
      {"type\n", 1, "type needs text"},
      {"type caf\xC3\xA9\n", 1, "no key types the character \"\xC3\xA9\""},
      {"type h\xC3\xA9ll\xC3\xB6 \xC3\xA9\n", 1, "no key types the characters \"\xC3\xA9\", \"\xC3\xB6\""},
      {"type a\xFF\x01\n", 1, "the characters \"\\xFF\", \"\\x01\""},
      {"key A ZZ B YY ZZ\n", 1, "unknown key names \"ZZ\", \"YY\""},
      {"wait 203113\n", 1, "too long a wait \"203113\": at most 203112 frames (one hour)"},
      {"wait 99999999999999999999999\n", 1, "too long a wait"},
      {"kee\xC3\xA9 E\n", 1, "unknown command \"kee\xC3\xA9\" (the commands are key, press, release"},
      {"\x1B[2J\n", 1, "unknown command \"\\x1B[2J\""},
      {"shot\n", 1, "needs a file name"},
      {"shot # no name\n", 1, "needs a file name"},
      {"KEY E\n", 1, "unknown command"},
      {"sleep 5\n", 1, "unknown command"},
      {"undo 0\n", 1, "bad number of steps \"0\": 1 to 100000"},
      {"redo 100001\n", 1, "bad number of steps"},
      {"undo 1 2\n", 1, "at most one number"},
      {"undo x\n", 1, "bad number of steps"},
      {"click 5\n", 1, "click needs X Y in picture dots"},
      {"click 640 0\n", 1, "X is 0 to 639"},
      {"click 0 400\n", 1, "Y is 0 to 399"},
      {"click -1 5\n", 1, "bad dot \"-1\""},
      {"click 1 2 left\n", 1, "click needs X Y"},
      {"drag 1 2 3\n", 1, "drag needs X1 Y1 X2 Y2"},
  };
  for (const ErrorCase& c : cases) {
    const ParsedScript parsed = ParseScript(c.script);
    // This has to stop the test on a wrong count, because the lines below read the first error.
    ASSERT_EQ(parsed.errors.size(), 1u) << c.script;
    EXPECT_EQ(parsed.errors[0].line, c.line) << c.script;
    EXPECT_NE(parsed.errors[0].message.find(c.message_part), std::string::npos)
        << c.script << ": " << parsed.errors[0].message;
    EXPECT_TRUE(parsed.steps.empty()) << c.script;
  }
}

// Good lines stand before, between and after the bad ones, which shows that parsing goes on after
// an error and that line numbers stay right.
TEST(ScriptParser, EveryBadLineIsReportedInOrder) {
  const ParsedScript parsed = ParseScript(
      "key E\n"
      "kee E\n"
      "key ESC\n"
      "wait soon\n"
      "type \xC3\xA9t\xC3\xA9\n"
      "key RETURN\n");
  ASSERT_EQ(parsed.errors.size(), 3u);
  EXPECT_EQ(parsed.errors[0].line, 2);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix; the message goes on with the list of commands.
  EXPECT_EQ(parsed.errors[0].message.rfind("unknown command \"kee\"", 0), 0u) << parsed.errors[0].message;
  EXPECT_EQ(parsed.errors[1].line, 4);
  EXPECT_EQ(parsed.errors[1].message, "bad number of frames \"soon\"");
  EXPECT_EQ(parsed.errors[2].line, 5);
  EXPECT_EQ(parsed.errors[2].message, "no key types the character \"\xC3\xA9\"");
  EXPECT_TRUE(parsed.steps.empty()) << "nothing runs";
}

// A script saved with CR line ends (old editors) has as many lines as with
// LF or CR LF, and the line numbers of errors agree.
TEST(ScriptParser, LinesEndWithLfCrLfOrCr) {
  const std::vector<std::string> expected = Steps("key E\nwait 5\nkey ESC\n");
  // Press and release of E, the wait, and press and release of ESC. The fixed count keeps the
  // comparisons below from passing on empty lists.
  ASSERT_EQ(expected.size(), 5u);
  // The second script has no line end after its last line, and the third mixes all three kinds.
  for (const char* script : {"key E\rwait 5\rkey ESC\r", "key E\r\nwait 5\r\nkey ESC", "key E\rwait 5\nkey ESC\r\n"}) {
    EXPECT_EQ(Steps(script), expected) << script;
  }
  // An empty line between CRs counts, a CR LF pair is one line end.
  const ParsedScript parsed = ParseScript("key E\r\rbad\r\nkey F\rbad\n");
  // The lines are "key E", an empty one, "bad", "key F" and "bad", so the errors fall on 3 and 5.
  // Counting CR LF as two line ends would move the second to 6.
  ASSERT_EQ(parsed.errors.size(), 2u);
  EXPECT_EQ(parsed.errors[0].line, 3);
  EXPECT_EQ(parsed.errors[1].line, 5);
}

TEST(ScriptParser, TheLongestWaitIsOneHour) {
  // The longest wait accepted; the error table above has 203113 as the first one refused.
  EXPECT_EQ(Steps("wait 203112\n"), std::vector<std::string>{"+203112 nothing"});
  // Turns the limit into clock ticks and then into seconds. The division drops the fraction, so
  // this alone would let the limit be some 56 frames higher; the exact value is held by the wait
  // of 203112 frames and the refused 203113.
  EXPECT_EQ(kMaxWaitFrames * pc98::kTicksPerFrame / pc98::kTicksPerSecond, 3600u);
}

}  // namespace
}  // namespace host
