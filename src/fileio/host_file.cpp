// Whole-file reads and replacing writes on POSIX file descriptors, so every
// step of a write can be checked and flushed.
#include "fileio/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fileio/file_batch.h"
#include "fileio/safe_write.h"

namespace host {
namespace {

// A missing file passed with "cannot open" gives "cannot open (No such file or directory)" and
// exit code 1.
FileError IoError(const std::string& path, const std::string& doing, int error_number) {
  return {path, doing + " (" + std::strerror(error_number) + ")", kExitIoFailure};
}

}  // namespace

// After a read error the bytes already gathered stay in the result, so callers must check error
// before using them.
FileRead ReadWholeFile(const std::string& path) {
  FileRead result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = IoError(path, "cannot open", errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    result.error = FileError{path, "is a folder, not a file", kExitBadInput};
    return result;
  }
  // The size only saves reallocations; the loop below reads to the end even where st_size is 0, as
  // for a pipe.
  if (info.st_size > 0) result.bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    // ReadUpTo returns a short count at the end of the file as well as on failure, and an errno
    // left by an earlier call would be taken for a read error.
    errno = 0;
    const std::size_t got = pc98::ReadUpTo(fd, buffer, sizeof buffer);
    result.bytes.append(buffer, got);
    // A full buffer may have more behind it: a file of exactly 65536 bytes takes a second pass
    // that gets 0 and ends the loop.
    if (got == sizeof buffer) continue;
    if (errno != 0) result.error = IoError(path, "cannot read", errno);
    break;
  }
  ::close(fd);
  return result;
}

FileRead ReadFileAtMost(const std::string& path, std::size_t max_bytes, std::string_view kind) {
  FileRead result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = IoError(path, "cannot open", errno);
    return result;
  }
  const FileError too_large{
      path, "larger than any " + std::string(kind) + " (" + std::to_string(max_bytes) + " bytes at most)",
      kExitBadInput};
  struct stat info {};
  // If fstat fails, info stays zeroed, neither test matches and the read below decides.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    result.error = FileError{path, "is a folder, not a file", kExitBadInput};
  } else if (S_ISREG(info.st_mode) && static_cast<unsigned long long>(info.st_size) > max_bytes) {
    result.error = too_large;
  }
  if (result.error) {
    ::close(fd);
    return result;
  }
  // One byte more than allowed tells a longer file (or endless device).
  result.bytes.resize(max_bytes + 1);
  errno = 0;
  const std::size_t got = pc98::ReadUpTo(fd, result.bytes.data(), result.bytes.size());
  // A completely filled buffer already means the file is too long, so errno matters only for a
  // short count.
  if (got < result.bytes.size() && errno != 0) result.error = IoError(path, "cannot read", errno);
  ::close(fd);
  result.bytes.resize(got);
  // With max_bytes 10 the buffer holds 11: getting 10 is accepted, getting 11 is too large.
  if (!result.error && got > max_bytes) result.error = too_large;
  if (result.error) result.bytes.clear();
  return result;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)};
}

std::optional<FileError> WriteWholeFile(const std::string& path, std::string_view bytes) {
  return WriteWholeFiles({{path, bytes}});
}

std::optional<FileError> WriteFileOrStandardOutput(const std::string& path, std::string_view bytes) {
  if (path != "-") return WriteWholeFile(path, bytes);
  // Text still buffered by stdio must go out first, since WriteAll bypasses that buffer and would
  // overtake it.
  std::fflush(stdout);
  if (!pc98::WriteAll(STDOUT_FILENO, bytes)) return IoError("-", "cannot write standard output", errno);
  return std::nullopt;
}

std::optional<FileError> WriteWholeFiles(const std::vector<PendingFile>& files) {
  // An early return below destroys the batch, whose destructor removes the hidden files made so
  // far.
  FileBatch batch;
  for (const PendingFile& file : files) {
    FileBatch::Id id = 0;
    if (auto error = batch.Begin(file.path, id)) return error;
    if (auto error = batch.Append(id, file.bytes)) return error;
    if (auto error = batch.Finish(id)) return error;
  }
  return batch.Commit();
}

}  // namespace host
