// Free space (DOS function 36h) and writes on small disks: a drive with a
// capacity counts its files in 1 KB clusters, and a write that does not fit
// stores what fits and reports that count.
#include <gtest/gtest.h>

#include <string>

#include "machine/machine.h"
#include "support/dos_test_folder.h"

namespace {

// Maps a temporary folder as a disk of a chosen size and compares the space the machine reports
// with the files in it. Free space follows from the host files at each call, so files put there
// directly count as much as those written through the machine. MapWithCapacity comes first in each
// test that needs a limit; FreeBytes and Write then turn the service results into byte counts.
struct DriveSpaceTest : ::testing::Test {
  velkor_test::TestFolder folder;
  pc98::Machine machine;

  void MapWithCapacity(std::uint64_t bytes) { machine.drives().Map(0, {folder.str(), bytes}); }
  std::uint32_t FreeBytes(std::uint8_t drive = 0) {
    const pc98::DiskSpace space = machine.FreeSpace(drive);
    // The cluster size is widened to 32 bits before it is multiplied by the cluster count, as the
    // fields have only 16: 1 sector of 1024 bytes times 10 clusters is 10240.
    return static_cast<std::uint32_t>(space.sectors_per_cluster * space.bytes_per_sector) * space.free_clusters;
  }
  pc98::DosResult Write(const std::string& name, std::size_t bytes) {
    const std::string data(bytes, 'x');
    const pc98::DosResult handle = machine.CreateFile(name, 0);
    EXPECT_FALSE(handle.failed);
    const pc98::DosResult written = machine.WriteFile(handle.value, reinterpret_cast<const std::uint8_t*>(data.data()),
                                                      static_cast<std::uint16_t>(bytes));
    machine.CloseFile(handle.value);
    return written;
  }
};

TEST_F(DriveSpaceTest, FilesTakeWholeClustersOfASmallDisk) {
  MapWithCapacity(10 * 1024);
  EXPECT_EQ(FreeBytes(), 10u * 1024);
  folder.Write("A.DAT", std::string(3000, 'a'));  // 3 clusters
  folder.Write("B.DAT", "");                      // none
  // 3000 bytes round up to 3 clusters and the empty file takes none, which leaves 10 - 3 = 7.
  EXPECT_EQ(FreeBytes(), 7u * 1024);
  // FreeSpace takes 0 for the current drive and 1 for A:, unlike Map, where 0 is A:.
  EXPECT_EQ(FreeBytes(1), 7u * 1024) << "drive 1 is A:";
  const pc98::DiskSpace space = machine.FreeSpace(0);
  EXPECT_EQ(space.total_clusters, 10);
  EXPECT_EQ(space.bytes_per_sector, 1024);
}

TEST_F(DriveSpaceTest, AWriteThatDoesNotFitStoresWhatFitsAndSaysSo) {
  MapWithCapacity(4096);
  const pc98::DosResult written = Write("BIG.DAT", 6144);
  EXPECT_FALSE(written.failed) << "a full disk is a short count, not an error";
  EXPECT_EQ(written.value, 4096);
  EXPECT_EQ(folder.Read("BIG.DAT").size(), 4096u);
  EXPECT_EQ(FreeBytes(), 0u);
  // Creating a file still works on the full disk; only the write count is 0.
  EXPECT_EQ(Write("MORE.DAT", 10).value, 0);
}

TEST_F(DriveSpaceTest, RewritingAFileReusesItsClusters) {
  MapWithCapacity(8192);
  EXPECT_EQ(Write("A.DAT", 6144).value, 6144);
  // Without the old clusters freed, only 8 - 6 = 2 would be left and the count would be 2048.
  EXPECT_EQ(Write("A.DAT", 6144).value, 6144) << "create truncates first, freeing the old clusters";
}

TEST_F(DriveSpaceTest, LargeCapacitiesKeepEveryFieldWithinSixteenBits) {
  struct Case {
    std::uint64_t capacity;
    std::uint16_t sectors_per_cluster;
    std::uint16_t total_clusters;
  };
  // Clusters grow until their count fits in 16 bits. At 64 MB, 1 KB clusters would number 65536,
  // one too many, so 2 KB gives 32768. At 2 GB even 32 KB clusters number 65536, and the count is
  // capped at 65535; doubling them again would push the cluster size past 0xFFFF.
  const Case cases[] = {
      {64ull * 1024 * 1024, 2, 32768},
      {1ull << 31, 32, 65535},
      {1ull << 40, 32, 65535},
  };
  for (const Case& c : cases) {
    MapWithCapacity(c.capacity);
    const pc98::DiskSpace space = machine.FreeSpace(0);
    EXPECT_EQ(space.sectors_per_cluster, c.sectors_per_cluster) << c.capacity;
    EXPECT_EQ(space.total_clusters, c.total_clusters) << c.capacity;
    EXPECT_LE(space.sectors_per_cluster * space.bytes_per_sector, 0xFFFF);
  }
}

TEST_F(DriveSpaceTest, HostFolderAndMissingDrives) {
  machine.drives().Map(0, {folder.str(), std::nullopt});
  const pc98::DiskSpace host = machine.FreeSpace(0);
  EXPECT_NE(host.sectors_per_cluster, 0xFFFF);
  EXPECT_LE(host.sectors_per_cluster * host.bytes_per_sector, 0xFFFF);
  // 0xFFFF in sectors_per_cluster marks a failed call, which is why the host folder above must not
  // report it.
  EXPECT_EQ(machine.FreeSpace(2).sectors_per_cluster, 0xFFFF) << "B: has no disk";
  EXPECT_EQ(machine.FreeSpace(3).sectors_per_cluster, 0xFFFF) << "C: does not exist";
}

}  // namespace
