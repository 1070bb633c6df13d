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

namespace host {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Renames from over to only when nothing has that name; 0, or the errno.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
#else
  // Without renameat2 (the web page's file system), an exclusive create
  // takes the name first; the flushed file then replaces that empty one.
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  ::close(fd);
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  const int error = errno;
  ::unlink(to.c_str());
  return error;
#endif
}

// Writes a new file at path with the bytes, never over an existing one: the
// bytes go to a temporary file beside it, flushed, which then takes the
// name only if nothing has it.
std::optional<FileError> WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::string temporary = (folder / ("." + target.filename().string() + ".velkor-XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return FileError{path, std::string("cannot be written (") + std::strerror(errno) + ")", kExitIoFailure};
  std::size_t done = 0;
  // A new file as any other the user makes: 0666 less the umask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  int error = ok ? 0 : errno;
  if (ok && ::fsync(fd) != 0) ok = false, error = errno;
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && (error = RenameNoReplace(temporary, path)) != 0) ok = false;
  if (!ok) {
    ::unlink(temporary.c_str());
    if (error == EEXIST) return FileError{path, "exists; mkdisk does not replace a file", kExitBadInput};
    return FileError{path, std::string("cannot be written (") + std::strerror(error) + ")", kExitIoFailure};
  }
  return std::nullopt;
}

const std::map<std::string, pc98::DiskType> kTypes = {
    {"2hd", pc98::DiskType::k2hd}, {"1.44", pc98::DiskType::k144}, {"2dd", pc98::DiskType::k2dd}};
const std::map<std::string, pc98::ImageFormat> kFormats = {
    {"hdm", pc98::ImageFormat::kRaw}, {"fdi", pc98::ImageFormat::kFdi}, {"d88", pc98::ImageFormat::kD88}};

}  // namespace

pc98::ImageFormat FormatForName(const std::string& file) {
  const std::string name = Lower(std::filesystem::path(file).filename().string());
  if (name.ends_with(".fdi")) return pc98::ImageFormat::kFdi;
  if (name.ends_with(".d88") || name.ends_with(".d68")) return pc98::ImageFormat::kD88;
  return pc98::ImageFormat::kRaw;
}

int RunMkdisk(const MkdiskOptions& options) {
  const pc98::DiskType type = kTypes.at(Lower(options.type));
  const pc98::ImageFormat format =
      options.format.empty() ? FormatForName(options.file) : kFormats.at(Lower(options.format));
  std::error_code ec;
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
