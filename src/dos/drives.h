// Drives A: to D: of the machine, each mapped to a host folder. A: and B: are
// floppy drives (without a folder, or when the folder has gone: no disk in
// the drive); C: and D: are hard disks (without a folder: the drive does not
// exist). A drive may be given a capacity, which makes it a small disk whose
// free space is the capacity less the clusters its files take.
//
// Every DOS path is resolved inside its drive's folder and can never leave
// it: ".." at the root stays at the root, and a host link whose target lies
// outside the folder (or does not exist) is not seen at all, nor is an entry
// that is neither a regular file nor a folder. Which DOS name each host entry
// goes by (its own 8.3 name or an alias) is the rule of dos_aliases.h.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dos_aliases.h"
#include "dos_names.h"

namespace pc98 {

inline constexpr int kDriveCount = 4;

class ImageDrive;

struct DriveMapping {
  std::string folder;                           // empty: no disk / no drive
  std::optional<std::uint64_t> capacity_bytes;  // a small disk, for tests
  std::shared_ptr<ImageDrive> image{};          // a disk image instead of a folder (image_drive.h)
};

// One entry of a host folder as DOS sees it.
struct DirectoryEntry {
  FcbName name{};
  std::filesystem::path location;  // the host entry itself (a link stays a link)
  std::filesystem::path target;    // what it names, links resolved
  bool is_directory = false;
  std::uint64_t size_bytes = 0;
  std::int64_t modified_seconds = 0;  // host time of the last write (Unix seconds)
};

// The four 16-bit results of DOS function 36h; sectors_per_cluster FFFFh
// means the drive is invalid.
struct DiskSpace {
  std::uint16_t sectors_per_cluster = 0xFFFF;
  std::uint16_t free_clusters = 0;
  std::uint16_t bytes_per_sector = 0;
  std::uint16_t total_clusters = 0;
};

class Drives {
 public:
  static constexpr std::uint16_t kBytesPerSector = 1024;

  void Map(int drive, DriveMapping mapping);
  const DriveMapping& mapping(int drive) const { return mappings_[drive]; }
  bool IsFloppy(int drive) const { return drive < 2; }
  bool Exists(int drive) const {
    return drive >= 0 && drive < kDriveCount &&
           (IsFloppy(drive) || !mappings_[drive].folder.empty() || mappings_[drive].image);
  }
  // A folder is mapped and is there on the host, or an image is in the drive.
  bool HasDisk(int drive) const;
  // The image in the drive, or null for a folder drive.
  ImageDrive* image(int drive) const { return mappings_[drive].image.get(); }
  // Stores what the image drives hold in memory only (image_drive.h).
  void StorePendingImages();

  // The current directory of a drive: DOS names below its root.
  const std::vector<std::string>& current_directory(int drive) const { return current_[drive]; }
  void SetCurrentDirectory(int drive, std::vector<std::string> components) { current_[drive] = std::move(components); }

  // The host folder of a DOS directory (normalised components below the
  // root); nothing when a component is missing, not a folder or not seen.
  std::optional<std::filesystem::path> HostDirectory(int drive, const std::vector<std::string>& components) const;
  // The entries DOS sees in a host folder of the drive, in DOS name order;
  // only those matching the template when one is given.
  std::vector<DirectoryEntry> List(int drive, const std::filesystem::path& directory,
                                   const FcbName* pattern = nullptr) const;
  // The entry of that exact DOS name, if DOS sees one.
  std::optional<DirectoryEntry> Find(int drive, const std::filesystem::path& directory, const FcbName& name) const;

  DiskSpace Space(int drive) const;
  // The size a file now size_bytes long may grow to before the disk is full;
  // no limit (the host's own) on a drive without a capacity.
  std::uint64_t GrowthLimit(int drive, std::uint64_t size_bytes) const;

 private:
  std::optional<std::filesystem::path> Root(int drive) const;
  std::uint64_t ClusterBytes(int drive) const;
  std::uint64_t UsedClusters(int drive) const;

  std::array<DriveMapping, kDriveCount> mappings_{};
  std::array<std::vector<std::string>, kDriveCount> current_{};
};

}  // namespace pc98
