// A FAT12 or FAT16 file system inside a disk image, in memory: directories
// (the fixed root and cluster-chained subdirectories), cluster chains, file
// data, free space and allocation. Changes go into the image's sectors (the
// FAT into every copy at Flush); storing the image is the drive's business.
//
// A volume is checked as a whole when it is made. Chains that loop, leave
// the data area or run into free or bad clusters, clusters that two chains
// share, entries that point outside the data area and sizes that do not
// match their chains make it damaged: it can still be read where the data
// is sound, but the drive writes nothing to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk_image.h"
#include "fat_format.h"

namespace pc98 {

// Where a directory entry lies: a sector of the disk and a byte offset.
struct EntrySlot {
  std::uint32_t sector = 0;
  std::uint32_t offset = 0;
  bool operator==(const EntrySlot&) const = default;
};

struct FoundEntry {
  EntrySlot slot;
  DirEntry entry;
};

// A directory by its first cluster; 0 is the root.
using DirectoryCluster = std::uint16_t;
inline constexpr DirectoryCluster kRootDirectory = 0;

class FatVolume {
 public:
  FatVolume(DiskImage& image, const FatLayout& layout);

  const FatLayout& layout() const { return layout_; }
  const std::string& damage() const { return damage_; }
  std::uint32_t FreeClusters() const;

  // The directory that the components (normalised DOS names) lead to.
  std::optional<DirectoryCluster> FindDirectory(const std::vector<std::string>& components) const;
  // The files and subdirectories of a directory ("." and "..", volume
  // labels and long-name parts left out), in the order on disk; nothing
  // when the directory's chain is broken.
  std::optional<std::vector<FoundEntry>> List(DirectoryCluster directory) const;

  // The clusters of a chain from first; nothing when it is broken. A first
  // cluster of 0 is the empty chain.
  std::optional<std::vector<std::uint32_t>> Chain(std::uint32_t first) const;

  // File data at a byte position of a chain; the chain must cover it.
  void ReadData(const std::vector<std::uint32_t>& chain, std::uint32_t position, std::uint8_t* out,
                std::uint32_t count) const;
  void WriteData(const std::vector<std::uint32_t>& chain, std::uint32_t position, const std::uint8_t* in,
                 std::uint32_t count);
  // Makes the chain hold clusters_wanted clusters, taking free ones; on a
  // full disk it holds as many as there were. Returns the count it holds.
  std::uint32_t Grow(std::vector<std::uint32_t>& chain, std::uint32_t clusters_wanted);
  // Gives back the clusters of a chain from its keep-th on (0: all).
  void Shrink(std::vector<std::uint32_t>& chain, std::uint32_t keep);

  // A slot for a new entry: a free one, or a new cluster for a full
  // subdirectory; nothing when the root is full or the disk is.
  std::optional<EntrySlot> FreeSlot(DirectoryCluster directory);
  void WriteEntry(const EntrySlot& slot, const DirEntry& entry);
  // Marks the entry deleted, with the long-name parts that lead up to it.
  void DeleteEntry(DirectoryCluster directory, const EntrySlot& slot);
  // Marks the long-name parts before the entry deleted (its short name is
  // about to change, which would leave them naming another file).
  void DropLongName(DirectoryCluster directory, const EntrySlot& slot);

  // Copies the FAT into every FAT of the image.
  void Flush();

 private:
  std::optional<std::vector<std::uint32_t>> DirectorySectors(DirectoryCluster directory) const;
  std::string Scan() const;
  std::span<std::uint8_t> SlotBytes(const EntrySlot& slot);

  DiskImage& image_;
  FatLayout layout_;
  std::vector<std::uint8_t> fat_;
  std::string damage_;
};

}  // namespace pc98
