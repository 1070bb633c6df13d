// velkor mkdisk FILE [--type 2hd|1.44|2dd] [--format hdm|fdi|d88]: writes a
// blank formatted floppy disk image, refusing to replace an existing file.
#pragma once

#include <optional>
#include <string>

#include "dos/disk_image.h"

namespace host {

struct MkdiskOptions {
  std::string file;
  std::string type = "2hd";  // 2hd, 1.44 or 2dd
  std::string format;        // hdm, fdi or d88; empty: by the file's extension
};

// The exit code; errors are printed as one line.
int RunMkdisk(const MkdiskOptions& options);

// The format a file name asks for: FDI for ".fdi", D88 for ".d88" and
// ".d68", raw sectors otherwise.
pc98::ImageFormat FormatForName(const std::string& file);

}  // namespace host
