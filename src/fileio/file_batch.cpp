#include "fileio/file_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fileio/safe_write.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Files that wait with their descriptor open, and so locked against the
// leftover cleaning of other processes; beyond these a batch of thousands
// closes them, keeping only their names.
constexpr std::size_t kKeptOpen = 256;

fs::path FolderOf(const fs::path& target) {
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

}  // namespace

FileBatch::~FileBatch() { Abandon(); }

std::optional<FileError> FileBatch::Fail(const Entry& entry, int error_number) {
  FileError error{entry.path, std::string("cannot write (") + std::strerror(error_number) + ")", kExitIoFailure};
  Abandon();
  return error;
}

std::optional<FileError> FileBatch::Begin(const std::string& path, Id& id) {
  if (path.empty()) return FileError{path, "empty file name", kExitBadInput};
  Entry entry;
  entry.path = path;
  // A device or pipe (such as /dev/stdout on a pipe) is opened by the name
  // given; a link to a regular file is followed to the file it names.
  fs::path target = path;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return FileError{path, "is a folder, not a file", kExitBadInput};
    entry.in_place = !S_ISREG(info.st_mode);
  }
  std::error_code error;
  if (!entry.in_place && fs::is_symlink(fs::symlink_status(target, error))) {
    target = fs::weakly_canonical(target, error);
    if (error) return FileError{path, "cannot follow the link (" + error.message() + ")", kExitIoFailure};
  }
  entry.replacement.target = target;
  if (!entry.in_place) {
    const fs::path folder = FolderOf(target);
    const auto folder_identity = IdentityOf(folder.string());
    if (folder_identity && cleaned_folders_.insert(*folder_identity).second) pc98::RemoveLeftovers(folder);
    auto replacement = pc98::BeginBatchReplacement(target);
    if (!replacement)
      return FileError{path, std::string("cannot write (") + std::strerror(errno) + ")", kExitIoFailure};
    entry.replacement = std::move(*replacement);
    ++open_;
  }
  id = entries_.size();
  entries_.push_back(std::move(entry));
  return std::nullopt;
}

std::optional<FileError> FileBatch::Append(Id id, std::string_view bytes) {
  Entry& entry = entries_[id];
  if (entry.in_place) {
    entry.held.append(bytes);
    return std::nullopt;
  }
  if (!pc98::WriteAll(entry.replacement.descriptor, bytes)) return Fail(entry, errno);
  return std::nullopt;
}

std::optional<FileError> FileBatch::Finish(Id id) {
  Entry& entry = entries_[id];
  if (entry.finished) return std::nullopt;
  entry.finished = true;
  if (entry.in_place) return std::nullopt;
  if (!pc98::FlushReplacement(entry.replacement)) return Fail(entry, errno);
  if (open_ > kKeptOpen) {
    ::close(entry.replacement.descriptor);
    entry.replacement.descriptor = -1;
    --open_;
  }
  return std::nullopt;
}

std::optional<FileError> FileBatch::PlaceAll() {
  for (Entry& entry : entries_) {
    if (entry.in_place) continue;
    if (::rename(entry.replacement.temporary.c_str(), entry.replacement.target.c_str()) != 0) {
      const int error_number = errno;
      // What already took its name goes again where nothing had it before;
      // a file it replaced is gone already. A device or pipe written in
      // place is never removed (as root that would unlink /dev/null).
      for (Entry& placed : entries_) {
        if (placed.placed && !placed.in_place && !placed.replacement.replaces) {
          ::unlink(placed.replacement.target.c_str());
        }
      }
      return Fail(entry, error_number);
    }
    entry.placed = true;
  }
  return std::nullopt;
}

std::optional<FileError> FileBatch::Commit() {
  for (Id id = 0; id < entries_.size(); ++id) {
    if (auto error = Finish(id)) return error;
  }
  for (Entry& entry : entries_) {
    if (!entry.in_place) continue;
    const int fd = ::open(entry.replacement.target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    const bool written = fd >= 0 && pc98::WriteAll(fd, entry.held);
    const int error_number = errno;
    if (fd >= 0 && ::close(fd) != 0 && written) return Fail(entry, errno);
    if (!written) return Fail(entry, error_number);
    entry.placed = true;
  }
  if (auto error = PlaceAll()) return error;
  // The lock of an open file is held until its name is taken.
  std::set<FileIdentity> flushed;
  std::optional<FileError> failed;
  for (Entry& entry : entries_) {
    if (entry.replacement.descriptor >= 0) ::close(entry.replacement.descriptor);
    entry.replacement.descriptor = -1;
    if (entry.in_place) continue;
    const fs::path folder = FolderOf(entry.replacement.target);
    const auto identity = IdentityOf(folder.string());
    if (identity && !flushed.insert(*identity).second) continue;
    if (!pc98::FlushFolder(folder) && !failed) {
      failed = FileError{entry.path, std::string("cannot write (") + std::strerror(errno) + ")", kExitIoFailure};
    }
  }
  entries_.clear();
  open_ = 0;
  return failed;
}

void FileBatch::Abandon() {
  for (Entry& entry : entries_) {
    if (entry.in_place || entry.placed) continue;
    ::unlink(entry.replacement.temporary.c_str());
    if (entry.replacement.descriptor >= 0) ::close(entry.replacement.descriptor);
    entry.replacement.descriptor = -1;
  }
  entries_.clear();
  open_ = 0;
}

}  // namespace host
