/*
 * Reads and changes the files of one FAT volume through a copy of its FAT held in memory. The
 * constructor loads the first FAT into fat_ and then scans the directory tree for damage. Chain
 * turns a first cluster into a list of clusters, on which subdirectory listing and data access are
 * built. Entries and file data go straight into the image's sectors, while changes to chains stay
 * in fat_ until Flush, so a caller that grows or shrinks a chain must flush afterwards. The
 * writing methods do not look at damage_; that is left to the caller.
 */
#include "fat_volume.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace pc98 {

namespace {

bool IsDotEntry(const FcbName& name) { return name[0] == '.'; }

std::string ShownName(const FcbName& name) {
  std::string text = DosNameFromFcb(name);
  for (char& c : text) {
    // Without the cast, bytes from 80h up would be negative where char is signed, and the bytes of
    // Japanese names would turn into question marks.
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return text;
}

}  // namespace

// The image is held by reference and must outlive the volume. Its sector size must equal the
// layout's, since whole sectors are copied into fat_ at multiples of bytes_per_sector.
FatVolume::FatVolume(DiskImage& image, const FatLayout& layout) : image_(image), layout_(layout) {
  const std::uint32_t bytes_per_sector = layout_.parameters.bytes_per_sector;
  fat_.resize(std::size_t{layout_.parameters.sectors_per_fat} * bytes_per_sector);
  for (std::uint32_t s = 0; s < layout_.parameters.sectors_per_fat; ++s) {
    const auto sector = image_.Sector(layout_.fat_start + s);
    std::copy(sector.begin(), sector.end(), fat_.begin() + static_cast<std::ptrdiff_t>(s) * bytes_per_sector);
  }
  // Comes last because the scan reads fat_ through Chain.
  damage_ = Scan();
}

std::uint32_t FatVolume::FreeClusters() const {
  std::uint32_t free = 0;
  for (std::uint32_t c = 2; c <= layout_.last_cluster(); ++c) {
    if (GetFatEntry(fat_, layout_.type, c) == 0) ++free;
  }
  return free;
}

std::optional<std::vector<std::uint32_t>> FatVolume::Chain(std::uint32_t first) const {
  std::vector<std::uint32_t> chain;
  if (first == 0) return chain;
  std::uint32_t cluster = first;
  while (true) {
    // Free entries (0) and bad marks fall outside 2 to last_cluster and break the chain here. The
    // length test ends loops: a chain that already holds cluster_count clusters and still goes on
    // must repeat one.
    if (cluster < 2 || cluster > layout_.last_cluster() || chain.size() >= layout_.cluster_count) return std::nullopt;
    chain.push_back(cluster);
    const std::uint32_t next = GetFatEntry(fat_, layout_.type, cluster);
    if (IsEndOfChain(layout_.type, next)) return chain;
    cluster = next;
  }
}

std::optional<std::vector<std::uint32_t>> FatVolume::DirectorySectors(DirectoryCluster directory) const {
  std::vector<std::uint32_t> sectors;
  if (directory == kRootDirectory) {
    for (std::uint32_t s = 0; s < layout_.root_sectors; ++s) sectors.push_back(layout_.root_start + s);
    return sectors;
  }
  const auto chain = Chain(directory);
  if (!chain || chain->empty()) return std::nullopt;
  for (const std::uint32_t cluster : *chain) {
    for (std::uint32_t s = 0; s < layout_.parameters.sectors_per_cluster; ++s) {
      sectors.push_back(layout_.ClusterSector(cluster) + s);
    }
  }
  return sectors;
}

std::optional<std::vector<FoundEntry>> FatVolume::List(DirectoryCluster directory) const {
  const auto sectors = DirectorySectors(directory);
  if (!sectors) return std::nullopt;
  std::vector<FoundEntry> entries;
  const std::uint32_t per_sector = layout_.parameters.bytes_per_sector / kDirEntryBytes;
  // The root may end inside its last sector: 100 entries in 1024-byte sectors take 4 sectors with
  // 128 slots, and the last 28 are not entries. A subdirectory is bounded by its sectors alone.
  std::uint32_t slots = directory == kRootDirectory ? layout_.parameters.root_entries : ~0u;
  for (const std::uint32_t sector : *sectors) {
    const auto bytes = image_.Sector(sector);
    for (std::uint32_t i = 0; i < per_sector && slots > 0; ++i, --slots) {
      const auto slot = bytes.subspan(std::size_t{i} * kDirEntryBytes, kDirEntryBytes);
      const SlotState state = ReadSlotState(slot);
      if (state == SlotState::kEnd) return entries;
      if (state != SlotState::kUsed) continue;
      DirEntry entry = DecodeEntry(slot);
      // A "." entry points back to its own directory, so listing it would make the damage scan
      // report shared clusters.
      if (IsDotEntry(entry.name)) continue;
      entries.push_back({{sector, i * kDirEntryBytes}, entry});
    }
  }
  return entries;
}

std::optional<DirectoryCluster> FatVolume::FindDirectory(const std::vector<std::string>& components) const {
  DirectoryCluster directory = kRootDirectory;
  for (const std::string& component : components) {
    const auto name = ParseFcbName(component, Wildcards::kRejected);
    const auto entries = List(directory);
    if (!name || !entries) return std::nullopt;
    const auto found = std::find_if(entries->begin(), entries->end(), [&](const FoundEntry& e) {
      return e.entry.name == *name && (e.entry.attributes & 0x10) != 0;
    });
    // A first cluster of 0 must not get through, as the next List would take it for the root. With
    // no components at all the loop is skipped and the root is the answer.
    if (found == entries->end() || found->entry.first_cluster < 2) return std::nullopt;
    directory = found->entry.first_cluster;
  }
  return directory;
}

// Calls piece(bytes of a sector, offset in the whole run, length) for each
// sector piece of count bytes from position along the chain.
template <typename Sectors, typename Piece>
void WalkData(const FatLayout& layout, Sectors& sectors, const std::vector<std::uint32_t>& chain,
              std::uint32_t position, std::uint32_t count, Piece piece) {
  const std::uint32_t sector_bytes = layout.parameters.bytes_per_sector;
  for (std::uint32_t done = 0; done < count;) {
    // With 512-byte sectors and 1024-byte clusters, 1000 bytes from position 1500 start in
    // chain[1] at byte 476 of its first sector. The pieces are 36 bytes, then 512 from that
    // cluster's second sector, then 452 from chain[2]. The index is not checked, so the chain must
    // reach position + count.
    const std::uint32_t cluster = chain[position / layout.cluster_bytes];
    const std::uint32_t in_cluster = position % layout.cluster_bytes;
    const auto sector = sectors.Sector(layout.ClusterSector(cluster) + in_cluster / sector_bytes);
    const std::uint32_t at = in_cluster % sector_bytes;
    const std::uint32_t n = std::min(count - done, sector_bytes - at);
    piece(sector.data() + at, done, n);
    position += n;
    done += n;
  }
}

void FatVolume::ReadData(const std::vector<std::uint32_t>& chain, std::uint32_t position, std::uint8_t* out,
                         std::uint32_t count) const {
  // A const method does not make the target of a reference member const; this binding does, and so
  // the sectors are read-only here.
  const DiskImage& image = image_;
  WalkData(
      layout_, image, chain, position, count,
      [&](const std::uint8_t* sector, std::uint32_t done, std::uint32_t n) { std::memcpy(out + done, sector, n); });
}

void FatVolume::WriteData(const std::vector<std::uint32_t>& chain, std::uint32_t position, const std::uint8_t* in,
                          std::uint32_t count) {
  WalkData(layout_, image_, chain, position, count,
           [&](std::uint8_t* sector, std::uint32_t done, std::uint32_t n) { std::memcpy(sector, in + done, n); });
}

std::uint32_t FatVolume::Grow(std::vector<std::uint32_t>& chain, std::uint32_t clusters_wanted) {
  std::uint32_t candidate = 2;
  while (chain.size() < clusters_wanted) {
    while (candidate <= layout_.last_cluster() && GetFatEntry(fat_, layout_.type, candidate) != 0) ++candidate;
    if (candidate > layout_.last_cluster()) break;
    // The end mark goes in first, so the cluster no longer counts as free and the chain is ended
    // at each step. The candidate only moves up, since everything below it is in use. For a chain
    // that was empty, the caller must store chain[0] in the directory entry.
    SetFatEntry(fat_, layout_.type, candidate, EndOfChain(layout_.type));
    if (!chain.empty()) SetFatEntry(fat_, layout_.type, chain.back(), candidate);
    chain.push_back(candidate);
  }
  return static_cast<std::uint32_t>(chain.size());
}

void FatVolume::Shrink(std::vector<std::uint32_t>& chain, std::uint32_t keep) {
  // Frees entries while the chain still lists them. Keeping 1 of 5, 6, 9 zeroes entries 6 and 9
  // and writes the end mark to 5; keeping 0 leaves no cluster to mark.
  for (std::size_t i = keep; i < chain.size(); ++i) SetFatEntry(fat_, layout_.type, chain[i], 0);
  chain.resize(std::min<std::size_t>(keep, chain.size()));
  if (!chain.empty()) SetFatEntry(fat_, layout_.type, chain.back(), EndOfChain(layout_.type));
}

std::optional<EntrySlot> FatVolume::FreeSlot(DirectoryCluster directory) {
  const auto sectors = DirectorySectors(directory);
  if (!sectors) return std::nullopt;
  const std::uint32_t per_sector = layout_.parameters.bytes_per_sector / kDirEntryBytes;
  std::uint32_t slots = directory == kRootDirectory ? layout_.parameters.root_entries : ~0u;
  std::optional<EntrySlot> end;  // the end mark taken: the slot after it becomes the end
  for (const std::uint32_t sector : *sectors) {
    const auto bytes = image_.Sector(sector);
    for (std::uint32_t i = 0; i < per_sector && slots > 0; ++i, --slots) {
      const auto slot = bytes.subspan(std::size_t{i} * kDirEntryBytes, kDirEntryBytes);
      // Slots beyond the old end mark may hold stale bytes, so the next slot becomes the new end
      // before the old one is handed out. If the old one was the last slot, the loops run out and
      // it is returned below.
      if (end) {
        slot[0] = 0x00;
        return end;
      }
      const SlotState state = ReadSlotState(slot);
      if (state == SlotState::kFree) return EntrySlot{sector, i * kDirEntryBytes};
      if (state == SlotState::kEnd) end = EntrySlot{sector, i * kDirEntryBytes};
    }
  }
  if (end) return end;
  if (directory == kRootDirectory) return std::nullopt;
  // DirectorySectors has already followed this chain, so it is sound and has at least one cluster.
  auto chain = Chain(directory);
  const auto before = static_cast<std::uint32_t>(chain->size());
  if (Grow(*chain, before + 1) == before) return std::nullopt;
  const std::uint32_t first = layout_.ClusterSector(chain->back());
  for (std::uint32_t s = 0; s < layout_.parameters.sectors_per_cluster; ++s) {
    // Grow does not clear what it takes. Zeroing makes each slot of the new cluster an end mark,
    // so old data is not read as entries.
    const auto bytes = image_.Sector(first + s);
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  }
  return EntrySlot{first, 0};
}

std::span<std::uint8_t> FatVolume::SlotBytes(const EntrySlot& slot) {
  return image_.Sector(slot.sector).subspan(slot.offset, kDirEntryBytes);
}

void FatVolume::WriteEntry(const EntrySlot& slot, const DirEntry& entry) { EncodeEntry(entry, SlotBytes(slot)); }

void FatVolume::DeleteEntry(DirectoryCluster directory, const EntrySlot& slot) {
  // Must come before the mark: the checksum is taken over the short name on disk, and E5h in its
  // first byte would change it so that no part matched.
  DropLongName(directory, slot);
  SlotBytes(slot)[0] = kDeletedMark;
}

namespace {

constexpr int kLongNameOrdinalLimit = 20;  // parts of 13 characters: 255 at most
constexpr std::size_t kLongNameChecksum = 13;

// The checksum a long-name part holds of the short name it belongs to.
std::uint8_t ShortNameChecksum(std::span<const std::uint8_t> slot) {
  std::uint8_t sum = 0;
  // Rotates the sum right by one bit and adds the next byte, modulo 256: 41h becomes A0h, and
  // adding 42h gives E2h.
  for (int i = 0; i < 11; ++i) sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + slot[i]);
  return sum;
}

}  // namespace

