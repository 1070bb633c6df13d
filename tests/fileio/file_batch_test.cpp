// The all-or-none batch beyond the files it keeps open: hundreds of files
// wait closed beside their targets, and a failure on the last one leaves
// neither them nor their hidden files; a committed batch gives every file.
#include "fileio/file_batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class FileBatchTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("velkor-batch-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "old.txt") << "old";
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::size_t Count() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {})); }

  // Writes `count` files, then one more at `last`, and commits.
  std::optional<host::FileError> Write(int count, const std::string& last) {
    host::FileBatch batch;
    for (int i = 0; i < count; ++i) {
      host::FileBatch::Id id = 0;
      const std::string path = (folder_ / ("f" + std::to_string(i) + ".txt")).string();
      if (auto error = batch.Begin(path, id)) return error;
      if (auto error = batch.Append(id, "file " + std::to_string(i))) return error;
      if (auto error = batch.Finish(id)) return error;
    }
    host::FileBatch::Id id = 0;
    if (auto error = batch.Begin(last, id)) return error;
    if (auto error = batch.Append(id, "last")) return error;
    return batch.Commit();
  }

  fs::path folder_;
};

TEST_F(FileBatchTest, AFailureAfterHundredsOfFilesLeavesNone) {
  fs::create_symlink("/dev/full", folder_ / "full");
  const auto error = Write(300, (folder_ / "full").string());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->exit_code, 1);
  EXPECT_EQ(Count(), 2u) << "only old.txt and the link are left";
  std::ifstream in(folder_ / "old.txt");
  std::string old;
  in >> old;
  EXPECT_EQ(old, "old");
}

// A batch that fails after a device was written in place takes back its new
// files but leaves the device: a null device of the test's own stands for
// /dev/null, and a file whose folder went away makes the rename fail.
TEST_F(FileBatchTest, AFailedBatchNeverRemovesADeviceItWroteInPlace) {
  const fs::path device = folder_ / "null";
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 || !fs::is_character_file(device)) {
    GTEST_SKIP() << "no device files here (not root, or a file system without them)";
  }
  fs::create_directory(folder_ / "gone");
  host::FileBatch batch;
  host::FileBatch::Id id = 0;
  ASSERT_EQ(batch.Begin(device.string(), id), std::nullopt);
  ASSERT_EQ(batch.Append(id, "to the device"), std::nullopt);
  ASSERT_EQ(batch.Begin((folder_ / "new.txt").string(), id), std::nullopt);
  ASSERT_EQ(batch.Append(id, "new"), std::nullopt);
  ASSERT_EQ(batch.Begin((folder_ / "gone" / "x.txt").string(), id), std::nullopt);
  ASSERT_EQ(batch.Append(id, "x"), std::nullopt);
  fs::remove_all(folder_ / "gone");
  EXPECT_TRUE(batch.Commit().has_value());
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_FALSE(fs::exists(folder_ / "new.txt"));
}

TEST_F(FileBatchTest, ACommittedBatchGivesEveryFile) {
  ASSERT_EQ(Write(300, (folder_ / "old.txt").string()), std::nullopt);
  EXPECT_EQ(Count(), 301u);
  std::ifstream last(folder_ / "old.txt");
  std::string text;
  std::getline(last, text);
  EXPECT_EQ(text, "last");
  std::ifstream first(folder_ / "f299.txt");
  std::getline(first, text);
  EXPECT_EQ(text, "file 299");
}

}  // namespace
