/*
 * Turns the raw bytes of a FAT disk into numbers and back, with no state beyond constant tables.
 * ReadLayout reads the boot parameters, has Arrange work out where each region starts and then
 * tests the result; when a check fails, a match of geometry and media byte may still supply a
 * standard layout. BlankVolume goes the other way, from FormatParameters through Arrange to a
 * whole disk of bytes. The FAT entry and slot functions check no bounds, so callers must pass
 * spans that are long enough.
 */
#include "fat_format.h"

#include <algorithm>
#include <array>
#include <functional>

namespace pc98 {

namespace {

// Builds the value low byte first, so odd offsets such as 0Bh need no alignment: bytes 34h 12h
// give 1234h. Both at and at + 1 must lie inside the span.
std::uint16_t Get16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return Get16(bytes, at) | static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16;
}
void Put16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
void Put32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, static_cast<std::uint16_t>(value));
  Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

bool IsPowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// With 4084 clusters the last one is number 4085 (FF5h), below the bad mark FF7h and the end marks
// from FF8h. The FAT16 limit leaves the same room below FFF7h.
constexpr std::uint32_t kMaxFat12Clusters = 4084;
constexpr std::uint32_t kMaxFat16Clusters = 65524;
constexpr std::uint32_t kMaxClusterBytes = 32768;

BootParameters ReadParameters(std::span<const std::uint8_t> boot) {
  BootParameters p;
  p.bytes_per_sector = Get16(boot, 0x0B);
  p.sectors_per_cluster = boot[0x0D];
  p.reserved_sectors = Get16(boot, 0x0E);
  p.fat_count = boot[0x10];
  p.root_entries = Get16(boot, 0x11);
  p.total_sectors = Get16(boot, 0x13) != 0 ? Get16(boot, 0x13) : Get32(boot, 0x20);
  p.media = boot[0x15];
  p.sectors_per_fat = Get16(boot, 0x16);
  p.sectors_per_track = Get16(boot, 0x18);
  p.heads = Get16(boot, 0x1A);
  return p;
}

// Runs before the checks, so zero sector and cluster sizes count as 1 in the divisions while
// layout.parameters keeps the values as read. For the 2HD parameters the FAT starts at sector 1,
// the root at 1 + 2 * 2 = 5 and takes 192 * 32 / 1024 = 6 sectors; data starts at 11, which leaves
// 1232 - 11 = 1221 clusters.
FatLayout Arrange(const BootParameters& p) {
  FatLayout layout;
  layout.parameters = p;
  layout.fat_start = p.reserved_sectors;
  layout.root_start = layout.fat_start + std::uint32_t{p.fat_count} * p.sectors_per_fat;
  const std::uint32_t sector = std::max<std::uint32_t>(p.bytes_per_sector, 1);
  layout.root_sectors = (std::uint32_t{p.root_entries} * kDirEntryBytes + sector - 1) / sector;
  layout.data_start = layout.root_start + layout.root_sectors;
  const std::uint32_t per_cluster = std::max<std::uint32_t>(p.sectors_per_cluster, 1);
  // Sectors that do not fill a last cluster are left out. The comparison keeps the unsigned
  // subtraction from wrapping when the regions before the data exceed the disk.
  layout.cluster_count = p.total_sectors > layout.data_start ? (p.total_sectors - layout.data_start) / per_cluster : 0;
  layout.type = layout.cluster_count <= kMaxFat12Clusters ? FatType::kFat12 : FatType::kFat16;
  layout.cluster_bytes = per_cluster * p.bytes_per_sector;
  return layout;
}

// The bytes the FAT needs for all its entries.
std::uint64_t FatBytesNeeded(const FatLayout& layout) {
  // Entries 0 and 1 stand for no cluster but take up room. FAT12 rounds up to a whole byte: 1221
  // clusters make 1223 entries and (3669 + 1) / 2 = 1835 bytes, which also covers the two-byte
  // read of the last entry.
  const std::uint64_t entries = std::uint64_t{layout.cluster_count} + 2;
  return layout.type == FatType::kFat12 ? (entries * 3 + 1) / 2 : entries * 2;
}

