/*
 * Builds a blank volume in memory, encodes it as a disk image and puts it on disk under a name
 * that must still be free. RunMkdisk settles the type and format, refuses a taken name early, then
 * hands the finished bytes to WriteNewFile. That function checks the name again and goes through a
 * temporary file, so a failed write leaves no partial image under the requested name.
 */
#include "convert/mkdisk.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "dos/fat_format.h"
#include "fileio/host_file.h"
#include "fileio/safe_write.h"

namespace host {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Writes a new file at path with the bytes, never over an existing one: the
// bytes go to a temporary file beside it, flushed, which then takes the
// name only if nothing has it.
std::optional<FileError> WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // A taken name is the user's mistake and any other errno an I/O failure, so the two get
  // different exit codes.
  const auto failure = [&](int error) -> std::optional<FileError> {
    if (error == EEXIST) return FileError{path, "exists; mkdisk does not replace a file", kExitBadInput};
    return FileError{path, std::string("cannot be written (") + std::strerror(error) + ")", kExitIoFailure};
  };
  std::error_code ec;
  // The link itself is examined, not its target, so a dangling symbolic link also counts as
  // existing.
  if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
    return failure(EEXIST);
  }
  auto replacement = pc98::BeginReplacement(path);
  if (!replacement) return failure(errno);
  if (!pc98::WriteAll(replacement->descriptor, bytes.data(), bytes.size())) {
    // Saved first, because the cleanup call may overwrite errno.
    const int error = errno;
    pc98::AbandonReplacement(*replacement);
    return failure(error);
  }
  if (!pc98::CommitNewFile(*replacement)) return failure(errno);
  return std::nullopt;
}

// Keys are lower case, so look them up with text that has been through Lower.
const std::map<std::string, pc98::DiskType> kTypes = {
    {"2hd", pc98::DiskType::k2hd}, {"1.44", pc98::DiskType::k144}, {"2dd", pc98::DiskType::k2dd}};
const std::map<std::string, pc98::ImageFormat> kFormats = {
    {"hdm", pc98::ImageFormat::kRaw}, {"fdi", pc98::ImageFormat::kFdi}, {"d88", pc98::ImageFormat::kD88}};

}  // namespace

pc98::ImageFormat FormatForName(const std::string& file) {
  // Only the last path component counts: "disks.d88/blank" gives raw sectors, while "A.D88" gives
  // D88.
  const std::string name = Lower(std::filesystem::path(file).filename().string());
  if (name.ends_with(".fdi")) return pc98::ImageFormat::kFdi;
  if (name.ends_with(".d88") || name.ends_with(".d68")) return pc98::ImageFormat::kD88;
  return pc98::ImageFormat::kRaw;
}

int RunMkdisk(const MkdiskOptions& options) {
  // at() throws std::out_of_range for an unknown name and nothing here catches it, so the options
  // must already hold one of the listed names, in any case. The same goes for a format that is not
  // empty.
  const pc98::DiskType type = kTypes.at(Lower(options.type));
  const pc98::ImageFormat format =
      options.format.empty() ? FormatForName(options.file) : kFormats.at(Lower(options.format));
  std::error_code ec;
  // Stops before the image is built; WriteNewFile still has to check, as the name can be taken in
  // the meantime.
  if (std::filesystem::exists(std::filesystem::symlink_status(options.file, ec))) {
    std::fprintf(stderr, "%s\n", FileError{options.file, "exists; mkdisk does not replace a file"}.Line().c_str());
    return kExitBadInput;
  }
  const auto sectors = pc98::BlankVolume(type);
  const auto bytes = pc98::EncodeDiskImage(format, pc98::GeometryOf(type), sectors);
  if (const auto error = WriteNewFile(options.file, bytes)) {
    std::fprintf(stderr, "%s\n", error->Line().c_str());
    return error->exit_code;
  }
  return kExitDone;
}

}  // namespace host
