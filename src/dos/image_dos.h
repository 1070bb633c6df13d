// The DOS file services on drives whose disk is an image (image_drive.h).
// Each call answers for a name or handle on an image drive and gives
// nothing for any other, which the folder services then take.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_files.h"
#include "dos/drives.h"

namespace pc98 {
class ImageDrive;
}

namespace pc98::image_dos {

struct Context {
  Drives& drives;
  DosFileState& files;
  int default_drive;
  std::uint8_t* dta;
};

std::optional<DosResult> ChangeDirectory(const Context& context, std::string_view path);
// On success the search is set up in the DTA; find next gives its first entry.
std::optional<DosResult> PrepareSearch(const Context& context, std::string_view pattern, std::uint8_t attributes);
std::optional<DiskSpace> FreeSpace(const Context& context, int drive);
std::optional<DosResult> Create(const Context& context, std::string_view name);
std::optional<DosResult> Open(const Context& context, std::string_view name, std::uint8_t access);
std::optional<DosResult> Close(const Context& context, std::uint16_t handle);
std::optional<DosResult> Read(const Context& context, std::uint16_t handle, std::uint8_t* buffer, std::uint16_t count);
std::optional<DosResult> Write(const Context& context, std::uint16_t handle, const std::uint8_t* buffer,
                               std::uint16_t count);
std::optional<DosResult> Delete(const Context& context, std::string_view name);
std::optional<DosResult> Rename(const Context& context, std::string_view from, std::string_view to);
// Machine::CreateReplacement and CommitReplacement on an image drive
// (dos_image_replacement.cpp); closing the handle drops the data.
std::optional<DosResult> CreateReplacement(const Context& context, std::string_view name);
std::optional<DosResult> CommitReplacement(const Context& context, std::uint16_t handle);

// Create's name checks and handle, with the drive's file made by make.
using MakeFile = std::function<DosResult(ImageDrive&, const std::vector<std::string>&, const FcbName&)>;
std::optional<DosResult> CreateWith(const Context& context, std::string_view name, const MakeFile& make);

}  // namespace pc98::image_dos
