// The window as a plugin: headless runs never load SDL2, and an executable
// without its plugin still runs scripts and says in one line why it cannot
// open a window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using velkor_test::RunCommand;

// Gives an empty folder of this process's own. What an earlier run with the same process id left
// there is removed first; the caller removes the folder at its end.
fs::path MakeFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(WindowPlugin, HeadlessRunsLoadNoSdl) {
  const fs::path folder = MakeFolder("velkor-plugin-headless");
  // The unnamed stream is destroyed at the end of the statement, which closes the file before
  // velkor reads it.
  std::ofstream(folder / "run.vks") << "key E\nwait 3\nkey ESC\n";
  // The dynamic loader names every library it loads (LD_DEBUG=libs).
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{"/usr/bin/env", "LD_DEBUG=libs", VELKOR_BINARY, "--version"},
        std::vector<std::string>{"/usr/bin/env", "LD_DEBUG=libs", VELKOR_BINARY, "--drive", "A=" + folder.string(),
                                 "--script", (folder / "run.vks").string()}}) {
    const auto result = RunCommand(argv);
    EXPECT_EQ(result.exit_code, 0) << argv.back() << result.err;
    // Shows that the loader's trace reached stderr. Without this check the two searches below
    // would also pass on an empty trace.
    EXPECT_NE(result.err.find("libc.so"), std::string::npos) << "the loader reports what it loads";
    EXPECT_EQ(result.err.find("SDL2"), std::string::npos) << argv.back();
    EXPECT_EQ(result.err.find("velkor-window"), std::string::npos) << argv.back();
  }
  fs::remove_all(folder);
}

TEST(WindowPlugin, WithoutThePluginScriptsRunAndTheWindowIsOneLine) {
  const fs::path folder = MakeFolder("velkor-plugin-missing");
  // Only the executable is copied, so no plugin lies beside it. copy_file carries the permissions
  // over, which lets the copy be run.
  fs::copy_file(VELKOR_BINARY, folder / "velkor");
  std::ofstream(folder / "run.vks") << "key HELP\n";
  const std::string velkor = (folder / "velkor").string();

  const auto script = RunCommand({velkor, "--drive", "A=" + folder.string(), "--script", (folder / "run.vks").string(),
                                  "--text", (folder / "out.txt").string()});
  EXPECT_EQ(script.exit_code, 0) << script.err;
  EXPECT_TRUE(fs::exists(folder / "out.txt"));

  // Without --script velkor has to open a window, and so needs the plugin.
  const auto window = RunCommand({velkor, "--mute", "--drive", "A=" + folder.string()});
  EXPECT_EQ(window.exit_code, 1);
  EXPECT_EQ(std::count(window.err.begin(), window.err.end(), '\n'), 1) << window.err;
  // The exit code and the line count alone would also fit other failures, such as a missing
  // display; the plugin's name tells them apart.
  EXPECT_NE(window.err.find("velkor-window.so: cannot load the window"), std::string::npos) << window.err;
  fs::remove_all(folder);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An executable alone in its folder, and the real plugin beside it, in an
// installed prefix's lib/velkor/, or in the current folder only; with the
// build name changed in one byte when another build is asked for.
TEST(WindowPlugin, FoundFromTheExecutablesPlaceAndOfTheSameBuildOnly) {
  const fs::path plugin = fs::path(VELKOR_BINARY).parent_path() / "velkor-window.so";
  const std::string real = ReadAll(plugin);
  std::string other = real;
  const auto mark = other.find(" interface 1");
  ASSERT_NE(mark, std::string::npos) << "the build name is in the plugin";
  other[mark + 11] = '9';
  struct Case {
    const char* name;
    const char* bin;        // the executable's folder, under the case's folder
    const char* plugin_at;  // where the plugin goes, or "" for nowhere
    const std::string* plugin;
    bool loads;
    const char* message;
  } cases[] = {
      {"beside", "", "velkor-window.so", &real, true, ""},
      {"prefix", "bin", "lib/velkor/velkor-window.so", &real, true, ""},
      {"current-folder", "bin", "work/velkor-window.so", &real, false, "cannot load the window"},
      {"other-build", "bin", "lib/velkor/velkor-window.so", &other, false, "a window plugin of another build"},
  };
  for (const Case& c : cases) {
    const fs::path folder = MakeFolder(std::string("velkor-plugin-") + c.name);
    fs::create_directories(folder / c.bin);
    fs::create_directories(folder / "work");
    fs::copy_file(VELKOR_BINARY, folder / c.bin / "velkor");
    fs::create_directories((folder / c.plugin_at).parent_path());
    std::ofstream(folder / c.plugin_at, std::ios::binary) << *c.plugin;
    const auto keys = RunCommand({(folder / c.bin / "velkor").string(), "--keys"}, "", (folder / "work").string());
    if (c.loads) {
      EXPECT_EQ(keys.exit_code, 0) << c.name << ": " << keys.err;
      EXPECT_NE(keys.out.find("PC-9801"), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(keys.exit_code, 1) << c.name;
      EXPECT_EQ(std::count(keys.err.begin(), keys.err.end(), '\n'), 1) << c.name << ": " << keys.err;
      EXPECT_NE(keys.err.find(c.message), std::string::npos) << c.name << ": " << keys.err;
    }
    fs::remove_all(folder);
  }
}

}  // namespace
