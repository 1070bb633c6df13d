/*
 * Answers questions about a drive's folders, files and space from the host file system, reading it
 * afresh on each call. Root gives the canonical folder that lookups start from. List filters the
 * host entries through Examine, and Find and HostDirectory build on List, so they agree on which
 * names exist. Space and GrowthLimit share the cluster arithmetic and UsedClusters. Host
 * file-system errors arrive as error codes and mostly turn into empty or shortened results.
 */
#include "drives.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "image_drive.h"

namespace pc98 {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMaxClusters = 0xFFFF;
constexpr std::uint16_t kMaxSectorsPerCluster = 32;  // 32 KB clusters: the product stays 16-bit

// The smallest cluster (in sectors) that counts the bytes in 16-bit clusters.
std::uint16_t SectorsPerCluster(std::uint64_t bytes) {
  // With 1024-byte sectors, 100,000,000 bytes are 97,656 clusters of one sector, too many, but
  // 48,828 of two, so the result is 2. At the largest size the count may still not fit; Clusters
  // caps it.
  std::uint16_t sectors = 1;
  while (sectors < kMaxSectorsPerCluster && bytes / (std::uint64_t{Drives::kBytesPerSector} * sectors) > kMaxClusters) {
    sectors = static_cast<std::uint16_t>(sectors * 2);
  }
  return sectors;
}

// Rounds down, as a partial cluster cannot be used; the cap keeps the cast from wrapping.
std::uint16_t Clusters(std::uint64_t bytes, std::uint64_t cluster_bytes) {
  return static_cast<std::uint16_t>(std::min(bytes / cluster_bytes, kMaxClusters));
}

// Rounds up: in 1024-byte clusters, 1025 bytes take two and an empty file none.
std::uint64_t ClustersFor(std::uint64_t bytes, std::uint64_t cluster_bytes) {
  return (bytes + cluster_bytes - 1) / cluster_bytes;
}

// Whether path lies in root or below it (both canonical).
bool Inside(const fs::path& root, const fs::path& path) {
  // Compares whole components, so /data/ab is not inside /data/a, as a plain string prefix would
  // suggest.
  auto r = root.begin();
  auto p = path.begin();
  for (; r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (p == path.end() || *r != *p) return false;
  }
  return true;
}

// What DOS sees of one host entry: nothing for a link that leaves the
// drive or dangles, for a bad name, or for an entry that is neither a
// regular file nor a folder.
std::optional<DirectoryEntry> Examine(const fs::path& root, const fs::directory_entry& host) {
  const auto name = FcbFromHostName(host.path().filename().string());
  if (!name) return std::nullopt;
  std::error_code ec;
  DirectoryEntry entry;
  entry.name = *name;
  entry.location = host.path();
  entry.target = host.path();
  // location keeps the link's own path, while target becomes the resolved one that the checks and
  // later reads here use.
  if (host.is_symlink(ec)) {
    entry.target = fs::canonical(host.path(), ec);
    if (ec || !Inside(root, entry.target)) return std::nullopt;
  }
  const fs::file_status status = fs::status(entry.target, ec);
  if (ec) return std::nullopt;
  if (fs::is_directory(status)) {
    entry.is_directory = true;
  } else if (fs::is_regular_file(status)) {
    entry.size_bytes = fs::file_size(entry.target, ec);
    // An unreadable size lists the file as empty instead of hiding it.
    if (ec) entry.size_bytes = 0;
  } else {
    return std::nullopt;
  }
  entry.modified = fs::last_write_time(entry.target, ec);
  return entry;
}

}  // namespace

// The current directory belonged to the old mapping, so it goes back to empty. drive is not
// range-checked here.
void Drives::Map(int drive, DriveMapping mapping) {
  mappings_[drive] = std::move(mapping);
  current_[drive].clear();
}

bool Drives::HasDisk(int drive) const {
  // Exists comes first because it guards the index. An image takes precedence over a folder and is
  // refreshed before it is asked.
  if (Exists(drive) && mappings_[drive].image) {
    mappings_[drive].image->Refresh();
    return mappings_[drive].image->HasDisk();
  }
  if (!Exists(drive) || mappings_[drive].folder.empty()) return false;
  std::error_code ec;
  return fs::is_directory(mappings_[drive].folder, ec);
}

std::optional<fs::path> Drives::Root(int drive) const {
  if (!HasDisk(drive)) return std::nullopt;
  std::error_code ec;
  fs::path root = fs::canonical(mappings_[drive].folder, ec);
  if (ec) return std::nullopt;
  return root;
}

