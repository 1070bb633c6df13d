// FAT structures on bytes: table entries, boot sectors and the layout they
// give, directory entries, the blank disks.
#include "dos/fat_format.h"

#include <gtest/gtest.h>

namespace pc98 {
namespace {

// Entry c starts at byte c + c / 2, so these eight entries fill the 12 bytes exactly. Even and odd
// entries take opposite halves of the byte they share, which is why both kinds are written before
// any is read back.
TEST(FatEntries, Fat12PacksTwoEntriesInThreeBytesWithoutTouchingNeighbours) {
  std::vector<std::uint8_t> fat(12, 0);
  const std::vector<std::uint32_t> values = {0xFFE, 0xFFF, 0x003, 0xABC, 0x123, 0x000, 0xFF7, 0x456};
  for (std::uint32_t c = 0; c < values.size(); ++c) SetFatEntry(fat, FatType::kFat12, c, values[c]);
  for (std::uint32_t c = 0; c < values.size(); ++c) EXPECT_EQ(GetFatEntry(fat, FatType::kFat12, c), values[c]) << c;
  // Entries 2 and 3 share byte 4, as DOS lays them out.
  EXPECT_EQ(fat[3], 0x03);
  // Entry 2 (003h) puts its top digit, 0, in the low half of this byte, and entry 3 (ABCh) its
  // lowest digit, C, in the high half. The rest of entry 3, ABh, follows in byte 5.
  EXPECT_EQ(fat[4], 0xC0);
  EXPECT_EQ(fat[5], 0xAB);
  // Clearing entry 3 changes half of byte 4 and all of byte 5. Entry 2 and entry 4, which starts
  // at byte 6, must come through unchanged.
  SetFatEntry(fat, FatType::kFat12, 3, 0);
  EXPECT_EQ(GetFatEntry(fat, FatType::kFat12, 2), 0x003u);
  EXPECT_EQ(GetFatEntry(fat, FatType::kFat12, 4), 0x123u);
}

TEST(FatEntries, Fat16AndTheEndMarks) {
  std::vector<std::uint8_t> fat(8, 0);
  // A FAT16 entry is two bytes, low byte first, so entry 3 takes bytes 6 and 7, the last that this
  // table holds.
  SetFatEntry(fat, FatType::kFat16, 3, 0xFFF8);
  EXPECT_EQ(fat[6], 0xF8);
  EXPECT_EQ(fat[7], 0xFF);
  EXPECT_EQ(GetFatEntry(fat, FatType::kFat16, 3), 0xFFF8u);
  EXPECT_TRUE(IsEndOfChain(FatType::kFat16, 0xFFF8));
  EXPECT_FALSE(IsEndOfChain(FatType::kFat16, 0xFFF7));  // bad cluster
  EXPECT_TRUE(IsEndOfChain(FatType::kFat12, 0xFF8));
  EXPECT_FALSE(IsEndOfChain(FatType::kFat12, 0xFF7));
  // A low byte of FFh alone does not end a chain: all twelve bits count.
  EXPECT_FALSE(IsEndOfChain(FatType::kFat12, 0x0FF));
}

std::vector<std::uint8_t> Blank2hd() { return BlankVolume(DiskType::k2hd); }

TEST(BootSector, TheBlank2hdDiskHasTheStandardLayout) {
  const auto disk = Blank2hd();
  const LayoutResult result = ReadLayout({disk.data(), 1024}, {disk.data() + 1024, 1024}, GeometryOf(DiskType::k2hd));
  ASSERT_TRUE(result.layout) << result.error;
  const FatLayout& layout = *result.layout;
  EXPECT_EQ(layout.type, FatType::kFat12);
  EXPECT_EQ(layout.fat_start, 1u);
  // One reserved sector and two FATs of two sectors each put the root at 1 + 2 * 2 = 5. Its six
  // sectors hold 192 entries of 32 bytes.
  EXPECT_EQ(layout.root_start, 5u);
  EXPECT_EQ(layout.root_sectors, 6u);
  EXPECT_EQ(layout.data_start, 11u);
  // The disk has 1,232 sectors; less the 11 before the data area, at one sector per cluster, 1,221
  // clusters are left.
  EXPECT_EQ(layout.cluster_count, 1221u);
  EXPECT_EQ(layout.cluster_bytes, 1024u);
  EXPECT_EQ(layout.parameters.media, 0xFE);
  EXPECT_EQ(disk[1024], 0xFE);
  EXPECT_EQ(disk[1025], 0xFF);
  EXPECT_EQ(disk[1026], 0xFF);
  EXPECT_EQ(disk[3 * 1024], 0xFE);  // the second FAT
}

TEST(BootSector, TheOtherBlankDisksFitTheirGeometry) {
  for (const DiskType type : {DiskType::k144, DiskType::k2dd}) {
    const auto disk = BlankVolume(type);
    const DiskGeometry geometry = GeometryOf(type);
    // This must stop the test on a mismatch, since the spans below point into the buffer without a
    // check of their own.
    ASSERT_EQ(disk.size(), geometry.Bytes());
    const auto sector = static_cast<std::size_t>(geometry.sector_bytes);
    const LayoutResult result = ReadLayout({disk.data(), sector}, {disk.data() + sector, sector}, geometry);
    ASSERT_TRUE(result.layout) << result.error;
    EXPECT_EQ(result.layout->type, FatType::kFat12);
    EXPECT_EQ(result.layout->parameters.total_sectors, geometry.SectorCount());
  }
}

// Stores a boot sector field low byte first: 512 becomes 00h 02h. The caller must leave room for
// the byte at + 1.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

TEST(BootSector, ImpossibleValuesMakeTheDiskUnusable) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<std::uint8_t>&);
    const char* reason;
  };
  // Each reason is only a part of the expected error text. For the root case, 65,535 entries of 32
  // bytes need 2,048 sectors, more than the disk's 1,232. For the last case, one FAT sector holds
  // 682 whole 12-bit entries, far fewer than the clusters need.
  const Case cases[] = {
      {"512-byte sectors on a 1,024-byte disk", [](auto& b) { Put16(b, 0x0B, 512); }, "sector size"},
      {"3 sectors per cluster", [](auto& b) { b[0x0D] = 3; }, "power of two"},
      {"0 sectors per cluster", [](auto& b) { b[0x0D] = 0; }, "power of two"},
      {"no reserved sector", [](auto& b) { Put16(b, 0x0E, 0); }, "reserves no sector"},
      {"no FAT", [](auto& b) { b[0x10] = 0; }, "count of FATs"},
      {"a FAT of no sectors", [](auto& b) { Put16(b, 0x16, 0); }, "FAT has no sectors"},
      {"no root entries", [](auto& b) { Put16(b, 0x11, 0); }, "no entries"},
      {"more sectors than the image", [](auto& b) { Put16(b, 0x13, 2000); }, "more sectors than the image"},
      {"the root over the whole disk", [](auto& b) { Put16(b, 0x11, 65535); }, "no sector is left"},
      {"a FAT too small for the clusters", [](auto& b) { b[0x0D] = 1, Put16(b, 0x16, 1); }, "too small"},
  };
  // Every case starts from a new blank disk, so an error can come only from its own damage.
  for (const Case& c : cases) {
    auto disk = Blank2hd();
    c.damage(disk);
    disk[1024] = 0x00;  // and no media byte to fall back on
    const LayoutResult result = ReadLayout({disk.data(), 1024}, {disk.data() + 1024, 1024}, GeometryOf(DiskType::k2hd));
    EXPECT_FALSE(result.layout) << c.what;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.what << ": " << result.error;
  }
}

