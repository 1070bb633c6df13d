// Files written all or none, one after another, in memory that does not
// grow with their size: each file goes to a hidden file beside its target
// (safe_write.h) and is flushed as soon as it is complete; Commit gives them
// all their names and flushes each folder that received one. A batch that is
// not committed, or whose commit fails, leaves every target as it was.
//
// Devices and pipes (such as /dev/null) cannot wait beside their target:
// their bytes are kept and written in place by Commit, before any other file
// takes its name, so a device that fails leaves none of the new files.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/host_file.h"
#include "fileio/safe_write.h"

namespace host {

class FileBatch {
 public:
  using Id = std::size_t;

  FileBatch() = default;
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;
  ~FileBatch();

  // Starts the next file of the batch (a symlink is followed to the file it
  // names), setting id; an error when it cannot be written there.
  std::optional<FileError> Begin(const std::string& path, Id& id);
  std::optional<FileError> Append(Id id, std::string_view bytes);
  // The file is complete: its data is flushed.
  std::optional<FileError> Finish(Id id);
  // Every file takes its name, or none does (the error says which failed).
  std::optional<FileError> Commit();
  // Removes every file not yet committed.
  void Abandon();

 private:
  struct Entry {
    std::string path;  // as given, for messages
    pc98::FileReplacement replacement;
    bool in_place = false;  // a device or pipe: `held` is written by Commit
    std::string held;
    bool finished = false;
    bool placed = false;
  };
  std::optional<FileError> Fail(const Entry& entry, int error_number);
  std::optional<FileError> PlaceAll();

  std::vector<Entry> entries_;
  std::set<FileIdentity> cleaned_folders_;
  std::size_t open_ = 0;
};

}  // namespace host