// Walks down from the root one DOS name at a time; no components give the root itself. A wildcard,
// a missing name or a plain file ends the walk with nothing.
std::optional<fs::path> Drives::HostDirectory(int drive, const std::vector<std::string>& components) const {
  auto directory = Root(drive);
  if (!directory) return std::nullopt;
  for (const std::string& component : components) {
    const auto name = ParseFcbName(component, Wildcards::kRejected);
    if (!name) return std::nullopt;
    const auto entry = Find(drive, *directory, *name);
    if (!entry || !entry->is_directory) return std::nullopt;
    // Using target, not location, keeps the path canonical when the folder is a link.
    directory = entry->target;
  }
  return directory;
}

std::vector<DirectoryEntry> Drives::List(int drive, const fs::path& directory) const {
  std::vector<DirectoryEntry> entries;
  const auto root = Root(drive);
  if (!root) return entries;
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (auto entry = Examine(*root, *it)) entries.push_back(std::move(*entry));
  }
  // Several host names can give one DOS name. Ordering those by host name makes the survivor
  // independent of the host's listing order, and std::unique needs equal names side by side.
  std::stable_sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return a.name != b.name ? a.name < b.name : a.location.filename() < b.location.filename();
  });
  const auto same_name = [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name == b.name; };
  entries.erase(std::unique(entries.begin(), entries.end(), same_name), entries.end());
  return entries;
}

// Searching List rather than the host means an entry hidden there cannot be found either.
std::optional<DirectoryEntry> Drives::Find(int drive, const fs::path& directory, const FcbName& name) const {
  for (DirectoryEntry& entry : List(drive, directory)) {
    if (entry.name == name) return std::move(entry);
  }
  return std::nullopt;
}

std::uint64_t Drives::ClusterBytes(int drive) const {
  const auto capacity = mappings_[drive].capacity_bytes.value_or(0);
  return std::uint64_t{kBytesPerSector} * SectorsPerCluster(capacity);
}

std::uint64_t Drives::UsedClusters(int drive) const {
  const auto root = Root(drive);
  if (!root) return 0;
  const std::uint64_t cluster = ClusterBytes(drive);
  std::uint64_t used = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(*root, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code lets one unreadable file be skipped without ending the walk, which ec
    // controls.
    std::error_code entry_ec;
    // Links take no space of their own. Files that Examine would hide still count.
    if (it->is_regular_file(entry_ec) && !it->is_symlink(entry_ec)) {
      const auto size = it->file_size(entry_ec);
      if (!entry_ec) used += ClustersFor(size, cluster);
    }
  }
  return used;
}

DiskSpace Drives::Space(int drive) const {
  DiskSpace space;
  const auto root = Root(drive);
  if (!root) return space;
  std::uint64_t total_bytes = 0;
  std::uint64_t free_bytes = 0;
  if (const auto capacity = mappings_[drive].capacity_bytes) {
    const std::uint64_t cluster = ClusterBytes(drive);
    total_bytes = *capacity / cluster * cluster;
    // The min keeps the unsigned subtraction from wrapping when the folder already holds more than
    // the capacity.
    free_bytes = total_bytes - std::min(total_bytes, UsedClusters(drive) * cluster);
  } else {
    std::error_code ec;
    const fs::space_info info = fs::space(*root, ec);
    if (!ec) {
      total_bytes = info.capacity;
      free_bytes = info.available;
    }
  }
  space.bytes_per_sector = kBytesPerSector;
  // Takes the raw capacity, as ClusterBytes does, so both work with the same cluster size.
  space.sectors_per_cluster = SectorsPerCluster(mappings_[drive].capacity_bytes.value_or(total_bytes));
  const std::uint64_t cluster = std::uint64_t{kBytesPerSector} * space.sectors_per_cluster;
  space.total_clusters = Clusters(total_bytes, cluster);
  space.free_clusters = Clusters(free_bytes, cluster);
  return space;
}

// The largest size a file now size_bytes long can reach. Its own clusters are already in
// UsedClusters, so they are added back: with 10 clusters of 1024 bytes, 7 used, a 1500-byte file
// holds 2 and 3 are free, giving 5120.
std::uint64_t Drives::GrowthLimit(int drive, std::uint64_t size_bytes) const {
  const auto capacity = mappings_[drive].capacity_bytes;
  if (!capacity) return std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t cluster = ClusterBytes(drive);
  const std::uint64_t total = *capacity / cluster;
  const std::uint64_t used = UsedClusters(drive);
  const std::uint64_t free_clusters = total - std::min(total, used);
  return (ClustersFor(size_bytes, cluster) + free_clusters) * cluster;
}

}  // namespace pc98