// The parts lie in the slots right before the entry, the last part first;
// each holds the checksum of the short name.
void FatVolume::DropLongName(DirectoryCluster directory, const EntrySlot& slot) {
  const auto sectors = DirectorySectors(directory);
  if (!sectors) return;
  const std::uint32_t per_sector = layout_.parameters.bytes_per_sector / kDirEntryBytes;
  std::vector<EntrySlot> slots;
  for (const std::uint32_t sector : *sectors) {
    // Lists the slots in directory order because the one before an entry may lie in another
    // cluster, far away on the disk.
    for (std::uint32_t i = 0; i < per_sector; ++i) slots.push_back({sector, i * kDirEntryBytes});
  }
  const auto at = std::find(slots.begin(), slots.end(), slot);
  if (at == slots.end()) return;
  const std::uint8_t checksum = ShortNameChecksum(SlotBytes(slot));
  auto before = at;
  for (int part = 0; part < kLongNameOrdinalLimit && before != slots.begin(); ++part) {
    --before;
    const auto bytes = SlotBytes(*before);
    // Stops at the first slot that is not a part of this name; a different checksum means the part
    // belongs to another short name and must stay.
    if (bytes[0] == kDeletedMark || bytes[0] == 0x00 || bytes[11] != kAttributeLongName ||
        bytes[kLongNameChecksum] != checksum) {
      return;
    }
    bytes[0] = kDeletedMark;
  }
}

