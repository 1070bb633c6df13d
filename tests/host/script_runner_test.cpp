// The script runner's timing, seen through the frames of the prompt's beep in
// the trace: a step after `wait` comes when the wait ends, a key's release 2
// frames after its press, the next key at the program's next key wait; and
// the outputs a step writes in the middle of a run.
#include "host/script_runner.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace {

using velkor_test::RunScenario;

struct TimingCase {
  const char* script;
  const char* trace;
};

TEST(ScriptRunner, StepsHappenAtTheirFrames) {
  const TimingCase cases[] = {
      // The menu's first prompt beeps at frame 0; HELP ends with a new prompt.
      {"key HELP\n", "0 beep\n0 beep\n"},
      {"wait 30\nkey HELP\n", "0 beep\n30 beep\n"},
      {"wait 30\nwait 12\nkey HELP\n", "0 beep\n42 beep\n"},
      // The second HELP waits for the first one's release, 2 frames on.
      {"key HELP HELP\n", "0 beep\n0 beep\n2 beep\n"},
      {"key HELP\nwait 5\nkey HELP\n", "0 beep\n0 beep\n7 beep\n"},
      // CTRL stores no key, so A follows it at once.
      {"press CTRL\nkey A\nrelease CTRL\n", "0 beep\n0 beep\n"},
      // M ends the program; the runner writes the trace with its exit.
      {"wait 3\nkey M\n", "0 beep\n3 beep\n3 exit 0\n"},
  };
  for (const TimingCase& c : cases) {
    const auto s = RunScenario(c.script);
    EXPECT_EQ(s.result.exit_code, 0) << c.script;
    EXPECT_EQ(s.capture.trace, c.trace) << c.script;
  }
}

TEST(ScriptRunner, TextStepDumpsTheScreenAtThatPointOfTheRun) {
  std::string folder = (std::filesystem::temp_directory_path() / "velkor-runner-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string middle = (std::filesystem::path(folder) / "middle.txt").string();
  const auto s = RunScenario("key HELP\ntext " + middle + "   # after the help list\nkey SPACE\n");
  std::ifstream in(middle, std::ios::binary);
  ASSERT_TRUE(in) << middle;
  std::ostringstream dumped;
  dumped << in.rdbuf();
  EXPECT_NE(dumped.str().find("  E ･･･ EDIT"), std::string::npos) << "the help list is on screen then";
  EXPECT_EQ(s.capture.text.find("  E ･･･ EDIT"), std::string::npos) << "SPACE cleared it by the end";
  EXPECT_TRUE(s.result.errors.empty());
  EXPECT_EQ(s.capture.files_written, std::vector<std::string>{middle});
  std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

TEST(ScriptRunner, AnOutputThatCannotBeWrittenFailsTheRun) {
  host::ScriptOptions options;
  options.script_path = "unwritable";
  options.text_path = "/nonexistent-folder/screen.txt";
  const host::ScriptResult result = host::RunScriptText("key HELP\n", options);
  EXPECT_EQ(result.exit_code, host::kOutputFailedExitCode);
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_NE(result.errors[0].find("/nonexistent-folder/screen.txt"), std::string::npos);
}

}  // namespace
