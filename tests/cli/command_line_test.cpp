// The velkor executable's command line: usage errors are one line and the
// usage line, and exit 2; an option of the other mode is such an error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace {

using velkor_test::RunCommand;

TEST(CommandLine, UsageErrorsAreOneLineAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* message_part;
  };
  const Case cases[] = {
      {{"--scale", "9"}, "--scale"},
      {{"--no-such-option"}, "--no-such-option"},
      {{"no-such-command"}, "no-such-command"},
      // A missing option argument.
      {{"--script"}, "--script"},
      {{"--drive"}, "--drive"},
      {{"--script", "s.vks", "--text"}, "--text"},
      // Script outputs without --script would open the window and write nothing.
      {{"--screenshot", "x.png"}, "--screenshot requires --script"},
      {{"--text", "x.txt"}, "--text requires --script"},
      {{"--planes", "x.bin"}, "--planes requires --script"},
      {{"--trace", "x.log"}, "--trace requires --script"},
      // The window's options and --keys mean nothing to a script run.
      {{"--script", "s.vks", "--scale", "3"}, "--scale"},
      {{"--fullscreen", "--script", "s.vks"}, "--fullscreen"},
      {{"--script", "s.vks", "--mute"}, "--mute"},
      {{"--keys", "--script", "s.vks"}, "--keys"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {VELKOR_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto result = RunCommand(argv);
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err.rfind("velkor: ", 0), 0u) << result.err;
    const auto first_end = result.err.find('\n');
    ASSERT_NE(first_end, std::string::npos) << result.err;
    EXPECT_NE(result.err.substr(0, first_end).find(c.message_part), std::string::npos) << result.err;
    EXPECT_EQ(result.err.substr(first_end + 1, 7), "usage: ") << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(CommandLine, HelpAndVersionExitZero) {
  const auto help = RunCommand({VELKOR_BINARY, "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--script"), std::string::npos);
  const auto version = RunCommand({VELKOR_BINARY, "--version"});
  EXPECT_EQ(version.exit_code, 0);
  // The version and the commit the build was made from (git's short hash,
  // "-modified" for a changed work tree).
  EXPECT_THAT(version.out, testing::MatchesRegex("velkor [0-9]+\\.[0-9]+\\.[0-9]+ \\(source revision "
                                                 "([0-9a-f]{12,40}(-modified)?|unknown)\\)\n"));
}

}  // namespace
