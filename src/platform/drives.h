// Drives A: to D: of the machine, each mapped to a host folder. A: and B: are
// floppy drives (without a folder: no disk in the drive); C: and D: are hard
// disks (without a folder: the drive does not exist).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pc98 {

inline constexpr int kDriveCount = 4;

struct DriveMapping {
  std::string folder;                   // empty: no disk / no drive
  std::optional<std::uint64_t> capacity_bytes;  // a small disk, for tests
};

class Drives {
 public:
  void Map(int drive, DriveMapping mapping) { mappings_[drive] = std::move(mapping); }
  const DriveMapping& mapping(int drive) const { return mappings_[drive]; }
  bool IsFloppy(int drive) const { return drive < 2; }
  bool Exists(int drive) const { return drive >= 0 && drive < kDriveCount && (IsFloppy(drive) || !mappings_[drive].folder.empty()); }
  bool HasDisk(int drive) const { return Exists(drive) && !mappings_[drive].folder.empty(); }

 private:
  std::array<DriveMapping, kDriveCount> mappings_{};
};

}  // namespace pc98
