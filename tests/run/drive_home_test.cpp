// "~" in --drive values: the shell leaves it alone in --drive=A=~/x and in
// quotes, so the program expands it the same way.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "run/drive_options.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a new temporary home folder holding "sprites", and puts the real HOME back
// afterwards.
class DriveHome : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (fs::temp_directory_path() / "velkor-home-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    home_ = folder;
    fs::create_directory(home_ / "sprites");
    const char* old = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    if (old != nullptr) old_home_ = old;
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    // An empty optional means HOME was not set at all, which differs from being set to an empty
    // string.
    if (old_home_) {
      setenv("HOME", old_home_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    fs::remove_all(home_);
  }

  fs::path home_;
  std::optional<std::string> old_home_;
};

TEST_F(DriveHome, ATildeAtTheStartIsTheHomeFolder) {
  const std::string home = home_.string();
  struct Case {
    const char* path;
    std::string expanded;
  };
  // The entry may be missing, in which case "~root/x" is expected back unchanged, like any unknown
  // user. The table copies pw_dir, since later lookups may overwrite the entry.
  const passwd* root = getpwnam("root");
  const Case cases[] = {
      {"~", home},
      {"~/", home + "/"},
      {"~/sprites", home + "/sprites"},
      {"~/a~b", home + "/a~b"},
      {"a/~/b", "a/~/b"},
      {"./~", "./~"},
      {"", ""},
      {"~no-such-user-of-velkor/x", "~no-such-user-of-velkor/x"},
      {"~root/x", root != nullptr ? std::string(root->pw_dir) + "/x" : std::string("~root/x")},
  };
  for (const Case& c : cases) EXPECT_EQ(host::ExpandHome(c.path), c.expanded) << c.path;
}

TEST_F(DriveHome, DriveOptionsMapTheExpandedFolder) {
  pc98::Drives drives;
  ASSERT_EQ(host::ApplyDriveOption("B=~/sprites", drives), std::nullopt);
  // Drives are numbered from A = 0, so B is 1 and C is 2.
  EXPECT_EQ(drives.mapping(1).folder, (home_ / "sprites").string());
  // The part after the comma must not end up in the folder name.
  ASSERT_EQ(host::ApplyDriveOption("C=~/sprites,capacity=4096", drives), std::nullopt);
  EXPECT_EQ(drives.mapping(2).folder, (home_ / "sprites").string());
  EXPECT_EQ(drives.mapping(2).capacity_bytes, 4096u);
  // Without HOME the password entry names the folder.
  unsetenv("HOME");
  // TearDown sets HOME again, so removing it here does not reach other tests.
  const passwd* me = getpwuid(getuid());
  if (me != nullptr) {
    EXPECT_EQ(host::ExpandHome("~/x"), std::string(me->pw_dir) + "/x");
  }
}

// Errors quote the value as given, escaped and cut.
TEST_F(DriveHome, ErrorsQuoteTheValue) {
  pc98::Drives drives;
  const auto missing = host::ApplyDriveOption("A=~/nothing", drives);
  ASSERT_TRUE(missing.has_value());
  // The option is quoted with its tilde, the folder in its expanded form.
  EXPECT_EQ(*missing,
            "--drive \"A=~/nothing\": \"" + (home_ / "nothing").string() + "\" is neither a folder nor a disk image");
  // The escape byte must appear as the four characters \x1B, not reach the terminal raw.
  const auto control = host::ApplyDriveOption("E=\x1B[2J", drives);
  ASSERT_TRUE(control.has_value());
  EXPECT_EQ(*control, "--drive \"E=\\x1B[2J\": the drive must be A, B, C or D");
  const auto long_value = host::ApplyDriveOption(std::string(100, 'x'), drives);
  ASSERT_TRUE(long_value.has_value());
  // 100 characters are cut to 60, and the dots stand outside the closing quote.
  EXPECT_EQ(*long_value, "--drive \"" + std::string(60, 'x') + "\"...: expected X=DIR with X one of A, B, C, D");
}

}  // namespace
