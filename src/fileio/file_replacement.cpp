#include "file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace pc98 {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = ".velkor-save-";
constexpr int kNameAttempts = 16;
constexpr mode_t kPermissionBits = 07777;

std::string RandomName() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    std::random_device device;
    value = (static_cast<std::uint64_t>(device()) << 32 | device()) ^ static_cast<std::uint64_t>(::getpid());
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return std::string(kPrefix) + digits;
}

// Removes the hidden files of stopped processes: those nobody holds locked.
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

}  // namespace

bool FlushFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool failed = ::fsync(fd) != 0 && errno == EIO;
  ::close(fd);
  return !failed;
}

bool IsReplacementName(std::string_view host_name) {
  return host_name.size() > kPrefix.size() && host_name.substr(0, kPrefix.size()) == kPrefix;
}

std::optional<FileReplacement> BeginReplacement(const fs::path& target) {
  FileReplacement replacement;
  replacement.target = target;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    replacement.replaces = true;
    replacement.mode = old.st_mode & kPermissionBits;
    replacement.owner = old.st_uid;
    replacement.group = old.st_gid;
  } else if (errno != ENOENT) {
    return std::nullopt;
  }
  const fs::path folder = target.parent_path();
  RemoveLeftovers(folder);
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

bool CommitReplacement(FileReplacement& replacement) {
  const int fd = replacement.descriptor;
  if (replacement.replaces) {
    // The owner first: a change of owner clears the set-id bits that the
    // mode then restores. Another user's file is ours from here on, but keeps
    // its group where we belong to it.
    if (::fchown(fd, replacement.owner, replacement.group) != 0) {
      (void)::fchown(fd, static_cast<uid_t>(-1), replacement.group);
    }
    if (::fchmod(fd, replacement.mode) != 0) {
      AbandonReplacement(replacement);
      return false;
    }
  }
  if (::fsync(fd) != 0 || ::rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
    AbandonReplacement(replacement);
    return false;
  }
  // The lock is held until the name is taken, so no cleaner removes the file
  // before; the data is flushed, so the close cannot lose any.
  const bool flushed = FlushFolder(replacement.target.parent_path());
  ::close(fd);
  replacement.descriptor = -1;
  return flushed;
}

bool CommitAsNew(FileReplacement& replacement) {
  const int fd = replacement.descriptor;
  const bool linked = ::fsync(fd) == 0 && ::link(replacement.temporary.c_str(), replacement.target.c_str()) == 0;
  const int link_errno = errno;
  AbandonReplacement(replacement);
  errno = link_errno;
  return linked;
}

void AbandonReplacement(FileReplacement& replacement) {
  if (replacement.descriptor < 0) return;
  ::unlink(replacement.temporary.c_str());
  ::close(replacement.descriptor);
  replacement.descriptor = -1;
}

}  // namespace pc98
