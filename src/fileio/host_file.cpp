// Whole-file reads and replacing writes on POSIX file descriptors, so every
// step of a write can be checked and flushed.
#include "fileio/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "fileio/safe_write.h"

namespace host {
namespace {

namespace fs = std::filesystem;

FileError IoError(const std::string& path, const std::string& doing, int error_number) {
  return {path, doing + " (" + std::strerror(error_number) + ")", kExitIoFailure};
}

// One file of a batch on its way: its target, and the hidden file beside it
// (for regular files) once written.
struct Step {
  const PendingFile* file;
  fs::path target;
  bool in_place = false;  // a device or pipe
  bool fresh = false;     // nothing had the target's name
  std::optional<pc98::FileReplacement> replacement;
};

std::optional<FileError> Resolve(const PendingFile& file, Step& step) {
  step.file = &file;
  if (file.path.empty()) return FileError{file.path, "empty file name", kExitBadInput};
  std::error_code error;
  step.target = file.path;
  if (fs::is_symlink(fs::symlink_status(step.target, error))) {
    const fs::path real = fs::weakly_canonical(step.target, error);
    if (error) return IoError(file.path, "cannot follow the link", error.value());
    step.target = real;
  }
  struct stat info {};
  if (::stat(step.target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return FileError{file.path, "is a folder, not a file", kExitBadInput};
    step.in_place = !S_ISREG(info.st_mode);
  } else {
    step.fresh = errno == ENOENT;
  }
  return std::nullopt;
}

// Writes the hidden file, leaving it open for the flush.
std::optional<FileError> WriteTemporary(Step& step) {
  step.replacement = pc98::BeginReplacement(step.target);
  if (!step.replacement) return IoError(step.file->path, "cannot write", errno);
  if (!pc98::WriteAll(step.replacement->descriptor, step.file->bytes) || !pc98::AdoptTarget(*step.replacement)) {
    return IoError(step.file->path, "cannot write", errno);
  }
  return std::nullopt;
}

std::optional<FileError> WriteInPlace(const Step& step) {
  const int fd = ::open(step.target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return IoError(step.file->path, "cannot write", errno);
  const bool written = pc98::WriteAll(fd, step.file->bytes);
  const int write_errno = errno;
  if (::close(fd) != 0 || !written) return IoError(step.file->path, "cannot write", written ? errno : write_errno);
  return std::nullopt;
}

// Flushes the written files: each one alone for a single file, else the file
// system of each once.
std::optional<FileError> Flush(std::vector<Step>& steps, std::size_t regular) {
  std::set<dev_t> flushed;
  for (Step& step : steps) {
    if (!step.replacement) continue;
    const int fd = step.replacement->descriptor;
    bool ok = true;
    if (regular == 1) {
      ok = ::fsync(fd) == 0;
    } else {
      struct stat info {};
      ok = ::fstat(fd, &info) == 0;
      if (ok && flushed.insert(info.st_dev).second) ok = ::syncfs(fd) == 0;
    }
    if (!ok) return IoError(step.file->path, "cannot write", errno);
  }
  return std::nullopt;
}

void Discard(std::vector<Step>& steps) {
  for (Step& step : steps) {
    if (step.replacement) pc98::AbandonReplacement(*step.replacement);
    step.replacement.reset();
  }
}

// Flushes the folders in which a file replaced an older one, so that the
// new one stays. A file under a new name needs no such flush: its data is on
// disk before the rename, so after a crash the name holds the whole file or
// is not there at all (nothing older is lost, and the same run makes it
// again); the flush would only add a journal commit to every new output.
void FlushFolders(const std::vector<Step>& steps) {
  std::set<std::string> folders;
  for (const Step& step : steps) {
    if (step.in_place || step.fresh) continue;
    folders.insert(step.target.parent_path().empty() ? "." : step.target.parent_path().string());
  }
  for (const std::string& folder : folders) pc98::FlushFolder(folder);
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
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    result.error = FileError{path, "is a folder, not a file", kExitBadInput};
    return result;
  }
  if (info.st_size > 0) result.bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    errno = 0;
    const std::size_t got = pc98::ReadUpTo(fd, buffer, sizeof buffer);
    result.bytes.append(buffer, got);
    if (got == sizeof buffer) continue;
    if (errno != 0) result.error = IoError(path, "cannot read", errno);
    break;
  }
  ::close(fd);
  return result;
}

std::optional<FileError> WriteWholeFile(const std::string& path, std::string_view bytes) {
  return WriteWholeFiles({{path, bytes}});
}

std::optional<FileError> WriteWholeFiles(const std::vector<PendingFile>& files) {
  std::vector<Step> steps(files.size());
  std::size_t regular = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (auto error = Resolve(files[i], steps[i])) return error;
    if (!steps[i].in_place) ++regular;
  }
  for (Step& step : steps) {
    if (step.in_place) continue;
    if (auto error = WriteTemporary(step)) {
      Discard(steps);
      return error;
    }
  }
  if (auto error = Flush(steps, regular)) {
    Discard(steps);
    return error;
  }
  for (Step& step : steps) {
    if (step.in_place) continue;
    if (!pc98::PlaceReplacement(*step.replacement)) {
      const FileError error = IoError(step.file->path, "cannot write", errno);
      Discard(steps);
      return error;
    }
    step.replacement.reset();
  }
  FlushFolders(steps);
  for (const Step& step : steps) {
    if (!step.in_place) continue;
    if (auto error = WriteInPlace(step)) return error;
  }
  return std::nullopt;
}

}  // namespace host
