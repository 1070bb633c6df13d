// The key-script example of the README runs as the README says: it draws,
// makes the data and saves PAT1.DAT.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/scenario.h"

namespace {

// Returns the script from its "# demo.vks" line up to the closing code fence, or an empty string
// when the README cannot be read or either marker is missing.
std::string ReadmeExample() {
  std::ifstream in(std::string(VELKOR_SCENARIOS) + "/../../README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const auto start = readme.find("# demo.vks");
  // Searching from start passes over the fences before the marker, so the first hit is the one
  // that closes the example.
  const auto end = readme.find("```", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  return readme.substr(start, end - start);
}

TEST(ReadmeExample, DrawsMakesDataAndSaves) {
  const std::string script = ReadmeExample();
  ASSERT_FALSE(script.empty()) << "the README has no demo.vks example";
  // mkdtemp replaces the six X's in place, so the string must be writable and afterwards names the
  // new folder.
  std::string folder = (std::filesystem::temp_directory_path() / "velkor-readme-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const auto s = velkor_test::RunScenario(script, folder);
  EXPECT_EQ(s.result.exit_code, 0);
  EXPECT_EQ(s.Row(5), "    実行終了");
  const auto file = std::filesystem::path(folder) / "PAT1.DAT";
  ASSERT_TRUE(std::filesystem::exists(file));
  // 12 slots x 4 planes x 128 bytes (32 x 4) = 6144; the size alone is checked, not the drawn
  // dots.
  EXPECT_EQ(std::filesystem::file_size(file), 6144u);
  std::filesystem::remove_all(folder);
}

}  // namespace
