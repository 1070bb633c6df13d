// A host file written in place of another so that, whenever the process
// stops, the name holds either the whole old file or the whole new one: the
// data goes to a hidden file beside the target, which is flushed and then
// renamed over the target (and the folder flushed after it). The new file
// keeps the old one's permission bits and, where the host allows it, its
// owner; while it is written only its owner may read it.
//
// The hidden files are named ".velkor-save-" and 16 hexadecimal digits,
// opened exclusively and locked while they are written; one that is found
// unlocked is what a stopped process left behind, and is removed whenever a
// new one is made in its folder.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace pc98 {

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
// failure, errno set).
std::optional<FileReplacement> BeginReplacement(const std::filesystem::path& target);
// Flushes the data, gives it the old file's mode and owner and puts it in
// place of the target; false (with the target untouched) when any of that
// fails. The replacement is closed and done in either case.
bool CommitReplacement(FileReplacement& replacement);
// Flushes the data and links it to the target's name, which must still be
// free: a file that took the name meanwhile is never replaced (false with
// errno EEXIST). The folder is not flushed, so that a caller writing several
// new files flushes it once. The replacement is closed and done either way.
bool CommitAsNew(FileReplacement& replacement);
// Closes and removes the hidden file; the target stays as it was.
void AbandonReplacement(FileReplacement& replacement);

// Flushes a folder so that a rename or link in it lasts through a crash; a
// folder that cannot be flushed (not supported there) is no failure, a write
// error is.
bool FlushFolder(const std::filesystem::path& folder);

// Whether a host name is of the hidden files' scheme.
bool IsReplacementName(std::string_view host_name);

}  // namespace pc98
