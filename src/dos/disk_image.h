// Floppy disk images as sector stores: raw sector dumps (HDM, TFD, IMG),
// FDI (a 4,096-byte header of little-endian 32-bit fields, then the raw
// sectors) and D88 (a 2B0h-byte header with 164 track offsets, each sector
// carrying its own 16-byte ID header, found by cylinder, head and record).
// Pure logic on bytes in memory: reading and writing the host file is
// image_drive.cpp's business.
//
// An image keeps the whole file as it was read; a sector is a window into
// those bytes, so writing sectors and then storing bytes() changes the
// sector data and nothing else of the container (D88 IDs, FDI header, a
// second disk in the same D88 file all stay as they were).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc98 {

enum class ImageFormat : std::uint8_t { kRaw, kFdi, kD88 };

// The three floppy disks the machine formats (velkor mkdisk).
enum class DiskType : std::uint8_t { k2hd, k144, k2dd };

struct DiskGeometry {
  int cylinders = 0;
  int heads = 0;
  int sectors = 0;  // per track
  int sector_bytes = 0;

  std::uint32_t SectorCount() const { return static_cast<std::uint32_t>(cylinders * heads * sectors); }
  std::uint64_t Bytes() const { return std::uint64_t{SectorCount()} * static_cast<std::uint64_t>(sector_bytes); }
  bool operator==(const DiskGeometry&) const = default;
};

DiskGeometry GeometryOf(DiskType type);

class DiskImage {
 public:
  ImageFormat format() const { return format_; }
  const DiskGeometry& geometry() const { return geometry_; }
  // The image's own write-protect mark (D88); the host file's permissions
  // are the drive's concern.
  bool write_protected() const { return write_protected_; }
  std::uint32_t sector_count() const { return static_cast<std::uint32_t>(offsets_.size()); }
  int sector_bytes() const { return geometry_.sector_bytes; }

  // Sector lba (cylinder, head, record order, from 0). lba < sector_count().
  std::span<std::uint8_t> Sector(std::uint32_t lba) {
    return {bytes_.data() + offsets_[lba], static_cast<std::size_t>(geometry_.sector_bytes)};
  }
  std::span<const std::uint8_t> Sector(std::uint32_t lba) const {
    return {bytes_.data() + offsets_[lba], static_cast<std::size_t>(geometry_.sector_bytes)};
  }

  // The whole file with the sectors as they now stand.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  friend struct ImageParsers;
  ImageFormat format_ = ImageFormat::kRaw;
  DiskGeometry geometry_;
  bool write_protected_ = false;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::size_t> offsets_;  // where each sector's data starts in bytes_
};

struct ParsedImage {
  std::optional<DiskImage> image;
  std::string error;  // why the bytes are no image, when image is empty
};

// Reads an image, choosing the format by content and by the file name's
// extension (".hdm", ".fdi", ".d88", ...; the extension goes first, and
// content that is plainly another format wins over it). A raw image is
// known by its size, or by a boot sector whose sector size divides it.
ParsedImage ParseDiskImage(std::vector<std::uint8_t> bytes, std::string_view file_name);

// A file of the format holding these sectors (lba order, geometry.Bytes()
// of them).
std::vector<std::uint8_t> EncodeDiskImage(ImageFormat format, const DiskGeometry& geometry,
                                          std::span<const std::uint8_t> sectors);

std::string_view ImageFormatName(ImageFormat format);

}  // namespace pc98
