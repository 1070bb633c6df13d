// The velkor executable's command line: usage errors are one line and exit 2.
#include <gtest/gtest.h>

#include "support/run_command.h"

namespace {

using velkor_test::RunCommand;

TEST(CommandLine, UsageErrorsAreOneLineAndExitTwo) {
  // The message for `--script` has to come from the missing value after it, since the option
  // stands last in argv.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--scale", "9"}, {"--no-such-option"}, {"no-such-command"}, {"--script"}}) {
    std::vector<std::string> argv = {VELKOR_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = RunCommand(argv);
    EXPECT_EQ(result.exit_code, 2) << args[0];
    // With a start position of 0, rfind can match only at the first character, so this is a prefix
    // test. Together with the newline count it demands one terminated line that names the program.
    EXPECT_EQ(result.err.rfind("velkor: ", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

TEST(CommandLine, HelpAndVersionExitZero) {
  const auto help = RunCommand({VELKOR_BINARY, "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--script"), std::string::npos);
  const auto version = RunCommand({VELKOR_BINARY, "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "VELKOR ver.1.3\n");
}

}  // namespace
