// Whole-file reads and writes for the subcommands and other host outputs.
// A write never leaves a partial file under the name: the bytes go to a new
// file beside the target, are flushed, and are renamed over it.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Exit codes of the command line: done, an I/O failure, a usage error or bad
// input.
inline constexpr int kExitDone = 0;
inline constexpr int kExitIoFailure = 1;
inline constexpr int kExitBadInput = 2;

// What went wrong with one file, for the one-line message
// "velkor: FILE: what is wrong".
struct FileError {
  std::string file;
  std::string what;
  int exit_code = kExitBadInput;

  std::string Line() const { return "velkor: " + file + ": " + what; }
};

// The whole file, or an I/O error (exit code 1; a folder is bad input).
struct FileRead {
  std::string bytes;
  std::optional<FileError> error;
};
FileRead ReadWholeFile(const std::string& path);

// The whole file when it holds at most max_bytes; a longer one (or a device
// that gives more) is bad input, "larger than any KIND", found from its size
// or after reading max_bytes + 1 bytes: time and memory stay bounded.
FileRead ReadFileAtMost(const std::string& path, std::size_t max_bytes, std::string_view kind);

// The device and inode of the file a path names (links followed), or none
// when it names nothing. Two paths with one identity are one file.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Replaces the file at path with bytes. A symlink is followed and the file it
// names is replaced; an existing file keeps its permission bits; a device or
// pipe (such as /dev/null) is written in place. On failure the old file is
// untouched and no temporary file is left.
std::optional<FileError> WriteWholeFile(const std::string& path, std::string_view bytes);

// WriteWholeFile, or for the name "-" the bytes on standard output (as they
// are: nothing else is written there).
std::optional<FileError> WriteFileOrStandardOutput(const std::string& path, std::string_view bytes);

// One file of a batch: where it goes and its bytes.
struct PendingFile {
  std::string path;
  std::string_view bytes;
};

// Writes several files as WriteWholeFile does, all or none, through a
// FileBatch (file_batch.h): each file is written beside its target and
// flushed, devices and pipes are written next, then every file takes its name
// and each folder that received one is flushed; a failure on the way leaves
// every target as it was.
std::optional<FileError> WriteWholeFiles(const std::vector<PendingFile>& files);

}  // namespace host
