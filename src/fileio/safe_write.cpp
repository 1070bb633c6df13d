#include "fileio/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace pc98 {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = ".velkor-save-";
constexpr int kNameAttempts = 16;
constexpr mode_t kPermissionBits = 07777;

// Bytes from the system's random source; false when it has none ready.
bool RandomBytes(void* bytes, std::size_t count) {
#ifdef __EMSCRIPTEN__
  return ::getentropy(bytes, count) == 0;
#else
  return ::getrandom(bytes, count, GRND_NONBLOCK) == static_cast<ssize_t>(count);
#endif
}

// Renames from to a name nothing has; -1 with errno otherwise.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#else
  // Without renameat2 (the web page's file system, which has no links
  // either), an exclusive create takes the name first; the flushed file then
  // replaces that empty one.
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  ::close(fd);
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  const int error = errno;
  ::unlink(to.c_str());
  errno = error;
  return -1;
#endif
}

std::string RandomName() {
  std::uint64_t value = 0;
  if (!RandomBytes(&value, sizeof value)) {
    std::random_device device;
    value = (static_cast<std::uint64_t>(device()) << 32 | device()) ^ static_cast<std::uint64_t>(::getpid());
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return std::string(kPrefix) + digits;
}

// The folder a target lies in ("." for a bare name).
fs::path FolderOf(const fs::path& target) {
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

}  // namespace

std::size_t ReadUpTo(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t WriteUpTo(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool WriteAll(int fd, const void* data, std::size_t size) { return WriteUpTo(fd, data, size) == size; }

bool FlushFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool failed = ::fsync(fd) != 0 && errno == EIO;
  ::close(fd);
  return !failed;
}

void RemoveLeftovers(const fs::path& folder) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return;
  const int folder_fd = ::dirfd(directory);
  while (const dirent* entry = ::readdir(directory)) {
    if (!IsReplacementName(entry->d_name)) continue;
    const int fd = ::openat(folder_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::fstatat(folder_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino &&
        named.st_dev == opened.st_dev) {
      ::unlinkat(folder_fd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(directory);
}

bool IsReplacementName(std::string_view host_name) {
  return host_name.size() > kPrefix.size() && host_name.substr(0, kPrefix.size()) == kPrefix;
}

std::optional<FileReplacement> BeginReplacement(const fs::path& target) {
  RemoveLeftovers(FolderOf(target));
  return BeginBatchReplacement(target);
}

std::optional<FileReplacement> BeginBatchReplacement(const fs::path& target) {
  FileReplacement replacement;
  replacement.target = target;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    // Only a regular file is replaced: a device, pipe or folder under the
    // name is never renamed over (as root that would put a file in place of
    // /dev/null).
    if (!S_ISREG(old.st_mode)) {
      errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
      return std::nullopt;
    }
    replacement.replaces = true;
    replacement.mode = old.st_mode & kPermissionBits;
    replacement.owner = old.st_uid;
    replacement.group = old.st_gid;
  } else if (errno != ENOENT) {
    return std::nullopt;
  }
  const fs::path folder = FolderOf(target);
  // A new file gets the usual mode (the umask applies); a replaced one is
  // private until it takes the old one's mode.
  const mode_t mode = replacement.replaces ? 0600 : 0666;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    replacement.temporary = folder / RandomName();
    const int fd = ::open(replacement.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return std::nullopt;
    replacement.descriptor = fd;
    ::flock(fd, LOCK_EX | LOCK_NB);
    return replacement;
  }
  return std::nullopt;
}

bool AdoptTarget(FileReplacement& replacement) {
  const int fd = replacement.descriptor;
  if (replacement.replaces) {
    // The owner first: a change of owner clears the set-id bits that the
    // mode then restores. Another user's file is ours from here on, but keeps
    // its group where we belong to it.
    if (::fchown(fd, replacement.owner, replacement.group) != 0) {
      (void)::fchown(fd, static_cast<uid_t>(-1), replacement.group);
    }
    if (::fchmod(fd, replacement.mode) != 0) return false;
  }
  return true;
}

bool FlushReplacement(FileReplacement& replacement) {
  return AdoptTarget(replacement) && ::fsync(replacement.descriptor) == 0;
}

bool PlaceReplacement(FileReplacement& replacement) {
  if (::rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
    const int error = errno;
    AbandonReplacement(replacement);
    errno = error;
    return false;
  }
  // The lock is held until the name is taken, so no cleaner removes the file
  // before; the data is flushed, so the close cannot lose any.
  ::close(replacement.descriptor);
  replacement.descriptor = -1;
  return true;
}

bool CommitReplacement(FileReplacement& replacement) {
  if (!FlushReplacement(replacement)) {
    const int error = errno;
    AbandonReplacement(replacement);
    errno = error;
    return false;
  }
  return PlaceReplacement(replacement) && FlushFolder(FolderOf(replacement.target));
}

bool CommitNewFile(FileReplacement& replacement) {
  if (!FlushReplacement(replacement)) {
    const int error = errno;
    AbandonReplacement(replacement);
    errno = error;
    return false;
  }
  // A hard link takes a free name only; where the file system has no links
  // (some network and FUSE ones, and the web page's, which says EMLINK), an
  // exclusive rename does the same.
  int placed = ::link(replacement.temporary.c_str(), replacement.target.c_str());
  if (placed != 0 && (errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK)) {
    placed = RenameNoReplace(replacement.temporary, replacement.target);
  }
  const int error = errno;
  AbandonReplacement(replacement);
  if (placed != 0) {
    errno = error;
    return false;
  }
  return FlushFolder(FolderOf(replacement.target));
}

void AbandonReplacement(FileReplacement& replacement) {
  if (replacement.descriptor < 0) return;
  ::unlink(replacement.temporary.c_str());
  ::close(replacement.descriptor);
  replacement.descriptor = -1;
}

}  // namespace pc98
