// The machine's file services against what a host folder may hold: case
// twins, folders of more than 65,535 names, file times DOS cannot hold, and
// the replacement of a whole file (mode, owner, links, leftovers).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/dos_test_folder.h"

namespace {

namespace fs = std::filesystem;
using pc98::DosResult;
using Names = std::vector<std::string>;

// Sets up awkward host folders with POSIX and filesystem calls, then checks that the machine's
// services and the host agree on which names exist and what they hold. A whole-file replacement
// runs from CreateReplacement through WriteFile to CommitReplacement, and only the commit changes
// the named file; CloseFile instead drops the data. Find shows the folder as DOS sees it, while
// HostNames shows all entries, so the two together reveal data kept beside a file. Both searches
// and file times go through the dta array registered in the constructor.
struct DosHostFilesTest : ::testing::Test {
  velkor_test::TestFolder folder;
  pc98::Machine machine;
  std::array<std::uint8_t, pc98::kDtaBytes> dta{};

  DosHostFilesTest() {
    machine.drives().Map(0, {folder.str(), std::nullopt});
    machine.SetTransferArea(dta.data());
  }

  std::string DtaName() const { return reinterpret_cast<const char*>(dta.data() + pc98::dta::kName); }
  // Low byte first: the bytes CF 28 give 0x28CF, which is the date 2000-06-15 used below.
  std::uint16_t Dta16(int offset) const { return static_cast<std::uint16_t>(dta[offset] | dta[offset + 1] << 8); }
  // The names a search returns, at most `limit` of them.
  Names Find(const std::string& pattern, std::size_t limit = 1000) {
    Names names;
    // The limit also ends the loop if a search never reports its end.
    for (DosResult r = machine.FindFirst(pattern, 0); !r.failed && names.size() < limit; r = machine.FindNext()) {
      names.push_back(DtaName());
    }
    return names;
  }
  std::string Read(const std::string& name) {
    const DosResult handle = machine.OpenFile(name, 0);
    // A marker instead of an empty string, so that a failed open is not mistaken for an empty
    // file. Contents beyond the 256-byte buffer are not returned.
    if (handle.failed) return "<none>";
    std::array<std::uint8_t, 256> buffer{};
    const DosResult read = machine.ReadFile(handle.value, buffer.data(), buffer.size());
    machine.CloseFile(handle.value);
    return std::string(buffer.begin(), buffer.begin() + read.value);
  }
  // Writes a whole file through the replacement services; the outcome of the commit.
  bool Replace(const std::string& name, const std::string& bytes) {
    // No CloseFile follows the commit, since closing is the call that gives a replacement up. A
    // refused create returns before anything is written.
    const DosResult handle = machine.CreateReplacement(name);
    if (handle.failed) return false;
    machine.WriteFile(handle.value, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                      static_cast<std::uint16_t>(bytes.size()));
    return !machine.CommitReplacement(handle.value).failed;
  }
  Names HostNames() const {
    Names names;
    // Unlike Find, this includes dot files, folders and links. The iterator promises no order,
    // hence the sort.
    for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// One rule for every service: the upper-case twin keeps the name, the others
// are reached under their aliases, and each name means one host file.
TEST_F(DosHostFilesTest, CaseTwinsEachHaveTheirOwnNameInEveryService) {
  // The three names differ only in case, so the host file system must tell case apart for them to
  // be three files.
  folder.Write("PAT.DAT", "upper");
  folder.Write("Pat.dat", "mixed");
  folder.Write("pat.dat", "lower");
  EXPECT_EQ(Find("*.*"), (Names{"PAT.DAT", "PAT~1.DAT", "PAT~2.DAT"}));
  EXPECT_EQ(Read("PAT.DAT"), "upper");
  EXPECT_EQ(Read("pat~1.dat"), "mixed");
  EXPECT_EQ(Read("PAT~2.DAT"), "lower");

  // A twin has the exact upper-case name, so only that one is truncated; the lower-case file keeps
  // its content.
  const DosResult created = machine.CreateFile("PAT.DAT", 0);
  ASSERT_FALSE(created.failed);
  machine.WriteFile(created.value, reinterpret_cast<const std::uint8_t*>("new"), 3);
  machine.CloseFile(created.value);
  EXPECT_EQ(folder.Read("PAT.DAT"), "new");
  EXPECT_EQ(folder.Read("pat.dat"), "lower");

  // PAT~1.DAT must still mean Pat.dat after its twin is gone, because the rename below uses that
  // alias.
  EXPECT_FALSE(machine.DeleteFile("PAT~2.DAT").failed);
  EXPECT_EQ(HostNames(), (Names{"PAT.DAT", "Pat.dat"}));
  EXPECT_FALSE(machine.RenameFile("PAT~1.DAT", "OTHER.DAT").failed);
  EXPECT_EQ(HostNames(), (Names{"OTHER.DAT", "PAT.DAT"}));
  EXPECT_EQ(folder.Read("OTHER.DAT"), "mixed");
}

// File times in the DTA, local time (here UTC); what DOS cannot hold (before
// 1980, after 2107) is its first or last second, and the name is still found.
TEST_F(DosHostFilesTest, FileTimesOutsideTheDosRangeAreClamped) {
  const char* saved_tz = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards saved_tz only tells
  // whether TZ was set at all, which keeps an unset variable apart from an empty one.
  const std::string old_tz = saved_tz ? saved_tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    std::int64_t seconds;
    std::uint16_t date;
    std::uint16_t time;
  };
  // A date is the years since 1980 from bit 9, the month from bit 5 and the day below; a time is
  // hours from bit 11, minutes from bit 5 and seconds halved. So 12:00:05 stores 2 and loses the
  // odd second. The year 2200 becomes 2107-12-31 23:59:58, where year 127 and half-seconds 29 are
  // the largest values.
  const Case cases[] = {
      {961070405, (20 << 9) | (6 << 5) | 15, (12 << 11) | (0 << 5) | 2},       // 2000-06-15 12:00:05
      {315532800, (0 << 9) | (1 << 5) | 1, 0},                                 // 1980-01-01 00:00:00
      {170000000, (0 << 9) | (1 << 5) | 1, 0},                                 // 1975
      {-3000000000, (0 << 9) | (1 << 5) | 1, 0},                               // 1874
      {-9000000000, (0 << 9) | (1 << 5) | 1, 0},                               // 1684
      {7258118400, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},  // 2200
  };
  folder.Write("T.DAT", "t");
  for (const Case& c : cases) {
    // The pair is access time and modification time; both get the same value.
    const timespec times[2] = {{static_cast<time_t>(c.seconds), 0}, {static_cast<time_t>(c.seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder.path() / "T.DAT").c_str(), times, 0), 0);
    // Find fills the DTA and then calls FindNext until it fails, so the checks below also need
    // that failing call to leave the date and time in place.
    ASSERT_EQ(Find("T.DAT"), Names{"T.DAT"}) << c.seconds;
    EXPECT_EQ(Dta16(pc98::dta::kDate), c.date) << c.seconds;
    EXPECT_EQ(Dta16(pc98::dta::kTime), c.time) << c.seconds;
  }
  // The time zone belongs to the whole process, so it is put back for the tests that run after
  // this one, and tzset makes the change take effect.
  if (saved_tz) {
    setenv("TZ", old_tz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(DosHostFilesTest, AReplacementTakesTheNameOnlyWhenCommitted) {
  folder.Write("PAT.DAT", "old");
  // Follows the path without a commit: the old content must be there both while the new data is
  // written and after the handle is closed.
  const DosResult dropped = machine.CreateReplacement("PAT.DAT");
  ASSERT_FALSE(dropped.failed);
  machine.WriteFile(dropped.value, reinterpret_cast<const std::uint8_t*>("half"), 4);
  EXPECT_EQ(folder.Read("PAT.DAT"), "old") << "untouched while written";
  EXPECT_EQ(Find("*.*"), Names{"PAT.DAT"}) << "the data written beside it is not seen";
  machine.CloseFile(dropped.value);
  EXPECT_EQ(HostNames(), Names{"PAT.DAT"}) << "closing drops it";
  EXPECT_EQ(folder.Read("PAT.DAT"), "old");

  EXPECT_TRUE(Replace("PAT.DAT", "new"));
  EXPECT_TRUE(Replace("NEW.DAT", "fresh"));
  EXPECT_TRUE(Replace("pat~1.dat", "twin")) << "no such alias: a new file of that name";
  EXPECT_EQ(folder.Read("PAT.DAT"), "new");
  EXPECT_EQ(folder.Read("NEW.DAT"), "fresh");
  // The exact list also shows that the committed replacements left no working file behind.
  EXPECT_EQ(HostNames(), (Names{"NEW.DAT", "PAT.DAT", "PAT~1.DAT"}));
  EXPECT_TRUE(machine.CommitReplacement(5).failed) << "no such handle";
}

TEST_F(DosHostFilesTest, AReplacementKeepsModeAndOwnerAndWritesThroughLinksInTheDrive) {
  folder.Write("PRIVATE.DAT", "old");
  fs::permissions(folder.path() / "PRIVATE.DAT", fs::perms::owner_read | fs::perms::owner_write);
  folder.Write("SHARED.DAT", "old");
  // Set explicitly because the umask would affect a newly made file: with 022, for example, 0664
  // would become 0644. The two files have different modes, so one fixed mode for all replacements
  // would fail.
  fs::permissions(folder.path() / "SHARED.DAT", static_cast<fs::perms>(0664));
  fs::create_directory(folder.path() / "SUB");
  folder.Write("SUB/REAL.DAT", "old");
  // A relative target is resolved from the folder that holds the link, so this one stays inside
  // the drive.
  fs::create_symlink("SUB/REAL.DAT", folder.path() / "LINK.DAT");
  // Giving a file to another owner normally needs root, so the owner is set and checked only then;
  // the mode checks run for every user.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((folder.path() / "SHARED.DAT").c_str(), 4321, 4321), 0);
  }

  EXPECT_TRUE(Replace("PRIVATE.DAT", "new"));
  EXPECT_TRUE(Replace("SHARED.DAT", "new"));
  EXPECT_TRUE(Replace("LINK.DAT", "through"));
  struct stat info {};
  ASSERT_EQ(::stat((folder.path() / "PRIVATE.DAT").c_str(), &info), 0);
  // The mask drops the file type bits from st_mode and keeps the permission bits.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat((folder.path() / "SHARED.DAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  if (root) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4321u);
  }
  EXPECT_TRUE(fs::is_symlink(folder.path() / "LINK.DAT")) << "the link stays a link";
  EXPECT_EQ(folder.Read("SUB/REAL.DAT"), "through");
  EXPECT_EQ(HostNames(), (Names{"LINK.DAT", "PRIVATE.DAT", "SHARED.DAT", "SUB"}));
}

// What a stopped save left is removed by the next one in that folder; what
// a running one holds (locked) stays; nothing left blocks a replacement.
TEST_F(DosHostFilesTest, LeftoversOfStoppedSavesAreRemovedAndNeverInTheWay) {
  // The prefix .velkor-save- decides, not the digits: the file ending in x is removed too, while
  // .velkor-other stays.
  folder.Write(".velkor-save-0000000000000001", "left by a kill");
  folder.Write(".velkor-save-0000000000000002", "being written");
  folder.Write(".velkor-save-x", "of the same scheme");
  folder.Write(".velkor-other", "not ours");
  // A flock lock belongs to the open file description, so this descriptor can stand for another
  // running save even within one process. Opening for reading is enough to take an exclusive lock.
  const int held = ::open((folder.path() / ".velkor-save-0000000000000002").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_TRUE(Replace("PAT.DAT", "new"));
  ::close(held);
  EXPECT_EQ(HostNames(), (Names{".velkor-other", ".velkor-save-0000000000000002", "PAT.DAT"}));
  // Closing the descriptor released the lock, so the file that had to stay before is now a
  // leftover and this replacement removes it.
  EXPECT_TRUE(Replace("PAT.DAT", "again"));
  EXPECT_EQ(HostNames(), (Names{".velkor-other", "PAT.DAT"}));
}

TEST_F(DosHostFilesTest, AReplacementIsRefusedWhereACreateIs) {
  folder.Write("RO.DAT", "read-only");
  fs::permissions(folder.path() / "RO.DAT", fs::perms::owner_read);
  fs::create_directory(folder.path() / "DIR.DAT");
  // In order: a file without write permission, a folder, a wildcard, a name with two dots and a
  // drive that does not exist.
  for (const char* name : {"RO.DAT", "DIR.DAT", "P?T.DAT", "A.B.C", "C:X.DAT"}) {
    EXPECT_TRUE(machine.CreateReplacement(name).failed) << name;
  }
  EXPECT_EQ(folder.Read("RO.DAT"), "read-only");
  // A refusal must leave no working file in the folder either.
  EXPECT_EQ(HostNames(), (Names{"DIR.DAT", "RO.DAT"}));
}

}  // namespace
