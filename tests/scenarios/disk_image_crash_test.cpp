// A save into a disk image killed at each of its system calls: strace
// stops the editor with SIGKILL at one call at a time, and every image left
// behind is one that fsck.fat accepts and that holds the old file or the new
// one, whole; the next save leaves nothing beside the image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "support/dos_test_folder.h"
#include "support/run_command.h"

namespace {

using velkor_test::RunCommand;

bool HaveTool(const std::string& tool) {
  return RunCommand({"sh", "-c", "command -v " + tool + " >/dev/null"}).exit_code == 0;
}

struct Call {
  std::string name;
  int invocation;  // the how-many-th call of that name in the run, from 1
};

// The calls of a run from the first that touches the image's new copy to
// the end, each with its invocation number counted over the whole run.
std::vector<Call> SaveCalls(const std::string& log) {
  static const std::regex kLine(R"(^(?:\d+\s+)?([a-z0-9_]+)\()");
  std::map<std::string, int> counts;
  std::vector<Call> calls;
  bool saving = false;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, kLine)) continue;
    const std::string name = match[1];
    const int invocation = ++counts[name];
    if (line.find(".velkor-") != std::string::npos) saving = true;
    if (saving && name != "exit_group") calls.push_back({name, invocation});
  }
  return calls;
}

TEST(ImageCrash, ASaveKilledAtAnySystemCallLeavesTheOldFileOrTheNew) {
  for (const char* tool : {"strace", "fsck.fat", "mcopy", "mformat"}) {
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is missing (scripts/ installs it)";
  }
  velkor_test::TestFolder folder;
  const auto run = [&](const std::vector<std::string>& argv) { return RunCommand(argv, "", folder.str()); };
  ASSERT_EQ(run({VELKOR_BINARY, "mkdisk", "disk.hdm"}).exit_code, 0);
  std::mt19937 random(7);
  std::string old_content(6144, '\0');
  for (char& c : old_content) c = static_cast<char>(random());
  folder.Write("SPRITES.DAT", old_content);
  ASSERT_EQ(run({"mcopy", "-i", "disk.hdm", "SPRITES.DAT", "::/"}).exit_code, 0);
  const std::string old_image = folder.Read("disk.hdm");

  // Make new data and save it over SPRITES.DAT.
  folder.Write("save.vks",
               "key E\nkey KP5 KP3 KP5\npress CTRL\nkey F\nrelease CTRL\nkey ESC\n"
               "key S\ntype SPRITES.DAT\nkey RETURN\nkey Y\n");
  // LeakSanitizer cannot run under a tracer (in the sanitizer build).
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::vector<std::string> velkor = {
      "env",         "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0",
      VELKOR_BINARY, "--drive",
      "A=disk.hdm",  "--script",
      "save.vks"};
  std::vector<std::string> traced = {"strace", "-f", "-o", "trace.log"};
  traced.insert(traced.end(), velkor.begin(), velkor.end());
  const auto whole = run(traced);
  if (whole.exit_code != 0 && whole.err.find("ptrace") != std::string::npos) GTEST_SKIP() << "no ptrace here";
  ASSERT_EQ(whole.exit_code, 0) << whole.err;
  ASSERT_EQ(run({"mcopy", "-n", "-i", "disk.hdm", "::/SPRITES.DAT", "new.dat"}).exit_code, 0);
  const std::string new_content = folder.Read("new.dat");
  ASSERT_NE(new_content, old_content);
  const std::vector<Call> calls = SaveCalls(folder.Read("trace.log"));
  ASSERT_GE(calls.size(), 6u) << "the store's calls are in the trace";

  int killed = 0;
  for (const Call& call : calls) {
    folder.Write("disk.hdm", old_image);
    std::vector<std::string> argv = {
        "strace", "-f",
        "-o",     "/dev/null",
        "-e",     "trace=" + call.name,
        "-e",     "inject=" + call.name + ":signal=KILL:when=" + std::to_string(call.invocation)};
    argv.insert(argv.end(), velkor.begin(), velkor.end());
    const auto result = run(argv);
    killed += result.exit_code != 0;
    const std::string where = call.name + " #" + std::to_string(call.invocation);
    const auto check = run({"fsck.fat", "-n", "disk.hdm"});
    EXPECT_EQ(check.exit_code, 0) << "killed at " << where << ": " << check.out;
    std::filesystem::remove(folder.path() / "left.dat");
    ASSERT_EQ(run({"mcopy", "-n", "-i", "disk.hdm", "::/SPRITES.DAT", "left.dat"}).exit_code, 0) << where;
    const std::string left = folder.Read("left.dat");
    EXPECT_TRUE(left == old_content || left == new_content) << "killed at " << where;
    // The next save removes the copy of the image that the killed one was
    // writing beside it.
    ASSERT_EQ(run(velkor).exit_code, 0) << where;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      EXPECT_NE(entry.path().filename().string()[0], '.') << "killed at " << where << ": " << entry.path();
    }
  }
  EXPECT_GE(killed, static_cast<int>(calls.size()) / 2) << "the kills happened";
}

}  // namespace
