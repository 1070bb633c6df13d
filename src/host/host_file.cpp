// Whole-file reads and replacing writes on POSIX file descriptors, so every
// step of a write can be checked and flushed.
#include "host/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace host {
namespace {

namespace fs = std::filesystem;

FileError IoError(const std::string& path, const std::string& doing, int error_number) {
  return {path, doing + " (" + std::strerror(error_number) + ")", kExitIoFailure};
}

// A write may take only part of the bytes, so the view shrinks by what was taken and the loop goes
// on. An interrupted call moved nothing and is repeated; on another failure errno is left for the
// caller.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A name beside the target that no other writer uses: hidden, with the
// process id and a counter.
std::string TemporaryName(const fs::path& target) {
  // The counter is atomic, so threads of one process get different names. In process 42 the third
  // call for "a.txt" gives ".a.txt.42.2.tmp".
  static std::atomic<unsigned> counter{0};
  const fs::path name = std::string(".") + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                        std::to_string(counter.fetch_add(1)) + ".tmp";
  return (target.parent_path() / name).string();
}

// Writes through the existing name, for targets that a rename would replace with a regular file.
// There is no O_CREAT, so the target must exist.
std::optional<FileError> WriteInPlace(const std::string& path, const std::string& real, std::string_view bytes) {
  const int fd = ::open(real.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return IoError(path, "cannot write", errno);
  const bool written = WriteAll(fd, bytes);
  // Saved at once because close may overwrite errno.
  const int write_errno = errno;
  if (::close(fd) != 0 || !written) return IoError(path, "cannot write", written ? errno : write_errno);
  return std::nullopt;
}

// The target keeps its old content until the rename, so a failure before it costs only the
// temporary file. The folder must allow new files, and the temporary file lies in it because
// rename cannot cross file systems.
std::optional<FileError> WriteBeside(const std::string& path, const fs::path& target, std::string_view bytes,
                                     std::optional<mode_t> keep_mode) {
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryName(target);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL refuses a name already present, and only that case is worth another name; other
    // errors would recur.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return IoError(path, "cannot write", errno);
  bool ok = WriteAll(fd, bytes);
  // The umask trims the mode given to open, so the old file's bits are set explicitly, before the
  // new file takes the name.
  if (ok && keep_mode) ok = ::fchmod(fd, *keep_mode) == 0;
  // Flushed before the rename; otherwise a crash could leave the target's name on incomplete data.
  if (ok) ok = ::fsync(fd) == 0;
  int error_number = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error_number = errno;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    error_number = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return IoError(path, "cannot write", error_number);
  }
  // The new name is an entry of the folder, which needs its own flush. A bare "a.txt" has no
  // parent path, so "." is used.
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return std::nullopt;
}

}  // namespace

FileRead ReadWholeFile(const std::string& path) {
  FileRead result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = IoError(path, "cannot open", errno);
    return result;
  }
  struct stat info {};
  // A folder can be opened for reading, so it is caught here and reported as bad input rather than
  // as a read failure.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    result.error = FileError{path, "is a folder, not a file", kExitBadInput};
    return result;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Bytes read before the failure stay in the result, so callers must look at error first.
      result.error = IoError(path, "cannot read", errno);
      break;
    }
    if (got == 0) break;
    result.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return result;
}

std::optional<FileError> WriteWholeFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return FileError{path, "empty file name", kExitBadInput};
  std::error_code error;
  fs::path target = path;
  // A rename onto a link would replace the link itself, so the file it leads to becomes the
  // target. Messages still carry the path as given.
  if (fs::is_symlink(fs::symlink_status(target, error))) {
    const fs::path real = fs::weakly_canonical(target, error);
    if (error) return IoError(path, "cannot follow the link", error.value());
    target = real;
  }
  struct stat info {};
  std::optional<mode_t> keep_mode;
  if (::stat(target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return FileError{path, "is a folder, not a file", kExitBadInput};
    if (!S_ISREG(info.st_mode)) return WriteInPlace(path, target.string(), bytes);
    // Drops the file type and keeps the permission and set-id bits: 0100644 becomes 0644. When
    // stat fails, keep_mode stays empty and the umask decides.
    keep_mode = info.st_mode & 07777;
  }
  return WriteBeside(path, target, bytes, keep_mode);
}

}  // namespace host