TEST(BootSector, ADiskWithoutParametersIsKnownByItsMediaByte) {
  auto disk = Blank2hd();
  // Clears the whole boot sector but leaves the FAT at byte 1,024, whose first byte, FEh, is then
  // all that tells the format.
  std::fill(disk.begin(), disk.begin() + 1024, std::uint8_t{0});
  const LayoutResult result = ReadLayout({disk.data(), 1024}, {disk.data() + 1024, 1024}, GeometryOf(DiskType::k2hd));
  ASSERT_TRUE(result.layout) << result.error;
  EXPECT_EQ(result.layout->data_start, 11u);
  // The same boot sector on a 2DD disk with a 2HD media byte is not taken.
  const LayoutResult other = ReadLayout({disk.data(), 1024}, {disk.data() + 1024, 1024}, GeometryOf(DiskType::k2dd));
  EXPECT_FALSE(other.layout);
}

TEST(DirectoryEntries, RoundTripAndTheDeletedMarkInNames) {
  // The slot starts as CCh bytes, not zeros, so that a compared field which EncodeEntry left out
  // would not read back as a plausible zero.
  std::vector<std::uint8_t> slot(32, 0xCC);
  DirEntry entry;
  entry.name = {'\xE5', 'A', 'T', ' ', ' ', ' ', ' ', ' ', 'D', 'A', 'T'};
  entry.attributes = 0x21;
  entry.time = 0x1234;
  entry.date = 0x5678;
  entry.first_cluster = 0x0102;
  entry.size_bytes = 0x00030405;
  EncodeEntry(entry, slot);
  EXPECT_EQ(slot[0], 0x05);  // a name starting with E5h is stored as 05h
  EXPECT_EQ(ReadSlotState(slot), SlotState::kUsed);
  const DirEntry back = DecodeEntry(slot);
  EXPECT_EQ(back.name, entry.name);
  EXPECT_EQ(back.attributes, entry.attributes);
  EXPECT_EQ(back.time, entry.time);
  EXPECT_EQ(back.date, entry.date);
  EXPECT_EQ(back.first_cluster, entry.first_cluster);
  EXPECT_EQ(back.size_bytes, entry.size_bytes);

  // The first byte decides before the attributes do: E5h is a deleted entry and 00h ends the
  // directory, though the attributes in the slot are still those of a file.
  slot[0] = 0xE5;
  EXPECT_EQ(ReadSlotState(slot), SlotState::kFree);
  slot[0] = 0x00;
  EXPECT_EQ(ReadSlotState(slot), SlotState::kEnd);
  slot[0] = 'L';
  slot[11] = 0x0F;
  EXPECT_EQ(ReadSlotState(slot), SlotState::kHidden);  // a long-name part
  slot[11] = 0x08;
  EXPECT_EQ(ReadSlotState(slot), SlotState::kHidden);  // the volume label
}

}  // namespace
}  // namespace pc98