struct LayoutCheck {
  const char* what;
  std::function<bool(const FatLayout&, const DiskGeometry&)> holds;
  // A block that gets this far is a parameter block, so its disk is not
  // taken for a standard one when this check fails.
  bool refuses_standard = false;
};

// Each line is one impossible value a boot sector can hold.
const std::array<LayoutCheck, 11>& LayoutChecks() {
  // The order matters: ReadLayout acts on the first check that fails, for its message and for
  // refuses_standard. The 32 KB check is thus reached only when the sector size and the power of
  // two are right, as with 64 sectors of 1024 bytes, 65536 in all.
  static const std::array<LayoutCheck, 11> checks = {{
      {"its sector size is not the disk's",
       [](const FatLayout& l, const DiskGeometry& d) { return l.parameters.bytes_per_sector == d.sector_bytes; }},
      {"sectors per cluster is not a power of two up to 128",
       [](const FatLayout& l, const DiskGeometry&) {
         return IsPowerOfTwo(l.parameters.sectors_per_cluster) && l.parameters.sectors_per_cluster <= 128;
       }},
      // The DOS call that gives free space holds a cluster's bytes in 16 bits.
      {"its clusters are larger than 32 KB",
       [](const FatLayout& l, const DiskGeometry&) { return l.cluster_bytes <= kMaxClusterBytes; }, true},
      {"it reserves no sector for itself",
       [](const FatLayout& l, const DiskGeometry&) { return l.parameters.reserved_sectors >= 1; }},
      {"the count of FATs is not 1 to 4",
       [](const FatLayout& l, const DiskGeometry&) {
         return l.parameters.fat_count >= 1 && l.parameters.fat_count <= 4;
       }},
      {"the FAT has no sectors",
       [](const FatLayout& l, const DiskGeometry&) { return l.parameters.sectors_per_fat >= 1; }},
      {"the root directory has no entries",
       [](const FatLayout& l, const DiskGeometry&) { return l.parameters.root_entries >= 1; }},
      {"the disk has more sectors than the image",
       [](const FatLayout& l, const DiskGeometry& d) { return l.parameters.total_sectors <= d.SectorCount(); }},
      {"no sector is left for data", [](const FatLayout& l, const DiskGeometry&) { return l.cluster_count >= 1; }},
      {"too many clusters for FAT16",
       [](const FatLayout& l, const DiskGeometry&) { return l.cluster_count <= kMaxFat16Clusters; }},
      {"the FAT is too small for the clusters",
       [](const FatLayout& l, const DiskGeometry&) {
         return FatBytesNeeded(l) <= std::uint64_t{l.parameters.sectors_per_fat} * l.parameters.bytes_per_sector;
       }},
  }};
  return checks;
}

// Disks formatted without a parameter block, known by geometry and media.
struct StandardDisk {
  DiskType type;
  std::uint8_t media;
};
constexpr std::array kStandardDisks = {StandardDisk{DiskType::k2hd, 0xFE}, StandardDisk{DiskType::k144, 0xF0},
                                       StandardDisk{DiskType::k2dd, 0xFB}};

std::optional<BootParameters> StandardParameters(std::span<const std::uint8_t> first_fat_sector,
                                                 const DiskGeometry& disk) {
  // A FAT12 table opens with the media byte and two FFh bytes. A sector shorter than three bytes
  // counts as no match.
  if (first_fat_sector.size() < 3 || first_fat_sector[1] != 0xFF || first_fat_sector[2] != 0xFF) return std::nullopt;
  for (const StandardDisk& standard : kStandardDisks) {
    if (GeometryOf(standard.type) == disk && first_fat_sector[0] == standard.media) {
      return FormatParameters(standard.type);
    }
  }
  return std::nullopt;
}

