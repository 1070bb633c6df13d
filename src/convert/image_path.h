// Files inside disk images on the command line: "IMAGE:NAME" (such as
// game.hdm:HERO.DAT or game.hdm:SPRITES\HERO.DAT) names the file NAME on the
// disk in the image file IMAGE, read and written through the same drive code
// as the machine's image drives: a written file takes its name only once
// all of it is on the disk, the image on the host is replaced whole, and a
// write-protected, damaged or full disk is refused with nothing changed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fileio/host_file.h"

namespace host {

struct ImagePath {
  std::string image;  // the host file of the image
  std::string name;   // the DOS path on the disk
};

// The image path a command-line name stands for: a name that is no host
// file, holding a ':' after a part that is an existing host file or ends in
// an image extension (.hdm, .hdb, .fdi, .d88, .d68, .img, .ima, .dup, .xdf).
std::optional<ImagePath> ImagePathOf(const std::string& path);

// The whole file, from the host or from an image.
FileRead ReadInputFile(const std::string& path);

// Writes the files as WriteWholeFiles does; those inside images after the
// host ones, each image checked before anything is written.
std::optional<FileError> WriteOutputFiles(const std::vector<PendingFile>& files);
inline std::optional<FileError> WriteOutputFile(const std::string& path, std::string_view bytes) {
  return WriteOutputFiles({{path, bytes}});
}

// velkor ls IMAGE[:FOLDER]: the normal files of a folder of the disk, two to a
// row with their sizes, then the free bytes, as the editor lists a drive.
struct ListOutcome {
  std::string out;
  std::optional<FileError> error;
};
ListOutcome ListImage(const std::string& path);

}  // namespace host
