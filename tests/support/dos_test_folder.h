// A fresh host folder for one test, removed afterwards, with small helpers
// to make and read host files.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velkor_test {

class TestFolder {
 public:
  TestFolder() : TestFolder(std::filesystem::temp_directory_path()) {}
  explicit TestFolder(const std::filesystem::path& base) {
    std::string pattern = (base / "velkor-dos-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  // In memory where the host has a memory file system (for folders of very
  // many files), else in the usual place.
  static std::filesystem::path MemoryBase() {
    std::error_code ec;
    const bool usable = std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0;
    return usable ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  }
  ~TestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Exists(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path_ / name, ec));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace velkor_test