// The 8.3 name field of an entry; a first byte 05h stands for E5h.
FcbName EntryName(std::span<const std::uint8_t> slot) {
  FcbName name;
  std::copy_n(slot.begin(), name.size(), name.begin());
  if (static_cast<std::uint8_t>(name[0]) == 0x05) name[0] = static_cast<char>(kDeletedMark);
  return name;
}

}  // namespace

LayoutResult ReadLayout(std::span<const std::uint8_t> boot, std::span<const std::uint8_t> first_fat_sector,
                        const DiskGeometry& disk) {
  // ReadParameters reads fixed offsets up to 23h without a check of its own.
  if (boot.size() < 512) return {std::nullopt, "the sectors are too small for a boot sector"};
  FatLayout layout = Arrange(ReadParameters(boot));
  const auto& checks = LayoutChecks();
  const auto failed =
      std::find_if(checks.begin(), checks.end(), [&](const LayoutCheck& check) { return !check.holds(layout, disk); });
  if (failed == checks.end()) return {layout, {}};
  const std::string refusal = std::string("the boot sector is unusable: ") + failed->what;
  if (failed->refuses_standard) return {std::nullopt, refusal};
  // A match drops the boot sector's values altogether and arranges the standard ones; without one,
  // the error still names the check that failed.
  if (const auto standard = StandardParameters(first_fat_sector, disk)) return {Arrange(*standard), {}};
  return {std::nullopt, refusal};
}

std::uint32_t GetFatEntry(std::span<const std::uint8_t> fat, FatType type, std::uint32_t cluster) {
  if (type == FatType::kFat16) return Get16(fat, std::size_t{cluster} * 2);
  // Two FAT12 entries share three bytes. With bytes 3 to 5 holding 03h 40h 00h, cluster 2 reads
  // 4003h at byte 3 and keeps the low 12 bits, 003h; cluster 3 reads 0040h at byte 4 and shifts it
  // down to 004h.
  const std::size_t at = std::size_t{cluster} * 3 / 2;
  const std::uint16_t pair = Get16(fat, at);
  return (cluster & 1) != 0 ? pair >> 4 : pair & 0x0FFFu;
}

void SetFatEntry(std::span<std::uint8_t> fat, FatType type, std::uint32_t cluster, std::uint32_t value) {
  if (type == FatType::kFat16) {
    Put16(fat, std::size_t{cluster} * 2, static_cast<std::uint16_t>(value));
    return;
  }
  const std::size_t at = std::size_t{cluster} * 3 / 2;
  const std::uint16_t pair = Get16(fat, at);
  const auto v = static_cast<std::uint16_t>(value & 0x0FFFu);
  // The middle byte of the three also holds half of the neighbouring entry, so four bits of pair
  // are kept: the low ones for an odd cluster, the high ones for an even one.
  Put16(fat, at,
        (cluster & 1) != 0 ? static_cast<std::uint16_t>((pair & 0x000Fu) | v << 4)
                           : static_cast<std::uint16_t>((pair & 0xF000u) | v));
}

std::uint32_t EndOfChain(FatType type) { return type == FatType::kFat12 ? 0xFFF : 0xFFFF; }

bool IsEndOfChain(FatType type, std::uint32_t value) { return value >= (type == FatType::kFat12 ? 0xFF8u : 0xFFF8u); }

SlotState ReadSlotState(std::span<const std::uint8_t> slot) {
  // The first byte is tested before the attributes, which describe nothing current in an ended or
  // deleted slot.
  if (slot[0] == 0x00) return SlotState::kEnd;
  if (slot[0] == kDeletedMark) return SlotState::kFree;
  if ((slot[11] & kAttributeLongName) == kAttributeLongName || (slot[11] & kAttributeVolume) != 0) {
    return SlotState::kHidden;
  }
  return SlotState::kUsed;
}

DirEntry DecodeEntry(std::span<const std::uint8_t> slot) {
  DirEntry entry;
  entry.name = EntryName(slot);
  entry.attributes = slot[11];
  entry.time = Get16(slot, 22);
  entry.date = Get16(slot, 24);
  entry.first_cluster = Get16(slot, 26);
  entry.size_bytes = Get32(slot, 28);
  return entry;
}

