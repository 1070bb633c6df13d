#include "drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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
  std::uint16_t sectors = 1;
  while (sectors < kMaxSectorsPerCluster && bytes / (std::uint64_t{Drives::kBytesPerSector} * sectors) > kMaxClusters) {
    sectors = static_cast<std::uint16_t>(sectors * 2);
  }
  return sectors;
}

std::uint16_t Clusters(std::uint64_t bytes, std::uint64_t cluster_bytes) {
  return static_cast<std::uint16_t>(std::min(bytes / cluster_bytes, kMaxClusters));
}

std::uint64_t ClustersFor(std::uint64_t bytes, std::uint64_t cluster_bytes) {
  return (bytes + cluster_bytes - 1) / cluster_bytes;
}

// Whether path lies in root or below it (both canonical).
bool Inside(const fs::path& root, const fs::path& path) {
  auto r = root.begin();
  auto p = path.begin();
  for (; r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (p == path.end() || *r != *p) return false;
  }
  return true;
}

// One host entry of a folder, as far as its DOS name needs it.
struct HostEntry {
  std::string name;
  unsigned char type;  // DT_REG, DT_DIR or DT_LNK (a link that stays inside the drive)
};

// The entries of a host folder that DOS may see: regular files, folders and
// links (to be resolved); hidden names and every other kind are left out.
// The kind comes from the folder itself where the file system gives it, so
// that only links and unknown kinds cost a look of their own.
std::vector<HostEntry> ScanFolder(const fs::path& directory) {
  std::vector<HostEntry> entries;
  DIR* folder = ::opendir(directory.c_str());
  if (folder == nullptr) return entries;
  const int folder_fd = ::dirfd(folder);
  while (const dirent* host = ::readdir(folder)) {
    if (host->d_name[0] == '.') continue;  // hidden (and "." and "..")
    unsigned char type = host->d_type;
    if (type == DT_UNKNOWN) {
      struct stat info {};
      if (::fstatat(folder_fd, host->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : 0;
    }
    if (type == DT_REG || type == DT_DIR || type == DT_LNK) entries.push_back({host->d_name, type});
  }
  ::closedir(folder);
  return entries;
}

// What DOS sees of one host entry, its name aside: nothing for a link that
// leaves the drive or dangles, for an entry that is neither a regular file
// nor a folder, or for one that has gone.
std::optional<DirectoryEntry> Examine(const fs::path& root, const fs::path& host) {
  DirectoryEntry entry;
  entry.location = host;
  entry.target = host;
  struct stat info {};
  if (::lstat(host.c_str(), &info) != 0) return std::nullopt;
  if (S_ISLNK(info.st_mode)) {
    std::error_code ec;
    entry.target = fs::canonical(host, ec);
    if (ec || !Inside(root, entry.target) || ::stat(entry.target.c_str(), &info) != 0) return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) {
    entry.is_directory = true;
  } else if (S_ISREG(info.st_mode)) {
    entry.size_bytes = static_cast<std::uint64_t>(info.st_size);
  } else {
    return std::nullopt;
  }
  entry.modified_seconds = info.st_mtim.tv_sec;
  return entry;
}

}  // namespace

void Drives::Map(int drive, DriveMapping mapping) {
  mappings_[drive] = std::move(mapping);
  current_[drive].clear();
}

bool Drives::HasDisk(int drive) const {
  if (Exists(drive) && mappings_[drive].image) {
    mappings_[drive].image->Refresh();
    return mappings_[drive].image->HasDisk();
  }
  if (!Exists(drive) || mappings_[drive].folder.empty()) return false;
  std::error_code ec;
  return fs::is_directory(mappings_[drive].folder, ec);
}

void Drives::StorePendingImages() {
  for (const DriveMapping& mapping : mappings_) {
    if (mapping.image) mapping.image->StorePending();
  }
}

std::optional<fs::path> Drives::Root(int drive) const {
  if (!HasDisk(drive)) return std::nullopt;
  std::error_code ec;
  fs::path root = fs::canonical(mappings_[drive].folder, ec);
  if (ec) return std::nullopt;
  return root;
}

std::optional<fs::path> Drives::HostDirectory(int drive, const std::vector<std::string>& components) const {
  auto directory = Root(drive);
  if (!directory) return std::nullopt;
  for (const std::string& component : components) {
    const auto name = ParseFcbName(component, Wildcards::kRejected);
    if (!name) return std::nullopt;
    const auto entry = Find(drive, *directory, *name);
    if (!entry || !entry->is_directory) return std::nullopt;
    directory = entry->target;
  }
  return directory;
}

std::vector<DirectoryEntry> Drives::List(int drive, const fs::path& directory, const FcbName* pattern) const {
  std::vector<DirectoryEntry> entries;
  const auto root = Root(drive);
  if (!root) return entries;
  std::vector<HostEntry> hosts = ScanFolder(directory);
  // Links are seen only when they stay inside the drive; the others take no
  // part in the naming.
  std::erase_if(hosts,
                [&](const HostEntry& host) { return host.type == DT_LNK && !Examine(*root, directory / host.name); });
  std::vector<std::string_view> host_names;
  host_names.reserve(hosts.size());
  for (const HostEntry& host : hosts) host_names.push_back(host.name);
  const auto names = AssignDosNames(host_names);
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    if (!names[i] || (pattern != nullptr && !MatchFcb(*pattern, *names[i]))) continue;
    if (auto entry = Examine(*root, directory / hosts[i].name)) {
      entry->name = *names[i];
      entries.push_back(std::move(*entry));
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

std::optional<DirectoryEntry> Drives::Find(int drive, const fs::path& directory, const FcbName& name) const {
  auto entries = List(drive, directory, &name);
  if (entries.empty()) return std::nullopt;
  return std::move(entries.front());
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
    std::error_code entry_ec;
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
  space.sectors_per_cluster = SectorsPerCluster(mappings_[drive].capacity_bytes.value_or(total_bytes));
  const std::uint64_t cluster = std::uint64_t{kBytesPerSector} * space.sectors_per_cluster;
  space.total_clusters = Clusters(total_bytes, cluster);
  space.free_clusters = Clusters(free_bytes, cluster);
  return space;
}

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
