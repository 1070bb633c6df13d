// The order in which `velkor export` puts an output on disk, read from
// strace: the data is flushed before the file takes its name (so a crash
// leaves the old file or the whole new one, never a part), and a file that
// replaced an older one has its folder flushed after the rename (so the new
// one stays).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using velkor_test::RunCommand;

struct Calls {
  bool data_flushed_before_rename = false;
  bool renamed = false;
  bool folder_flushed_after_rename = false;
};

// Follows the descriptors of the temporary file and of the folder through
// the calls strace logged.
Calls ReadCalls(const fs::path& log) {
  const std::regex open_call(R"re(openat\(AT_FDCWD, "([^"]*)", ([A-Z_|]*).*\) = (\d+))re");
  const std::regex fsync_call(R"re(fsync\((\d+)\))re");
  std::ifstream in(log);
  Calls calls;
  std::string temporary_fd;
  std::string folder_fd;
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (std::regex_search(line, match, open_call)) {
      if (match[1].str().find(".velkor-save-") != std::string::npos) temporary_fd = match[3];
      if (match[2].str().find("O_DIRECTORY") != std::string::npos) folder_fd = match[3];
    } else if (std::regex_search(line, match, fsync_call)) {
      if (match[1] == temporary_fd && !calls.renamed) calls.data_flushed_before_rename = true;
      if (match[1] == folder_fd && calls.renamed) calls.folder_flushed_after_rename = true;
    } else if (line.find("rename(") != std::string::npos && line.find(".velkor-save-") != std::string::npos) {
      calls.renamed = true;
    }
  }
  return calls;
}

TEST(OutputFlush, DataReachesTheDiskBeforeTheNameAndAReplacedFileStays) {
  if (RunCommand({"strace", "-qq", "-o", "/dev/null", "true"}).exit_code != 0) {
    GTEST_SKIP() << "strace cannot trace here";
  }
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build's leak check cannot run under strace; the plain build runs it";
#endif
  const fs::path folder = fs::temp_directory_path() / ("velkor-output-flush-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "PAT1.DAT", std::ios::binary) << std::string(12 * 4 * 128, '\x5a');
  const fs::path log = folder / "calls.log";
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an existing file" : "a new file");
    const auto result = RunCommand({"strace", "-qq", "-e", "trace=openat,fsync,rename", "-o", log.string(),
                                    VELKOR_BINARY, "export", "PAT1.DAT", "-o", "pat1.png"},
                                   "", folder.string());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    ASSERT_TRUE(fs::exists(folder / "pat1.png"));
    const Calls calls = ReadCalls(log);
    EXPECT_TRUE(calls.renamed);
    EXPECT_TRUE(calls.data_flushed_before_rename);
    if (existing) {
      EXPECT_TRUE(calls.folder_flushed_after_rename);
    }
  }
  fs::remove_all(folder);
}

// A batch flushes what it wrote, not the whole file system: each new file
// before it takes its name and each folder that received one after, and no
// syncfs (which would flush every other program's data too).
TEST(OutputFlush, ABatchFlushesEachFileAndEachFolderItWrote) {
  if (RunCommand({"strace", "-qq", "-o", "/dev/null", "true"}).exit_code != 0) {
    GTEST_SKIP() << "strace cannot trace here";
  }
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build's leak check cannot run under strace; the plain build runs it";
#endif
  const fs::path folder = fs::temp_directory_path() / ("velkor-batch-flush-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "a");
  fs::create_directories(folder / "b");
  for (const char* name : {"a/P1.DAT", "a/P2.DAT", "b/P3.DAT"}) {
    std::ofstream(folder / name, std::ios::binary) << std::string(12 * 4 * 128, '\x5a');
  }
  const fs::path log = folder / "calls.log";
  const auto result =
      RunCommand({"strace", "-qq", "-f", "-e", "trace=openat,fsync,fdatasync,syncfs,sync,rename", "-o", log.string(),
                  VELKOR_BINARY, "export", "a/P1.DAT", "a/P2.DAT", "b/P3.DAT", "-o", "{name}.png"},
                 "", folder.string());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::regex open_call(R"re(openat\(AT_FDCWD, "([^"]*)", ([A-Z_|]*).*\) = (\d+))re");
  const std::regex fsync_call(R"re(fsync\((\d+)\))re");
  std::ifstream in(log);
  std::map<std::string, std::string> opened;  // descriptor: what it is
  int files_flushed = 0;
  int folders_flushed = 0;
  bool whole_disk = false;
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (std::regex_search(line, match, open_call)) {
      opened[match[3]] = match[2].str().find("O_DIRECTORY") != std::string::npos ? "folder" : match[1].str();
    } else if (std::regex_search(line, match, fsync_call)) {
      const std::string& what = opened[match[1]];
      if (what == "folder") ++folders_flushed;
      if (what.find(".velkor-save-") != std::string::npos) ++files_flushed;
    } else if (line.find("syncfs(") != std::string::npos || line.find("sync()") != std::string::npos) {
      whole_disk = true;
    }
  }
  EXPECT_EQ(files_flushed, 3);
  EXPECT_EQ(folders_flushed, 1) << "the one folder that received the three sheets";
  EXPECT_FALSE(whole_disk);
  EXPECT_TRUE(fs::exists(folder / "P1.png") && fs::exists(folder / "P3.png"));
  fs::remove_all(folder);
}

}  // namespace