void EncodeEntry(const DirEntry& entry, std::span<std::uint8_t> slot) {
  std::copy(entry.name.begin(), entry.name.end(), slot.begin());
  // The reverse of EntryName. Left as E5h, the first byte would make ReadSlotState report the new
  // entry as free.
  if (slot[0] == kDeletedMark) slot[0] = 0x05;
  slot[11] = entry.attributes;
  std::fill(slot.begin() + 12, slot.begin() + 22, std::uint8_t{0});
  Put16(slot, 22, entry.time);
  Put16(slot, 24, entry.date);
  Put16(slot, 26, entry.first_cluster);
  Put32(slot, 28, entry.size_bytes);
}

BootParameters FormatParameters(DiskType type) {
  // The values follow the field order of BootParameters. The three sets give 2847, 634 and 1221
  // clusters, so Arrange makes each of them FAT12.
  switch (type) {
    case DiskType::k144:
      return {512, 1, 1, 2, 224, 2880, 0xF0, 9, 18, 2};
    case DiskType::k2dd:
      return {512, 2, 1, 2, 112, 1280, 0xFB, 2, 8, 2};
    case DiskType::k2hd:
      break;
  }
  return {1024, 1, 1, 2, 192, 1232, 0xFE, 2, 8, 2};
}

std::vector<std::uint8_t> BlankVolume(DiskType type) {
  const BootParameters p = FormatParameters(type);
  const FatLayout layout = Arrange(p);
  // The zero fill does much of the formatting: a zero FAT entry is a free cluster, and a zero
  // first byte ends the root directory.
  std::vector<std::uint8_t> sectors(std::size_t{p.total_sectors} * p.bytes_per_sector, 0);
  const std::span<std::uint8_t> boot(sectors.data(), p.bytes_per_sector);
  // A jump over the parameter block to a halt: the disk holds no system.
  static constexpr std::uint8_t kStart[] = {0xEB, 0x3C, 0x90, 'V', 'E', 'L', 'K', 'O', 'R', ' ', ' '};
  std::copy(std::begin(kStart), std::end(kStart), boot.begin());
  Put16(boot, 0x0B, p.bytes_per_sector);
  boot[0x0D] = p.sectors_per_cluster;
  Put16(boot, 0x0E, p.reserved_sectors);
  boot[0x10] = p.fat_count;
  Put16(boot, 0x11, p.root_entries);
  Put16(boot, 0x13, static_cast<std::uint16_t>(p.total_sectors));
  boot[0x15] = p.media;
  Put16(boot, 0x16, p.sectors_per_fat);
  Put16(boot, 0x18, p.sectors_per_track);
  Put16(boot, 0x1A, p.heads);
  boot[0x26] = 0x29;  // extended parameters: serial 0, no label, the type name
  static constexpr char kLabelAndType[] = "NO NAME    FAT12   ";
  // Copies 11 characters of label and 8 of type without the terminating zero; they fill 2Bh to
  // 3Dh, right up to the code at 3Eh.
  std::copy(kLabelAndType, kLabelAndType + 19, boot.begin() + 0x2B);
  boot[0x3E] = 0xF4;  // HLT
  boot[0x3F] = 0xEB;  // JMP to the HLT
  boot[0x40] = 0xFD;
  boot[510] = 0x55;
  boot[511] = 0xAA;
  for (std::uint32_t f = 0; f < p.fat_count; ++f) {
    const std::span<std::uint8_t> fat(sectors.data() + (layout.fat_start + f * p.sectors_per_fat) * p.bytes_per_sector,
                                      std::size_t{p.sectors_per_fat} * p.bytes_per_sector);
    // For media FEh, entry 0 becomes FFEh and entry 1 FFFh. On disk they are the bytes FEh FFh
    // FFh, the pattern StandardParameters looks for.
    SetFatEntry(fat, layout.type, 0, 0xF00u | p.media);
    SetFatEntry(fat, layout.type, 1, EndOfChain(layout.type));
  }
  return sectors;
}

}  // namespace pc98
