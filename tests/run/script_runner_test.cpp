// The script runner's timing, seen through the frames of the prompt's beep in
// the trace: a step after `wait` comes when the wait ends, a key's release 2
// frames after its press, the next key at the program's next key wait; and
// the outputs a step writes in the middle of a run.
#include "run/script_runner.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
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

namespace {

namespace fs = std::filesystem;

class ScriptRunnerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (fs::temp_directory_path() / "velkor-runner-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

TEST_F(ScriptRunnerFiles, BadLinesAreAllReportedUpToTwentyThenCounted) {
  std::string script = "key E\n";
  for (int i = 0; i < 23; ++i) script += "kee E\n";
  host::ScriptOptions options;
  options.script_path = Write("bad.vks", script);
  options.screenshot_path = Path("never.png");
  options.text_path = Path("never.txt");
  const host::ScriptResult result = host::RunScript(options);
  EXPECT_EQ(result.exit_code, 2);
  ASSERT_EQ(result.errors.size(), 21u);
  EXPECT_EQ(result.errors[0].rfind(options.script_path + ":2: unknown command \"kee\"", 0), 0u) << result.errors[0];
  EXPECT_EQ(result.errors[19].rfind(options.script_path + ":21: ", 0), 0u) << result.errors[19];
  EXPECT_EQ(result.errors[20], options.script_path + ": 3 more bad lines");
  EXPECT_EQ(Names(), std::vector<std::string>{"bad.vks"}) << "nothing ran, nothing was written";
}

// Only a regular file is a script: a folder used to run as an empty script,
// and a pipe would wait for a writer.
TEST_F(ScriptRunnerFiles, AScriptMustBeARegularFile) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  fs::create_directory(Path("folder"));
  struct Case {
    std::string path;
    const char* what;
  };
  const Case cases[] = {
      {Path("folder"), "is a folder, not a script"},
      {Path("pipe"), "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {Path("missing.vks"), "cannot open"},
  };
  for (const Case& c : cases) {
    host::ScriptOptions options;
    options.script_path = c.path;
    options.text_path = Path("never.txt");
    const host::ScriptResult result = host::RunScript(options);
    EXPECT_EQ(result.exit_code, 2) << c.path;
    ASSERT_EQ(result.errors.size(), 1u) << c.path;
    EXPECT_EQ(result.errors[0].rfind(c.path + ": " + c.what, 0), 0u) << result.errors[0];
    EXPECT_FALSE(fs::exists(Path("never.txt")));
  }
}

// A full disk (/dev/full fails every write with ENOSPC): every output and
// every output step reports it and the run exits 1; the old code wrote
// through the stream buffer and saw nothing.
TEST_F(ScriptRunnerFiles, AFullDiskFailsEveryOutput) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  struct Case {
    const char* name;
    std::string script;
    std::string host::ScriptOptions::*output;
  };
  const Case cases[] = {
      {"--text", "key HELP\n", &host::ScriptOptions::text_path},
      {"--trace", "key HELP\n", &host::ScriptOptions::trace_path},
      {"--planes", "key HELP\n", &host::ScriptOptions::planes_path},
      {"--screenshot", "key HELP\n", &host::ScriptOptions::screenshot_path},
      {"text", "key HELP\ntext /dev/full\n", nullptr},
      {"shot", "key HELP\nshot /dev/full\n", nullptr},
  };
  for (const Case& c : cases) {
    host::ScriptOptions options;
    options.script_path = "full.vks";
    if (c.output != nullptr) options.*c.output = "/dev/full";
    const host::ScriptResult result = host::RunScriptText(c.script, options);
    EXPECT_EQ(result.exit_code, host::kOutputFailedExitCode) << c.name;
    ASSERT_EQ(result.errors.size(), 1u) << c.name;
    EXPECT_EQ(result.errors[0], "/dev/full: cannot write (No space left on device)") << c.name;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full")) << "a device is written in place, never replaced";
}

// A screenshot that cannot be written removes nothing it did not create: the
// PNG writer used to delete the path it was given, symlinks and devices too.
TEST_F(ScriptRunnerFiles, AFailedScreenshotLeavesThePathAlone) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", Path("link.png"));
  host::ScriptOptions options;
  options.script_path = "shot.vks";
  options.screenshot_path = Path("link.png");
  const host::ScriptResult result = host::RunScriptText("key HELP\nshot " + Path("link.png") + "\n", options);
  EXPECT_EQ(result.exit_code, host::kOutputFailedExitCode);
  EXPECT_EQ(result.errors.size(), 2u);
  EXPECT_TRUE(fs::is_symlink(Path("link.png")));
  EXPECT_EQ(Names(), std::vector<std::string>{"link.png"}) << "no temporary file is left";
}

// A real full disk: a small tmpfs filled up. The outputs fail with the
// disk's own error and the files they would replace keep their old bytes
// (the old writer truncated them first). Needs the right to mount.
TEST_F(ScriptRunnerFiles, AFullDiskKeepsTheOldOutputs) {
  const fs::path disk = folder_ / "disk";
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  {
    std::ofstream(disk / "end.txt") << "old text";
    std::ofstream(disk / "end.png") << "old picture";
    std::ofstream filler(disk / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  host::ScriptOptions options;
  options.script_path = "full.vks";
  options.text_path = (disk / "end.txt").string();
  options.screenshot_path = (disk / "end.png").string();
  options.trace_path = (disk / "trace.log").string();
  const host::ScriptResult result = host::RunScriptText("key HELP\n", options);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(disk)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  const auto read = [&](const char* name) {
    std::ifstream in(disk / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  const std::string text = read("end.txt");
  const std::string picture = read("end.png");
  ::umount2(disk.c_str(), MNT_DETACH);
  EXPECT_EQ(result.exit_code, host::kOutputFailedExitCode);
  ASSERT_EQ(result.errors.size(), 3u);
  for (const std::string& error : result.errors) {
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  }
  EXPECT_EQ(text, "old text");
  EXPECT_EQ(picture, "old picture");
  EXPECT_EQ(names, (std::vector<std::string>{"end.png", "end.txt", "filler"})) << "no temporary or partial file";
}

// Outputs replace what was there whole, and leave nothing else beside it.
TEST_F(ScriptRunnerFiles, OutputsReplaceOldFilesWhole) {
  host::ScriptOptions options;
  options.script_path = "out.vks";
  options.screenshot_path = Write("end.png", "old");
  options.text_path = Write("end.txt", std::string(5000, 'x'));
  options.trace_path = Path("trace.log");
  const host::ScriptResult result = host::RunScriptText("key HELP\ntext " + Path("mid.txt") + "\n", options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(result.errors.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"end.png", "end.txt", "mid.txt", "trace.log"}));
  std::ifstream png(Path("end.png"), std::ios::binary);
  std::string signature(8, '\0');
  png.read(signature.data(), 8);
  EXPECT_EQ(signature, "\x89PNG\r\n\x1A\n");
  EXPECT_LT(fs::file_size(Path("end.txt")), 5000u);
}

}  // namespace