void FatVolume::Flush() {
  const std::uint32_t bytes_per_sector = layout_.parameters.bytes_per_sector;
  for (std::uint32_t f = 0; f < layout_.parameters.fat_count; ++f) {
    for (std::uint32_t s = 0; s < layout_.parameters.sectors_per_fat; ++s) {
      // The constructor read only the first FAT; writing all of them makes the copies agree.
      const auto sector = image_.Sector(layout_.fat_start + f * layout_.parameters.sectors_per_fat + s);
      std::copy_n(fat_.begin() + static_cast<std::ptrdiff_t>(s) * bytes_per_sector, bytes_per_sector, sector.begin());
    }
  }
}

namespace {

// The walk of FatVolume::Scan: every directory from the root, marking each
// cluster that a chain takes; the first fault found is the damage.
class DamageScan {
 public:
  explicit DamageScan(const FatVolume& volume)
      : volume_(volume), taken_(std::size_t{volume.layout().last_cluster()} + 1, false) {}

  std::string Run() {
    pending_ = {{kRootDirectory, "\\"}};
    while (!pending_.empty()) {
      // Copies the pair, since pop_front destroys the element.
      const auto [directory, path] = pending_.front();
      pending_.pop_front();
      if (std::string damage = Directory(directory, path); !damage.empty()) return damage;
    }
    return {};
  }

