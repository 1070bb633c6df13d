/*
 * Serves DOS file calls from a disk image held in memory and writes the whole image back to the
 * host when a change is complete. Load parses the file into image_ and builds volume_ on it; the
 * services test Usable or Writable first, resolve the directory and entry, then work on clusters
 * through volume_. Changes set pending_, and Stored turns that into one Store per finished call,
 * while Write only marks the change and leaves the storing to Close. Open files live in files_,
 * whose index is the number given to the caller. Whenever the image is read again, Reload marks
 * them stale, because their slots and chains belong to the earlier copy.
 */
#include "image_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <tuple>

#include "fileio/safe_write.h"

namespace pc98 {

namespace fs = std::filesystem;

namespace {

// Create and the replacement calls refuse such files with access denied, while Delete and Rename
// answer as if they did not exist.
constexpr std::uint8_t kHiddenOrSystem = kAttributeHidden | kAttributeSystem;

// The packed DOS time and date of now, local time.
std::pair<std::uint16_t, std::uint16_t> DosNow() {
  // Time packs hour, minute and two-second units in 5, 6 and 5 bits: 13:45:30 gives 13<<11 | 45<<5
  // | 15 = 0x6DAF. Date packs year since 1980, month and day in 7, 4 and 5 bits: 7 March 1995
  // gives 15<<9 | 3<<5 | 7 = 0x1E67.
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The year field has seven bits, so 1980 + 127 = 2107 is the last year it can hold; a host clock
  // outside the range is pinned to its nearest end.
  const int year = std::clamp(tm.tm_year + 1900, 1980, 2107) - 1980;
  return {static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2),
          static_cast<std::uint16_t>(year << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday)};
}

// The size is the one fstat reported, so a file that has become shorter since then counts as a
// failed read and is not parsed half filled.
bool ReadWhole(int fd, std::vector<std::uint8_t>& bytes, off_t size) {
  bytes.resize(static_cast<std::size_t>(size));
  return ReadUpTo(fd, bytes.data(), bytes.size()) == bytes.size();
}

// Rounds up: with 1024-byte clusters 1025 bytes need (1025 + 1023) / 1024 = 2, 1024 need 1 and 0
// need none. The sum is made in 64 bits so that an end near 4 GB does not wrap.
std::uint32_t ClustersFor(std::uint64_t bytes, std::uint32_t cluster_bytes) {
  return static_cast<std::uint32_t>((bytes + cluster_bytes - 1) / cluster_bytes);
}

constexpr std::uint64_t kLargestImageBytes = 256u << 20;  // far beyond any floppy; a guard against odd files

constexpr std::string_view kReplacementPrefix = "VLKR";
constexpr std::string_view kReplacementExtension = "$$$";

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

// Number 0x1A gives "VLKR001A.$$$". Four letters and four digits fill the eight characters of a
// DOS name, and a 16-bit number always fits the four digits and the terminating zero of the
// buffer.
std::string ReplacementTemporaryName(std::uint16_t number) {
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(number));
  return std::string(kReplacementPrefix) + digits + "." + std::string(kReplacementExtension);
}

// Only the exact form that ReplacementTemporaryName makes counts: ".$$$" is
// DOS's mark of a file that its program removes again and "VLKR" this
// program's own, so such a plain file is a temporary of ours; any other name,
// however close, and anything with an attribute set is the user's.
bool IsReplacementLeftover(const DirEntry& entry) {
  // The entry's name has no dot: the extension follows directly after the eight name characters,
  // so "VLKR001A.$$$" is compared here as "VLKR001A$$$".
  const std::string_view name(entry.name.data(), entry.name.size());
  return name.substr(0, 4) == kReplacementPrefix && std::all_of(name.begin() + 4, name.begin() + 8, IsUpperHexDigit) &&
         name.substr(8) == kReplacementExtension && (entry.attributes & ~kAttributeArchive) == 0;
}

