// The converters' inputs: pattern files and PNG sheets read with a bound on
// their size, and the check that no output is one of the inputs.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "fileio/host_file.h"
#include "patterns/pattern_layout.h"

namespace host {

// The largest pattern file: twelve 48 x 48 slots of a T plane and four
// colour planes.
inline constexpr std::size_t kMaxPatternFileBytes = velkor::kPatternStoreBytes;
static_assert(kMaxPatternFileBytes == 17280);
// A sheet of twelve slots holds at most 27,648 dots: even stored without
// compression and with large text chunks it is far below this.
inline constexpr std::size_t kMaxSheetFileBytes = 8u << 20;

FileRead ReadPatternFile(const std::string& path);
FileRead ReadSheetFile(const std::string& path);

// The files a run reads, so that no output replaces one of them (through any
// link or other name: files are compared by device and inode; a file in a
// disk image by its image and its DOS name).
class InputFiles {
 public:
  void Add(const std::string& path);
  // An error (bad input) when output names one of the inputs.
  std::optional<FileError> CheckOutput(const std::string& output) const;

 private:
  struct InImage {
    FileIdentity image;
    std::string name;  // upper case, '\\' between folders
    std::string path;
  };
  std::optional<InImage> InImageOf(const std::string& path) const;

  std::set<FileIdentity> identities_;
  std::vector<std::string> paths_;
  std::vector<InImage> in_images_;
};

}  // namespace host