 private:
  // Marks the chain's clusters; false when one was taken already.
  bool Take(const std::vector<std::uint32_t>& chain) {
    for (const std::uint32_t c : chain) {
      // Also ends the walk when a directory leads back to one of its ancestors: that cluster is
      // already taken. Each subdirectory visited takes at least one new cluster, so the queue runs
      // dry.
      if (taken_[c]) return false;
      taken_[c] = true;
    }
    return true;
  }

  // The directory's own chain and its entries; its subdirectories are
  // visited later.
  std::string Directory(DirectoryCluster directory, const std::string& path) {
    if (directory != kRootDirectory) {
      const auto chain = volume_.Chain(directory);
      if (!chain) return "the chain of directory " + path + " loops or leaves the disk";
      if (!Take(*chain)) return "directory " + path + " shares clusters with another chain";
    }
    const auto entries = volume_.List(directory);
    if (!entries) return "directory " + path + " cannot be read";
    for (const FoundEntry& found : *entries) {
      const DirEntry& entry = found.entry;
      const std::string name = path + ShownName(entry.name);
      // Zero passes, as an empty file has no cluster; for a directory it is refused below, because
      // 0 would send the walk back to the root.
      if (entry.first_cluster == 1 || entry.first_cluster > volume_.layout().last_cluster()) {
        return name + " points outside the data area";
      }
      if ((entry.attributes & 0x10) != 0) {
        if (entry.first_cluster == 0) return "directory " + name + " has no cluster";
        pending_.emplace_back(entry.first_cluster, name + "\\");
        continue;
      }
      if (std::string damage = File(entry, name); !damage.empty()) return damage;
    }
    return {};
  }

  // A file's chain: sound, as long as its size, and no other's.
  std::string File(const DirEntry& entry, const std::string& name) {
    const auto chain = volume_.Chain(entry.first_cluster);
    if (!chain) return "the chain of " + name + " loops or leaves the disk";
    const std::uint32_t cluster_bytes = volume_.layout().cluster_bytes;
    // Rounds up in 64 bits, as a size near 4 GB plus cluster_bytes - 1 would overflow 32. With
    // 1024-byte clusters, 1500 bytes need 2 and 0 bytes need none, so an empty file that owns a
    // cluster counts as damage.
    const std::uint64_t needed = (std::uint64_t{entry.size_bytes} + cluster_bytes - 1) / cluster_bytes;
    if (chain->size() != needed) return "the size of " + name + " does not match its chain";
    if (!Take(*chain)) return name + " shares clusters with another chain";
    return {};
  }

  const FatVolume& volume_;
  std::vector<bool> taken_;
  std::deque<std::pair<DirectoryCluster, std::string>> pending_;  // directories to visit, with their paths
};

}  // namespace

std::string FatVolume::Scan() const { return DamageScan(*this).Run(); }

}  // namespace pc98
