// The FAT file system's on-disk structures, as pure functions on bytes: the
// boot sector's parameters and the layout they give, FAT12 and FAT16 table
// entries, 32-byte directory entries, and a blank formatted volume.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk_image.h"
#include "dos_names.h"

namespace pc98 {

enum class FatType : std::uint8_t { kFat12, kFat16 };

// The boot sector's parameter block (the values DOS reads).
struct BootParameters {
  std::uint16_t bytes_per_sector = 0;
  std::uint8_t sectors_per_cluster = 0;
  std::uint16_t reserved_sectors = 0;
  std::uint8_t fat_count = 0;
  std::uint16_t root_entries = 0;
  std::uint32_t total_sectors = 0;
  std::uint8_t media = 0;
  std::uint16_t sectors_per_fat = 0;
  std::uint16_t sectors_per_track = 0;
  std::uint16_t heads = 0;
};

// Where everything lies, in sectors from the start of the disk; clusters
// are numbered from 2 to last_cluster.
struct FatLayout {
  BootParameters parameters;
  FatType type = FatType::kFat12;
  std::uint32_t fat_start = 0;
  std::uint32_t root_start = 0;
  std::uint32_t root_sectors = 0;
  std::uint32_t data_start = 0;
  std::uint32_t cluster_count = 0;
  std::uint32_t cluster_bytes = 0;

  std::uint32_t last_cluster() const { return cluster_count + 1; }
  std::uint32_t ClusterSector(std::uint32_t cluster) const {
    return data_start + (cluster - 2) * parameters.sectors_per_cluster;
  }
};

struct LayoutResult {
  std::optional<FatLayout> layout;
  std::string error;
};

// The layout of a disk from its boot sector, checked against the disk it is
// on (its sector count and size). A boot sector without a parameter block
// (older PC-9801 disks) is taken as the standard disk of its geometry when
// the FAT's first byte names that disk's media. first_fat_sector is the
// sector after the boot sector.
LayoutResult ReadLayout(std::span<const std::uint8_t> boot, std::span<const std::uint8_t> first_fat_sector,
                        const DiskGeometry& disk);

// FAT entries. Values: 0 free, 2..last a next cluster, the bad mark, and
// anything from the end mark up as the end of a chain.
std::uint32_t GetFatEntry(std::span<const std::uint8_t> fat, FatType type, std::uint32_t cluster);
void SetFatEntry(std::span<std::uint8_t> fat, FatType type, std::uint32_t cluster, std::uint32_t value);
std::uint32_t EndOfChain(FatType type);  // the value written to end a chain
bool IsEndOfChain(FatType type, std::uint32_t value);

// One 32-byte directory entry.
inline constexpr int kDirEntryBytes = 32;
inline constexpr std::uint8_t kAttributeVolume = 0x08;
inline constexpr std::uint8_t kAttributeLongName = 0x0F;

struct DirEntry {
  FcbName name{};
  std::uint8_t attributes = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint16_t first_cluster = 0;
  std::uint32_t size_bytes = 0;
};

enum class SlotState : std::uint8_t { kEnd, kFree, kUsed, kHidden };  // kHidden: long-name parts, volume labels
SlotState ReadSlotState(std::span<const std::uint8_t> slot);
DirEntry DecodeEntry(std::span<const std::uint8_t> slot);
// Writes the entry over the slot (keeping the bytes DOS does not use).
void EncodeEntry(const DirEntry& entry, std::span<std::uint8_t> slot);
inline constexpr std::uint8_t kDeletedMark = 0xE5;

// The boot parameters the machine formats each disk type with.
BootParameters FormatParameters(DiskType type);
// All sectors of a blank formatted disk, in lba order.
std::vector<std::uint8_t> BlankVolume(DiskType type);

}  // namespace pc98
