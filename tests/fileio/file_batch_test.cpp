// The all-or-none batch beyond the files it keeps open: hundreds of files
// wait closed beside their targets, and a failure on the last one leaves
// neither them nor their hidden files; a committed batch gives every file.
#include "fileio/file_batch.h"

#include <gtest/gtest.h>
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