OpenedImage ImageDrive::Open(const fs::path& path) {
  std::error_code ec;
  // Symbolic links are resolved once, here. Store renames a new file over path_, which would
  // otherwise replace the link and leave the image it points to unchanged.
  fs::path resolved = fs::canonical(path, ec);
  if (ec) return {nullptr, "cannot be read (" + ec.message() + ")"};
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<ImageDrive> drive(new ImageDrive(resolved));
  std::string error = drive->Load();
  if (!error.empty()) return {nullptr, std::move(error)};
  return {std::move(drive), {}};
}

// Returns an empty string on success. A file system that cannot be used is no error here: image_
// stays, volume_ stays empty and problem_ holds the reason, so Usable answers with a general
// failure and not with an empty drive.
std::string ImageDrive::Load() {
  // The volume is built on *image_, so it has to go before the image does.
  volume_.reset();
  image_.reset();
  problem_.clear();
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
  struct stat info {};
  std::vector<std::uint8_t> bytes;
  std::string error;
  // The checks are made on the open descriptor, so they hold for the very file that is read even
  // if the path is given to another one meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "is not a regular file";
  } else if (static_cast<std::uint64_t>(info.st_size) > kLargestImageBytes) {
    error = "is too large for a disk image";
  } else if (!ReadWhole(fd, bytes, info.st_size)) {
    error = "cannot be read";
  }
  ::close(fd);
  if (!error.empty()) return error;
  // These values were taken before the bytes were read. A change during the read that alters size
  // or time therefore shows up as a difference at the next Refresh.
  identity_ = {info.st_dev, info.st_ino, info.st_size,
               std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
  ParsedImage parsed = ParseDiskImage(std::move(bytes), path_.filename().string());
  if (!parsed.image) return parsed.error;
  image_ = std::make_unique<DiskImage>(std::move(*parsed.image));
  image_protected_ = image_->write_protected();
  // The owner's write bit is tested besides access(), because access() grants root writing even to
  // a file whose mode forbids it.
  write_protected_ = image_protected_ || (info.st_mode & S_IWUSR) == 0 || ::access(path_.c_str(), W_OK) != 0;
  // Index of the second sector, or 0 when the image has only one, so that the layout is then read
  // from the same sector twice.
  const std::uint32_t second = std::min<std::uint32_t>(1, image_->sector_count() - 1);
  const LayoutResult layout = ReadLayout(image_->Sector(0), image_->Sector(second), image_->geometry());
  if (layout.layout) {
    volume_.emplace(*image_, *layout.layout);
  } else {
    problem_ = layout.error;
  }
  return {};
}

void ImageDrive::Reload() {
  // Open files keep their numbers but lose their disk: reads, writes and commits on them fail from
  // now on, and Close skips freeing or storing their chains.
  for (OpenFile& file : files_) file.stale = true;
  if (!Load().empty()) {
    volume_.reset();
    image_.reset();
  }
}

// Store uses image_ and volume_ without testing them, so both must be there. The destructor calls
// this too and has no caller to answer, so the result is dropped.
void ImageDrive::StorePending() {
  if (pending_ && image_ && volume_) Store();
}

