/*
 * Checks an option's text step by step and maps the drive it names: first the letter, then the
 * tilde and the capacity suffix, and what remains is tried as a disk image before it is tried as a
 * folder. Errors come back as text, and Map is called just before success is returned, so a
 * rejected option leaves the drives as they were. MapDefaultDrive looks at what is already mapped,
 * so it has to run after the options.
 */
#include "run/drive_options.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "dos/image_drive.h"
#include "run/quoted.h"

namespace host {

namespace {

// The home folder of the user running us, or of the named user.
std::optional<std::string> HomeFolder(const std::string& user) {
  if (user.empty()) {
    // An unset or empty HOME falls through to the password entry; a named user's folder is never
    // taken from HOME.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return std::string(home);
  }
  const passwd* entry = user.empty() ? ::getpwuid(::getuid()) : ::getpwnam(user.c_str());
  if (entry == nullptr || entry->pw_dir == nullptr || *entry->pw_dir == '\0') return std::nullopt;
  return std::string(entry->pw_dir);
}

}  // namespace

std::string ExpandHome(std::string_view path) {
  if (path.empty() || path.front() != '~') return std::string(path);
  // For "~USER/x" the slash is at 5, the user is "USER" and "/x" is appended to the home folder.
  // "~/x" and a bare "~" give an empty user.
  const auto slash = path.find('/');
  const std::string user(path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1));
  const auto home = HomeFolder(user);
  if (!home) return std::string(path);
  return *home + std::string(slash == std::string_view::npos ? std::string_view{} : path.substr(slash));
}

std::optional<std::string> ApplyDriveOption(std::string_view value, pc98::Drives& drives) {
  const std::string option = "--drive " + Quoted(value);
  const auto equals = value.find('=');
  // Index 1 means exactly one character before the sign. An empty value or one without "=" fails
  // here too, so value[0] below exists.
  if (equals != 1) return option + ": expected X=DIR with X one of A, B, C, D";
  // Clearing bit 20h folds lower case to upper: "a" (61h) becomes "A" (41h).
  const char letter = static_cast<char>(value[0] & ~0x20);
  if (letter < 'A' || letter > 'D') return option + ": the drive must be A, B, C or D";
  const pc98::DriveMapping& given = drives.mapping(letter - 'A');
  if (!given.folder.empty() || given.image) {
    return option + ": drive " + std::string(1, letter) + " is given twice (one --drive a drive)";
  }
  // This string owns the characters that rest and number point into, so it must outlive both.
  const std::string expanded = ExpandHome(value.substr(2));
  std::string_view rest = expanded;
  pc98::DriveMapping mapping;
  const auto comma = rest.find(",capacity=");
  if (comma != std::string_view::npos) {
    const std::string_view number = rest.substr(comma + 10);
    std::uint64_t bytes = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), bytes);
    // from_chars stops at the first non-digit and still reports success, so the end pointer is
    // compared as well: "12k" is refused. An empty or too large number sets ec.
    if (ec != std::errc() || ptr != number.data() + number.size()) {
      return option + ": capacity must be a number of bytes";
    }
    mapping.capacity_bytes = bytes;
    rest = rest.substr(0, comma);
  }
  if (rest.empty()) return option + ": the folder is missing";
  std::error_code ec;
  // A path that does not exist gives false here and is reported by the folder check below.
  if (std::filesystem::is_regular_file(std::filesystem::path(rest), ec)) {
    if (mapping.capacity_bytes) return option + ": an image has its own capacity";
    pc98::OpenedImage opened = pc98::ImageDrive::Open(std::filesystem::path(rest));
    if (!opened.drive) return Quoted(rest) + ": " + opened.error;
    if (!opened.drive->problem().empty()) {
      return Quoted(rest) + ": is not a FAT disk (" + opened.drive->problem() + "); velkor mkdisk makes one";
    }
    // One image in two drives is one disk: two copies in memory would each
    // store over the other's changes.
    for (int other = 0; other < pc98::kDriveCount; ++other) {
      const auto& image = drives.mapping(other).image;
      if (image && other != letter - 'A' && image->path() == opened.drive->path()) opened.drive = image;
    }
    mapping.image = std::move(opened.drive);
    drives.Map(letter - 'A', std::move(mapping));
    return std::nullopt;
  }
  const std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(rest), ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    return option + ": " + Quoted(rest) + " is neither a folder nor a disk image";
  }
  // The normal form is made from the text alone: "/a/../b" becomes "/b" and symbolic links are not
  // resolved.
  mapping.folder = folder.lexically_normal().string();
  drives.Map(letter - 'A', std::move(mapping));
  return std::nullopt;
}

void MapDefaultDrive(pc98::Drives& drives) {
  if (!drives.mapping(0).folder.empty() || drives.mapping(0).image) return;
  std::error_code ec;
  const auto folder = std::filesystem::current_path(ec);
  // If the current folder cannot be found, A: stays unmapped.
  if (!ec) drives.Map(0, {folder.string(), std::nullopt});
}

}  // namespace host
