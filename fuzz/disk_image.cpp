// Disk images of any bytes. The first byte chooses what the rest is:
//   even: a whole image file (headers of raw, FDI and D88 images), under a
//         name whose extension the byte also picks;
//   odd:  parts laid over a small blank disk of 2HD layout (the first 128
//         sectors of one, so that a run stays short): the boot sector's
//         first 64 bytes, the first half of the FAT (in both FATs), of the
//         root directory, then clusters 2 and 3.
// Nothing crashes or hangs; an image that is taken has its sectors inside
// the file, and with every sector written it reads again as the same disk
// with each sector as written (no sector's bytes lie over another's or over
// a header); a file system found sound reads every file it lists, and stays
// sound after a new file is written into it, which then reads back.
#include "dos/disk_image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dos/fat_format.h"
#include "dos/fat_volume.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr std::size_t kBootParameterBytes = 0x24;

constexpr const char* kNames[] = {"disk.hdm", "disk.fdi", "disk.d88", "disk"};

std::vector<std::uint8_t> OverBlankDisk(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> blank = [] {
    std::vector<std::uint8_t> sectors = pc98::BlankVolume(pc98::DiskType::k2hd);
    sectors.resize(128 * 1024);
    sectors[0x13] = 128;  // total sectors
    sectors[0x14] = 0;
    return sectors;
  }();
  std::vector<std::uint8_t> image = blank;
  struct Part {
    std::size_t at;
    std::size_t bytes;
  };
  // Boot sector parameters, FAT 1 and 2, the root, clusters 2 and up.
  const Part parts[] = {{0, 64}, {1024, 512}, {5 * 1024, 512}, {11 * 1024, 2048}};
  for (const Part& part : parts) {
    const std::size_t n = std::min(part.bytes, size);
    std::memcpy(image.data() + part.at, data, n);
    if (part.at == 1024) std::memcpy(image.data() + 3 * 1024, data, n);
    data += n;
    size -= n;
  }
  return image;
}

// Reads every file of a directory and its subdirectories (bounded).
void ReadTree(const pc98::FatVolume& volume, pc98::DirectoryCluster directory, int depth) {
  const auto entries = volume.List(directory);
  if (!entries || depth > 8) return;
  std::vector<std::uint8_t> buffer;
  for (const pc98::FoundEntry& found : *entries) {
    const auto chain = volume.Chain(found.entry.first_cluster);
    if ((found.entry.attributes & 0x10) != 0) {
      if (found.entry.first_cluster >= 2) ReadTree(volume, found.entry.first_cluster, depth + 1);
      continue;
    }
    if (volume.damage().empty()) Check(chain.has_value());
    if (!chain || std::uint64_t{chain->size()} * volume.layout().cluster_bytes < found.entry.size_bytes) continue;
    buffer.resize(found.entry.size_bytes);
    volume.ReadData(*chain, 0, buffer.data(), found.entry.size_bytes);
  }
}

// Writes a file as the drive does and checks the volume stays sound.
void WriteAndCheck(pc98::DiskImage& image, const pc98::FatLayout& layout, std::uint32_t bytes) {
  std::uint32_t free_before = 0;
  std::vector<std::uint32_t> chain;
  std::string data(bytes, '\0');
  for (std::uint32_t i = 0; i < bytes; ++i) data[i] = static_cast<char>(i * 31 + 7);
  {
    pc98::FatVolume volume(image, layout);
    free_before = volume.FreeClusters();
    const auto slot = volume.FreeSlot(pc98::kRootDirectory);
    if (!slot) return;
    const std::uint32_t wanted = (bytes + layout.cluster_bytes - 1) / layout.cluster_bytes;
    const std::uint32_t held = volume.Grow(chain, wanted);
    const std::uint32_t written = std::min<std::uint64_t>(bytes, std::uint64_t{held} * layout.cluster_bytes);
    data.resize(written);
    volume.WriteData(chain, 0, reinterpret_cast<const std::uint8_t*>(data.data()), written);
    pc98::DirEntry entry;
    entry.name = {'F', 'U', 'Z', 'Z', ' ', ' ', ' ', ' ', 'D', 'A', 'T'};
    entry.attributes = 0x20;
    entry.first_cluster = chain.empty() ? 0 : static_cast<std::uint16_t>(chain.front());
    entry.size_bytes = written;
    volume.WriteEntry(*slot, entry);
    volume.Flush();
  }
  const pc98::FatVolume again(image, layout);
  Check(again.damage().empty());
  Check(again.FreeClusters() + chain.size() == free_before);
  const auto back = again.Chain(chain.empty() ? 0 : chain.front());
  Check(back && *back == chain);
  std::string read(data.size(), '\0');
  again.ReadData(chain, 0, reinterpret_cast<std::uint8_t*>(read.data()), static_cast<std::uint32_t>(read.size()));
  Check(read == data);
}

// A copy of the image with every sector written, read again. The boot
// sector's parameters stay: a raw image of no standard size is known by them.
void ExpectSectorsStayApart(const pc98::DiskImage& image, const char* name) {
  pc98::DiskImage written = image;
  const auto first = image.Sector(0);
  const auto byte = [&](std::uint32_t lba, std::size_t i) {
    return lba == 0 && i < kBootParameterBytes ? first[i] : static_cast<std::uint8_t>(lba * 29 + i + 1);
  };
  for (std::uint32_t lba = 0; lba < written.sector_count(); ++lba) {
    const auto sector = written.Sector(lba);
    for (std::size_t i = 0; i < sector.size(); ++i) sector[i] = byte(lba, i);
  }
  const pc98::ParsedImage again = pc98::ParseDiskImage(written.bytes(), name);
  Check(again.image && again.image->format() == image.format() && again.image->geometry() == image.geometry());
  for (std::uint32_t lba = 0; lba < again.image->sector_count(); ++lba) {
    const auto sector = again.image->Sector(lba);
    for (std::size_t i = 0; i < sector.size(); ++i) Check(sector[i] == byte(lba, i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  std::vector<std::uint8_t> bytes =
      (mode & 1) != 0 ? OverBlankDisk(data + 1, size - 1) : std::vector<std::uint8_t>(data + 1, data + size);
  const std::size_t file_bytes = bytes.size();
  pc98::ParsedImage parsed = pc98::ParseDiskImage(std::move(bytes), kNames[(mode >> 1) & 3]);
  if (!parsed.image) {
    Check(!parsed.error.empty() && parsed.error.find('\n') == std::string::npos);
    return 0;
  }
  pc98::DiskImage& image = *parsed.image;
  Check(image.bytes().size() == file_bytes);
  Check(image.sector_count() >= 1 && image.geometry().Bytes() <= file_bytes);
  for (std::uint32_t lba = 0; lba < image.sector_count(); ++lba) {
    Check(image.Sector(lba).data() + image.sector_bytes() <= image.bytes().data() + image.bytes().size());
  }
  ExpectSectorsStayApart(image, kNames[(mode >> 1) & 3]);
  const std::uint32_t second = std::min<std::uint32_t>(1, image.sector_count() - 1);
  const pc98::LayoutResult layout = pc98::ReadLayout(image.Sector(0), image.Sector(second), image.geometry());
  if (!layout.layout) return 0;
  Check(layout.layout->parameters.total_sectors <= image.sector_count());
  bool sound = false;
  {
    const pc98::FatVolume volume(image, *layout.layout);
    ReadTree(volume, pc98::kRootDirectory, 0);
    sound = volume.damage().empty();
  }
  if (sound) WriteAndCheck(image, *layout.layout, (mode >> 3) * 613u);
  return 0;
}