void ImageDrive::Refresh() {
  // Reading the host file again would throw away changes that are only in memory, and would make
  // open files stale, so either condition keeps the present copy.
  if (pending_) return;
  if (std::any_of(files_.begin(), files_.end(), [](const OpenFile& f) { return f.in_use; })) return;
  struct stat info {};
  // A vanished host file counts as a disk taken out: calls answer drive not ready until a later
  // Refresh finds the path again.
  if (::stat(path_.c_str(), &info) != 0) {
    volume_.reset();
    image_.reset();
    identity_ = {};
    return;
  }
  const Identity now{info.st_dev, info.st_ino, info.st_size,
                     std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
  // Without an image the load is tried again even when the identity is unchanged, since a file
  // that could not be read before may have become readable, for example by a change of mode.
  if (now != identity_ || !image_) Reload();
}

// Returns 0 when the volume can be used, so callers can test and pass on the error in one
// statement. The two errors tell an empty drive from a disk without a usable file system.
std::uint16_t ImageDrive::Usable() const {
  if (!image_) return dos_error::kDriveNotReady;
  if (!volume_) return dos_error::kGeneralFailure;
  return 0;
}

std::uint16_t ImageDrive::Writable() const {
  if (const std::uint16_t error = Usable()) return error;
  if (write_protected_) return dos_error::kWriteProtect;
  if (!volume_->damage().empty()) return dos_error::kGeneralFailure;
  return 0;
}

// Sets error only when it returns nothing. Callers depend on the difference between kFileNotFound,
// after which Create may make the name, and a directory that could not be read.
std::optional<FoundEntry> ImageDrive::Find(DirectoryCluster directory, const FcbName& name,
                                           std::uint16_t& error) const {
  const auto entries = volume_->List(directory);
  if (!entries) {
    error = dos_error::kGeneralFailure;
    return std::nullopt;
  }
  for (const FoundEntry& found : *entries) {
    if (found.entry.name == name) return found;
  }
  error = dos_error::kFileNotFound;
  return std::nullopt;
}

// The pointer goes into files_ and holds only until a call adds an element, so it must not be kept
// across Create, Open or CreateReplacement.
ImageDrive::OpenFile* ImageDrive::File(int file) {
  if (file < 0 || static_cast<std::size_t>(file) >= files_.size() || !files_[file].in_use) return nullptr;
  return &files_[file];
}

// Only tests that the directory exists; the drive keeps no current directory of its own.
DosResult ImageDrive::ChangeDirectory(const std::vector<std::string>& directory) {
  if (const std::uint16_t error = Usable()) return DosResult::Error(error);
  return volume_->FindDirectory(directory) ? DosResult::Ok(0) : DosResult::Error(dos_error::kPathNotFound);
}

DosResult ImageDrive::List(const std::vector<std::string>& directory, std::vector<DirEntry>& entries) {
  entries.clear();
  if (const std::uint16_t error = Usable()) return DosResult::Error(error);
  const auto cluster = volume_->FindDirectory(directory);
  if (!cluster) return DosResult::Error(dos_error::kPathNotFound);
  const auto found = volume_->List(*cluster);
  if (!found) return DosResult::Error(dos_error::kGeneralFailure);
  for (const FoundEntry& f : *found) {
    if (!IsReplacementLeftover(f.entry)) entries.push_back(f.entry);
  }
  return DosResult::Ok(0);
}

DiskSpace ImageDrive::Space() {
  DiskSpace space;
  if (Usable() != 0) return space;
  const FatLayout& layout = volume_->layout();
  space.sectors_per_cluster = layout.parameters.sectors_per_cluster;
  space.bytes_per_sector = layout.parameters.bytes_per_sector;
  // DiskSpace takes 16-bit counts, so larger ones are capped at 65535 and not cut to their low
  // bits.
  space.total_clusters = static_cast<std::uint16_t>(std::min<std::uint32_t>(layout.cluster_count, 0xFFFF));
  // What a stopped save left is removed before anything is written, so its
  // clusters are free to the next save.
  std::uint32_t free = volume_->FreeClusters();
  // Mirrors RemoveLeftovers: it does nothing on a disk that cannot be written, and Erase leaves an
  // entry with a broken chain, so neither case adds to the free count.
  if (Writable() == 0) {
    for (const auto& [directory, found] : Leftovers()) {
      const auto chain = volume_->Chain(found.entry.first_cluster);
      if (chain) free += static_cast<std::uint32_t>(chain->size());
    }
  }
  space.free_clusters = static_cast<std::uint16_t>(std::min<std::uint32_t>(free, 0xFFFF));
  return space;
}

DosResult ImageDrive::Create(const std::vector<std::string>& directory, const FcbName& name) {
  if (const std::uint16_t error = Writable()) return DosResult::Error(error);
  const auto cluster = volume_->FindDirectory(directory);
  if (!cluster) return DosResult::Error(dos_error::kPathNotFound);
  std::uint16_t error = 0;
  OpenFile file;
  if (auto found = Find(*cluster, name, error)) {
    if ((found->entry.attributes & (kAttributeDirectory | kAttributeReadOnly | kHiddenOrSystem)) != 0) {
      return DosResult::Error(dos_error::kAccessDenied);
    }
    file.slot = found->slot;
    file.entry = found->entry;
    auto chain = volume_->Chain(file.entry.first_cluster);
    if (!chain) return DosResult::Error(dos_error::kGeneralFailure);
    // An existing file is emptied in its own slot: its clusters are freed here, and the entry
    // below is rewritten with no cluster and size 0.
    volume_->Shrink(*chain, 0);
  } else if (error != dos_error::kFileNotFound) {
    return DosResult::Error(error);
  } else {
    const auto slot = volume_->FreeSlot(*cluster);
    // The directory has no slot to give, which DOS programs see as access denied.
    if (!slot) return DosResult::Error(dos_error::kAccessDenied);
    file.slot = *slot;
    file.entry.name = name;
  }
  file.entry.attributes = kAttributeArchive;
  file.entry.first_cluster = 0;
  file.entry.size_bytes = 0;
  std::tie(file.entry.time, file.entry.date) = DosNow();
  // The name exists in memory from here on, but nothing is stored yet. The unstored flag makes
  // Close write and store the entry even when no Write follows.
  volume_->WriteEntry(file.slot, file.entry);
  file.in_use = true;
  file.readable = true;
  file.writable = true;
  file.unstored = true;
  file.changed = true;
  // Elements of files_ are never erased, so the number of an open file stays valid; the lowest
  // closed element is reused, otherwise one is added at the end.
  auto free = std::find_if(files_.begin(), files_.end(), [](const OpenFile& f) { return !f.in_use; });
  if (free == files_.end()) free = files_.insert(files_.end(), OpenFile{});
  *free = std::move(file);
  return DosResult::Ok(static_cast<std::uint16_t>(free - files_.begin()));
}

DosResult ImageDrive::Open(const std::vector<std::string>& directory, const FcbName& name, bool readable,
                           bool writable) {
  // Only Usable is asked, so opening for writing succeeds on a write-protected disk and the error
  // comes from the first Write.
  if (const std::uint16_t error = Usable()) return DosResult::Error(error);
  const auto cluster = volume_->FindDirectory(directory);
  if (!cluster) return DosResult::Error(dos_error::kPathNotFound);
  std::uint16_t error = 0;
  const auto found = Find(*cluster, name, error);
  if (!found) return DosResult::Error(error);
  if ((found->entry.attributes & kAttributeDirectory) != 0) return DosResult::Error(dos_error::kAccessDenied);
  if (writable && (found->entry.attributes & kAttributeReadOnly) != 0) {
    return DosResult::Error(dos_error::kAccessDenied);
  }
  auto chain = volume_->Chain(found->entry.first_cluster);
  // A chain too short for the recorded size is refused, so that Read can rely on size_bytes alone:
  // two clusters of 1024 bytes hold 2048, and an entry claiming 2049 does not open. Spare clusters
  // at the end are accepted.
  if (!chain || std::uint64_t{chain->size()} * volume_->layout().cluster_bytes < found->entry.size_bytes) {
    return DosResult::Error(dos_error::kGeneralFailure);
  }
  // The values go by position and must follow the order of the fields in OpenFile; those left out,
  // such as stale and replacing, take their defaults.
  OpenFile file{true, found->slot, found->entry, std::move(*chain), 0, readable, writable, false, false};
  auto free = std::find_if(files_.begin(), files_.end(), [](const OpenFile& f) { return !f.in_use; });
  if (free == files_.end()) free = files_.insert(files_.end(), OpenFile{});
  *free = std::move(file);
  return DosResult::Ok(static_cast<std::uint16_t>(free - files_.begin()));
}

DosResult ImageDrive::Read(int number, std::uint8_t* buffer, std::uint16_t count) {
  OpenFile* file = File(number);
  if (file == nullptr) return DosResult::Error(dos_error::kInvalidHandle);
  if (!file->readable) return DosResult::Error(dos_error::kAccessDenied);
  if (file->stale || Usable() != 0) return DosResult::Error(dos_error::kGeneralFailure);
  // Reading stops at the file's end without an error: with size 1000 and position 900 a request
  // for 512 gives 100 bytes, and the next one gives 0.
  const std::uint32_t left = file->entry.size_bytes > file->position ? file->entry.size_bytes - file->position : 0;
  const std::uint32_t n = std::min<std::uint32_t>(count, left);
  volume_->ReadData(file->chain, file->position, buffer, n);
  file->position += n;
  return DosResult::Ok(static_cast<std::uint16_t>(n));
}

DosResult ImageDrive::Write(int number, const std::uint8_t* buffer, std::uint16_t count) {
  OpenFile* file = File(number);
  if (file == nullptr) return DosResult::Error(dos_error::kInvalidHandle);
  if (!file->writable) return DosResult::Error(dos_error::kAccessDenied);
  if (file->stale) return DosResult::Error(dos_error::kGeneralFailure);
  if (const std::uint16_t error = Writable()) return DosResult::Error(error);
  const std::uint32_t cluster_bytes = volume_->layout().cluster_bytes;
  std::uint32_t written = 0;
  file->changed = true;
  if (count == 0) {
    // A write of no bytes sets the file's end at the position.
    volume_->Shrink(file->chain, ClustersFor(file->position, cluster_bytes));
    file->entry.size_bytes = std::min(file->entry.size_bytes, file->position);
  } else {
    // A full disk gives a short count, not an error. With 1024-byte clusters, position 1000 and
    // count 1500 the end is 2500 and needs 3 clusters; if only 2 are held, room is 2048 and 1048
    // bytes are written.
    const std::uint64_t end = std::uint64_t{file->position} + count;
    const std::uint32_t held = volume_->Grow(file->chain, ClustersFor(end, cluster_bytes));
    const std::uint64_t room = std::uint64_t{held} * cluster_bytes;
    written =
        room > file->position ? static_cast<std::uint32_t>(std::min<std::uint64_t>(end, room) - file->position) : 0;
    volume_->WriteData(file->chain, file->position, buffer, written);
    file->position += written;
    file->entry.size_bytes = std::max(file->entry.size_bytes, file->position);
  }
  // Each write brings the entry in memory up to date and asks whether the host could take the
  // image; the image itself is stored at Close.
  if (!StoreFile(*file)) return DosResult::Error(dos_error::kAccessDenied);
  return DosResult::Ok(static_cast<std::uint16_t>(written));
}

DosResult ImageDrive::Close(int number) {
  OpenFile* file = File(number);
  if (file == nullptr) return DosResult::Error(dos_error::kInvalidHandle);
  if (file->replacing) {
    // Its clusters go back; nothing of it has reached the host.
    if (!file->stale) {
      volume_->Shrink(file->chain, 0);
      volume_->Flush();
    }
    *file = OpenFile{};
    return DosResult::Ok(0);
  }
  // Both answers are worked out before the element is cleared, since StoreFile still needs its
  // slot and chain. The number is then free again even if storing fails.
  const bool changed = file->changed && !file->stale;
  const bool stored = !file->unstored || file->stale || StoreFile(*file);
  *file = OpenFile{};
  if (!stored) return DosResult::Error(dos_error::kAccessDenied);
  return changed ? Stored(DosResult::Ok(0)) : DosResult::Ok(0);
}

DosResult ImageDrive::CreateReplacement(const std::vector<std::string>& directory, const FcbName& name) {
  if (const std::uint16_t error = Writable()) return DosResult::Error(error);
  const auto cluster = volume_->FindDirectory(directory);
  if (!cluster) return DosResult::Error(dos_error::kPathNotFound);
  std::uint16_t error = 0;
  if (const auto found = Find(*cluster, name, error)) {
    if ((found->entry.attributes & (kAttributeDirectory | kAttributeReadOnly | kHiddenOrSystem)) != 0) {
      return DosResult::Error(dos_error::kAccessDenied);
    }
  } else if (error != dos_error::kFileNotFound) {
    return DosResult::Error(error);
  }
  // Gives their clusters to the new data. The removal stays in memory with pending_ set and
  // reaches the host with the next store.
  RemoveLeftovers();
  OpenFile file;
  file.in_use = true;
  file.writable = true;
  file.replacing = true;
  // The directory is remembered in place of a slot, which is chosen only at the commit.
  file.directory = *cluster;
  file.entry.name = name;
  auto free = std::find_if(files_.begin(), files_.end(), [](const OpenFile& f) { return !f.in_use; });
  if (free == files_.end()) free = files_.insert(files_.end(), OpenFile{});
  *free = std::move(file);
  return DosResult::Ok(static_cast<std::uint16_t>(free - files_.begin()));
}

// The new data is in clusters of its own; the entry is switched to them in
// one write and the old chain freed after, so that at any point of the
// change the entry names the old file or the new one.
DosResult ImageDrive::CommitReplacement(int number) {
  OpenFile* file = File(number);
  if (file == nullptr) return DosResult::Error(dos_error::kInvalidHandle);
  // A number of an ordinary file is an error, but that file is closed all the same, so the caller
  // has nothing left to close.
  if (!file->replacing) {
    Close(number);
    return DosResult::Error(dos_error::kInvalidHandle);
  }
  // Moved out first, so that every return below leaves the number closed.
  OpenFile done = std::move(*file);
  *file = OpenFile{};
  // This test and the next come before fail may be used: it frees clusters through volume_, which
  // must be present and be the one the chain was taken from.
  if (done.stale) return DosResult::Error(dos_error::kGeneralFailure);
  if (const std::uint16_t error = Writable()) return DosResult::Error(error);
  // A refused commit gives the new data's clusters back.
  const auto fail = [&](std::uint16_t error) {
    volume_->Shrink(done.chain, 0);
    volume_->Flush();
    return DosResult::Error(error);
  };
  std::uint16_t error = 0;
  DirEntry entry = done.entry;
  std::vector<std::uint32_t> old_chain;
  EntrySlot slot;
  // The name is looked up again because other calls may have created, deleted or changed its file
  // since CreateReplacement.
  if (const auto found = Find(done.directory, done.entry.name, error)) {
    if ((found->entry.attributes & (kAttributeDirectory | kAttributeReadOnly | kHiddenOrSystem)) != 0) {
      return fail(dos_error::kAccessDenied);
    }
    auto chain = volume_->Chain(found->entry.first_cluster);
    if (!chain) return fail(dos_error::kGeneralFailure);
    old_chain = std::move(*chain);
    // Starting from the old entry keeps its attributes; only the cluster, size and time are
    // exchanged, and archive is added.
    entry = found->entry;
    slot = found->slot;
  } else if (error != dos_error::kFileNotFound) {
    return fail(error);
  } else {
    const auto free_slot = volume_->FreeSlot(done.directory);
    if (!free_slot) return fail(dos_error::kAccessDenied);
    slot = *free_slot;
  }
  entry.attributes |= kAttributeArchive;
  // An empty file has no chain, which the entry records as first cluster 0.
  entry.first_cluster = done.chain.empty() ? 0 : static_cast<std::uint16_t>(done.chain.front());
  entry.size_bytes = done.entry.size_bytes;
  std::tie(entry.time, entry.date) = DosNow();
  volume_->WriteEntry(slot, entry);
  volume_->Shrink(old_chain, 0);
  volume_->Flush();
  pending_ = true;
  return Stored(DosResult::Ok(0));
}

DosResult ImageDrive::Stored(DosResult result) {
  // An answer that already failed is passed on as it is, and with nothing pending there is nothing
  // to store.
  if (result.failed || !pending_) return result;
  return Store() ? result : DosResult::Error(dos_error::kAccessDenied);
}

bool ImageDrive::StoreFile(OpenFile& file) {
  // A replacement has no slot before its commit, so no entry is written; its data still counts as
  // a change in memory.
  if (file.replacing) {
    file.unstored = false;
    pending_ = true;
    return HostCanStore();
  }
  file.entry.first_cluster = file.chain.empty() ? 0 : static_cast<std::uint16_t>(file.chain.front());
  file.entry.attributes |= kAttributeArchive;
  std::tie(file.entry.time, file.entry.date) = DosNow();
  volume_->WriteEntry(file.slot, file.entry);
  file.unstored = false;
  pending_ = true;
  return HostCanStore();
}

// The host folder can take a new image now: it may be written and has room
// for one. What fails later (a race, an I/O error) leaves the old image.
bool ImageDrive::HostCanStore() const {
  const fs::path folder = path_.parent_path();
  struct statvfs info {};
  if (::access(folder.c_str(), W_OK) != 0 || ::statvfs(folder.c_str(), &info) != 0) return false;
  // The old image stays until the rename, so the folder needs room for a second full copy.
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize.
  return std::uint64_t{info.f_bavail} * info.f_frsize >= image_->bytes().size();
}

DosResult ImageDrive::Delete(const std::vector<std::string>& directory, const FcbName& name) {
  if (const std::uint16_t error = Writable()) return DosResult::Error(error);
  const auto cluster = volume_->FindDirectory(directory);
  if (!cluster) return DosResult::Error(dos_error::kPathNotFound);
  std::uint16_t error = 0;
  const auto found = Find(*cluster, name, error);
  // Tested before the other attributes, so a file that is both hidden and read-only answers not
  // found, not access denied.
  if (!found || (found->entry.attributes & kHiddenOrSystem) != 0) {
    return DosResult::Error(found ? dos_error::kFileNotFound : error);
  }
  if ((found->entry.attributes & (kAttributeDirectory | kAttributeReadOnly)) != 0) {
    return DosResult::Error(dos_error::kAccessDenied);
  }
  if (!Erase(*cluster, *found)) return DosResult::Error(dos_error::kGeneralFailure);
  // Leftovers go in the same store as the deleted file, so the image is written to the host once.
  RemoveLeftovers();
  return Stored(DosResult::Ok(0));
}

bool ImageDrive::Erase(DirectoryCluster directory, const FoundEntry& found) {
  // The chain is followed before anything is changed, so a broken one leaves the entry and its
  // clusters as they are.
  auto chain = volume_->Chain(found.entry.first_cluster);
  if (!chain) return false;
  volume_->Shrink(*chain, 0);
  volume_->DeleteEntry(directory, found.slot);
  volume_->Flush();
  pending_ = true;
  return true;
}

// List leaves leftovers out but Open still finds them by name, so one may be in use and must keep
// its clusters.
bool ImageDrive::IsOpen(const EntrySlot& slot) const {
  return std::any_of(files_.begin(), files_.end(), [&](const OpenFile& f) { return f.in_use && f.slot == slot; });
}

// Every directory from the root; a sound volume (the only kind written)
// has no loops, and the visited set keeps any other finite.
std::vector<std::pair<DirectoryCluster, FoundEntry>> ImageDrive::Leftovers() const {
  std::vector<std::pair<DirectoryCluster, FoundEntry>> leftovers;
  std::vector<DirectoryCluster> pending = {kRootDirectory};
  std::vector<DirectoryCluster> visited;
  while (!pending.empty()) {
    const DirectoryCluster directory = pending.back();
    pending.pop_back();
    if (std::find(visited.begin(), visited.end(), directory) != visited.end()) continue;
    visited.push_back(directory);
    const auto entries = volume_->List(directory);
    if (!entries) continue;
    for (const FoundEntry& found : *entries) {
      // FAT numbers data clusters from 2 and puts 0 in a ".." entry whose parent is the root, so
      // lower values are not followed.
      if ((found.entry.attributes & kAttributeDirectory) != 0 && found.entry.first_cluster >= 2) {
        pending.push_back(found.entry.first_cluster);
      } else if (IsReplacementLeftover(found.entry) && !IsOpen(found.slot)) {
        leftovers.emplace_back(directory, found);
      }
    }
  }
  return leftovers;
}

void ImageDrive::RemoveLeftovers() {
  if (Writable() != 0) return;
  // The list is complete before the first Erase, so the walk does not run over directories that
  // are changing. An entry with a broken chain stays where it is.
  for (const auto& [directory, found] : Leftovers()) Erase(directory, found);
}

DosResult ImageDrive::Rename(const std::vector<std::string>& from_directory, const FcbName& from,
                             const std::vector<std::string>& to_directory, const FcbName& to) {
  if (const std::uint16_t error = Writable()) return DosResult::Error(error);
  const auto source_cluster = volume_->FindDirectory(from_directory);
  const auto target_cluster = volume_->FindDirectory(to_directory);
  if (!source_cluster || !target_cluster) return DosResult::Error(dos_error::kPathNotFound);
  std::uint16_t error = 0;
  const auto source = Find(*source_cluster, from, error);
  if (!source || (source->entry.attributes & kHiddenOrSystem) != 0) {
    return DosResult::Error(source ? dos_error::kFileNotFound : error);
  }
  // An existing target is refused, and so is a target directory that cannot be read. Renaming a
  // file to its own name finds the file itself and is refused too.
  if (Find(*target_cluster, to, error) || error != dos_error::kFileNotFound) {
    return DosResult::Error(dos_error::kAccessDenied);
  }
  DirEntry entry = source->entry;
  entry.name = to;
  if (*source_cluster == *target_cluster) {
    // The long-name parts spell the old name, so they are dropped before the short name in the
    // slot changes.
    volume_->DropLongName(*source_cluster, source->slot);
    volume_->WriteEntry(source->slot, entry);
  } else {
    // A directory moved elsewhere would need its ".." changed; DOS renames
    // directories only in place.
    if ((entry.attributes & kAttributeDirectory) != 0) return DosResult::Error(dos_error::kAccessDenied);
    const auto slot = volume_->FreeSlot(*target_cluster);
    if (!slot) return DosResult::Error(dos_error::kAccessDenied);
    volume_->WriteEntry(*slot, entry);
    // Only the old slot goes. The clusters now belong to the new entry, so the chain must not be
    // freed as Erase would do.
    volume_->DeleteEntry(*source_cluster, source->slot);
  }
  volume_->Flush();
  pending_ = true;
  return Stored(DosResult::Ok(0));
}

// The whole image through a replacement (safe_write.h): a new file beside
// it with the image's mode and owner, flushed, renamed over the old one,
// the folder flushed last so the rename itself lasts.
bool ImageDrive::Store() {
  volume_->Flush();
  // Cleared before the outcome is known: either the changes reach the host, or Reload below
  // discards them, and in both cases nothing is left to store.
  pending_ = false;
  auto replacement = BeginReplacement(path_);
  bool stored = replacement.has_value();
  if (stored) {
    const auto& bytes = image_->bytes();
    stored = WriteAll(replacement->descriptor, bytes.data(), bytes.size()) && FlushReplacement(*replacement);
    if (!stored) AbandonReplacement(*replacement);
  }
  struct stat info {};
  // The identity is read from the new file before it is renamed, which keeps its inode, size and
  // modification time. Refresh then recognises the drive's own store and does not take it for a
  // changed disk.
  stored = stored && ::fstat(replacement->descriptor, &info) == 0 && PlaceReplacement(*replacement);
  if (!stored) {
    if (replacement) AbandonReplacement(*replacement);
    // Brings memory back in line with the old image on the host; files still open become stale.
    Reload();
    return false;
  }
  identity_ = {info.st_dev, info.st_ino, info.st_size,
               std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
  FlushFolder(path_.parent_path());
  return true;
}

}  // namespace pc98
