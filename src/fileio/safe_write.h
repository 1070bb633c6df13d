// The one way a host file is written safely, whenever the process stops:
//
// - ReadUpTo, WriteUpTo and WriteAll move bytes through a descriptor,
//   retrying interrupted and short transfers;
// - a FileReplacement writes a file in place of another (or under a new
//   name) so that the name holds either the whole old file or the whole new
//   one: the data goes to a hidden file beside the target, which is flushed
//   and then renamed over the target (or linked to a free name), and the
//   folder is flushed after it. The new file keeps the old one's permission
//   bits and, where the host allows it, its owner; while it is written only
//   its owner may read it.
//
// The hidden files are named ".velkor-save-" and 16 hexadecimal digits,
// opened exclusively and locked while they are written; one that is found
// unlocked is what a stopped process left behind, and is removed whenever a
// new one is made in its folder.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace pc98 {

// Reads or writes up to size bytes, retrying interrupted and short calls,
// and gives how many moved; fewer than size means an error (errno set) or,
// for a read, the end of the file.
std::size_t ReadUpTo(int fd, void* data, std::size_t size);
std::size_t WriteUpTo(int fd, const void* data, std::size_t size);
// Every byte written; false with errno set otherwise.
bool WriteAll(int fd, const void* data, std::size_t size);
inline bool WriteAll(int fd, std::string_view bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }

struct FileReplacement {
  int descriptor = -1;              // open for writing, locked
  std::filesystem::path temporary;  // the hidden file beside the target
  std::filesystem::path target;
  bool replaces = false;  // the target exists; the fields below are its own
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// Starts writing a file that is to take the target's name (nothing on
// failure, errno set). A target that exists and is no regular file (a
// device, pipe or folder) is refused: EINVAL, or EISDIR for a folder.
std::optional<FileReplacement> BeginReplacement(const std::filesystem::path& target);
// The same without looking for leftovers, for a batch of many files that
// calls RemoveLeftovers once for each folder first.
std::optional<FileReplacement> BeginBatchReplacement(const std::filesystem::path& target);
// Removes the hidden files that stopped processes left in the folder: those
// nobody holds locked.
void RemoveLeftovers(const std::filesystem::path& folder);
// Gives the data the old file's mode and owner; false (errno set) when that
// fails.
bool AdoptTarget(FileReplacement& replacement);
// AdoptTarget and a flush of the data; false (errno
// set) when that fails. The replacement stays open.
bool FlushReplacement(FileReplacement& replacement);
// Puts a flushed replacement in place of the target (without a folder
// flush); false (errno set, the hidden file removed) when the rename fails.
// The replacement is closed in either case.
bool PlaceReplacement(FileReplacement& replacement);
// FlushReplacement, PlaceReplacement and the flush of the folder; false
// (with the target untouched) when any of that fails. The replacement is
// closed and done in either case.
bool CommitReplacement(FileReplacement& replacement);
// Flushes the data and gives it the target's name only if no file has that
// name (EEXIST otherwise), then flushes the folder. The replacement is
// closed and done in either case.
bool CommitNewFile(FileReplacement& replacement);
// Closes and removes the hidden file; the target stays as it was.
void AbandonReplacement(FileReplacement& replacement);

// Flushes a folder so that a rename or link in it lasts through a crash; a
// folder that cannot be flushed (not supported there) is no failure, a write
// error is.
bool FlushFolder(const std::filesystem::path& folder);

// Whether a host name is of the hidden files' scheme.
bool IsReplacementName(std::string_view host_name);

}  // namespace pc98
