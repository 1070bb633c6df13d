/*
 * Turns a drive option such as "B=disk,capacity=1000" into a mapping and hands it to the drives.
 * The text is taken apart from both ends: the letter first, then the capacity, and what remains is
 * the path. A regular file is opened as an image, another path must be a folder. Each refusal
 * returns its message before Map is called, so the drives keep their earlier mapping; nullopt
 * means success.
 */
#include "host/drive_options.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/image_drive.h"

namespace host {

std::optional<std::string> ApplyDriveOption(std::string_view value, pc98::Drives& drives) {
  const auto equals = value.find('=');
  if (equals != 1) return "--drive " + std::string(value) + ": expected X=DIR with X one of A, B, C, D";
  // Clearing bit 0x20 folds lower case to upper: 'b' (0x62) becomes 'B' (0x42).
  const char letter = static_cast<char>(value[0] & ~0x20);
  if (letter < 'A' || letter > 'D') return "--drive " + std::string(value) + ": the drive must be A, B, C or D";
  std::string_view rest = value.substr(2);
  pc98::DriveMapping mapping;
  const auto comma = rest.find(",capacity=");
  if (comma != std::string_view::npos) {
    const std::string_view number = rest.substr(comma + 10);
    std::uint64_t bytes = 0;
    // The number must use up the rest of the text: "1000k" stops at the k and is refused, as is a
    // value too large for 64 bits.
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), bytes);
    if (ec != std::errc() || ptr != number.data() + number.size()) {
      return "--drive " + std::string(value) + ": capacity must be a number of bytes";
    }
    mapping.capacity_bytes = bytes;
    rest = rest.substr(0, comma);
  }
  if (rest.empty()) return "--drive " + std::string(value) + ": the folder is missing";
  std::error_code ec;
  if (std::filesystem::is_regular_file(std::filesystem::path(rest), ec)) {
    if (mapping.capacity_bytes) return "--drive " + std::string(value) + ": an image has its own capacity";
    pc98::OpenedImage opened = pc98::ImageDrive::Open(std::filesystem::path(rest));
    if (!opened.drive) return std::string(rest) + ": " + opened.error;
    mapping.image = std::move(opened.drive);
    drives.Map(letter - 'A', std::move(mapping));
    return std::nullopt;
  }
  const std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(rest), ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    return "--drive " + std::string(value) + ": " + std::string(rest) + " is neither a folder nor a disk image";
  }
  mapping.folder = folder.lexically_normal().string();
  drives.Map(letter - 'A', std::move(mapping));
  return std::nullopt;
}

void MapDefaultDrive(pc98::Drives& drives) {
  // Runs after the options to have effect only where they left drive 0 without a folder or image.
  if (!drives.mapping(0).folder.empty() || drives.mapping(0).image) return;
  std::error_code ec;
  const auto folder = std::filesystem::current_path(ec);
  if (!ec) drives.Map(0, {folder.string(), std::nullopt});
}

}  // namespace host
