/*
 * Writes, reads and replaces real files, links, pipes, folders and a device, then checks both the
 * returned result and what is left on disk. Each test gets an empty temporary folder before it
 * starts and loses it afterwards. Contents are mostly read back through a plain stream and
 * directory entries are counted, so a write is not judged by its own report alone. A write that
 * succeeds returns nullopt; a failed one returns an error with an exit code.
 */
#include "fileio/host_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fileio/safe_write.h"

namespace {

namespace fs = std::filesystem;

class HostFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time in separate processes
    // out of each other's folders.
    folder_ = fs::temp_directory_path() / ("velkor-hostfile-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Read(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Counts the direct entries of the folder, links and subfolders included, so a leftover
  // temporary file raises the number.
  int FileCount() const { return static_cast<int>(std::distance(fs::directory_iterator(folder_), {})); }

  fs::path folder_;
};

TEST_F(HostFileTest, WritesReplacesAndReadsBack) {
  // The explicit length 7 (3 + 1 + 3) keeps the zero byte and what follows; without it the string
  // would end after "one".
  ASSERT_EQ(host::WriteWholeFile(Path("a.bin"), std::string("one\0two", 7)), std::nullopt);
  EXPECT_EQ(host::ReadWholeFile(Path("a.bin")).bytes, std::string("one\0two", 7));
  ASSERT_EQ(host::WriteWholeFile(Path("a.bin"), "new"), std::nullopt);
  EXPECT_EQ(Read("a.bin"), "new");
  EXPECT_EQ(FileCount(), 1);
}

TEST_F(HostFileTest, KeepsTheModeAndWritesThroughALink) {
  ASSERT_EQ(host::WriteWholeFile(Path("real.bin"), "old"), std::nullopt);
  ::chmod(Path("real.bin").c_str(), 0640);
  // The link's target is relative, so it resolves inside the test folder.
  fs::create_symlink("real.bin", folder_ / "link.bin");
  ASSERT_EQ(host::WriteWholeFile(Path("link.bin"), "new"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.bin"));
  EXPECT_EQ(Read("real.bin"), "new");
  EXPECT_EQ(fs::status(folder_ / "real.bin").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(HostFileTest, ADeviceIsWrittenInPlaceNotReplaced) {
  ASSERT_EQ(host::WriteWholeFile("/dev/null", "nothing"), std::nullopt);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A replacement takes the place of regular files only: a pipe or a folder
// under the name stays what it is, and nothing is left beside it.
TEST_F(HostFileTest, AReplacementNeverTakesThePlaceOfADeviceOrFolder) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  fs::create_directory(folder_ / "folder");
  for (const char* name : {"pipe", "folder"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(pc98::BeginReplacement(Path(name)).has_value());
  }
  EXPECT_TRUE(fs::is_fifo(folder_ / "pipe"));
  EXPECT_TRUE(fs::is_directory(folder_ / "folder"));
  EXPECT_EQ(FileCount(), 2);
}

TEST_F(HostFileTest, FailuresNameTheFileAndTheirKind) {
  const auto no_folder = host::WriteWholeFile(Path("none/x.bin"), "x");
  ASSERT_TRUE(no_folder.has_value());
  EXPECT_EQ(no_folder->exit_code, host::kExitIoFailure);
  EXPECT_EQ(no_folder->Line(), "velkor: " + Path("none/x.bin") + ": cannot write (No such file or directory)");

  const auto folder = host::WriteWholeFile(folder_.string(), "x");
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(folder->exit_code, host::kExitBadInput);

  const host::FileRead missing = host::ReadWholeFile(Path("missing"));
  ASSERT_TRUE(missing.error.has_value());
  EXPECT_EQ(missing.error->exit_code, host::kExitIoFailure);
  EXPECT_EQ(host::ReadWholeFile(folder_.string()).error->exit_code, host::kExitBadInput);
}

// A write that fails part-way (here: a file-size limit, as a full disk would)
// leaves the old file whole and no temporary file beside it.
TEST_F(HostFileTest, AFailedWriteKeepsTheOldFile) {
  ASSERT_EQ(host::WriteWholeFile(Path("keep.bin"), "old bytes"), std::nullopt);
  // The size limit and the ignored signal apply to a whole process, so a child takes them on and
  // the test runner stays unaffected. The child leaves through _exit, which skips TearDown;
  // otherwise the folder would be gone before the parent looks at it.
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The 1000 bytes written below cross this 100-byte limit. With SIGXFSZ ignored the write call
    // returns an error instead of the signal killing the child.
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto error = host::WriteWholeFile(Path("keep.bin"), std::string(1000, 'x'));
    ::_exit(error && error->exit_code == host::kExitIoFailure ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Status 0 means the child saw an I/O failure; a child ended by a signal fails here too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Read("keep.bin"), "old bytes");
  EXPECT_EQ(FileCount(), 1);
}

}  // namespace
