// Result values and bookkeeping of the machine's MS-DOS file services
// (machine.h, block "MS-DOS: files and drives"; implemented in
// dos_files.cpp). A failed call sets the carry flag and gives an MS-DOS
// error code; nothing throws.
//
// Choices of this machine: a floppy drive without a disk fails every call
// that needs the disk with "drive not ready" (15h), since no critical-error
// handler asks the user; names are cut at the first blank or NUL; the search
// returns a folder's entries in name order and fills the rest of the DTA's
// name field with NULs (MS-DOS leaves it undefined); a full disk stops a
// write short (fewer bytes reported, carry clear), as MS-DOS does.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "drives.h"
#include "fileio/safe_write.h"

namespace pc98 {

namespace dos_error {
inline constexpr std::uint16_t kFileNotFound = 0x02;
inline constexpr std::uint16_t kPathNotFound = 0x03;
inline constexpr std::uint16_t kTooManyOpenFiles = 0x04;
inline constexpr std::uint16_t kAccessDenied = 0x05;
inline constexpr std::uint16_t kInvalidHandle = 0x06;
inline constexpr std::uint16_t kInvalidAccess = 0x0C;
inline constexpr std::uint16_t kInvalidDrive = 0x0F;
inline constexpr std::uint16_t kNotSameDevice = 0x11;
inline constexpr std::uint16_t kNoMoreFiles = 0x12;
inline constexpr std::uint16_t kWriteProtect = 0x13;
inline constexpr std::uint16_t kDriveNotReady = 0x15;
inline constexpr std::uint16_t kGeneralFailure = 0x1F;  // a disk whose file system cannot be used
}  // namespace dos_error

// AX and the carry flag of a DOS call: a handle or a byte count when the
// call succeeded, the error code when it failed.
struct DosResult {
  std::uint16_t value = 0;
  bool failed = false;

  static DosResult Ok(std::uint16_t value) { return {value, false}; }
  static DosResult Error(std::uint16_t code) { return {code, true}; }
};

// The 43-byte transfer area of find first / find next.
inline constexpr int kDtaBytes = 43;
namespace dta {
inline constexpr int kDrive = 0x00;     // 1 = A:
inline constexpr int kTemplate = 0x01;  // 11 bytes, FCB form
inline constexpr int kSearchAttribute = 0x0C;
inline constexpr int kEntryIndex = 0x0D;      // 16-bit: where find next goes on
inline constexpr int kDirectory = 0x0F;       // 16-bit: which folder is searched
inline constexpr int kEntryIndexHigh = 0x11;  // 16-bit: the entry index above 65,535
inline constexpr int kAttribute = 0x15;
inline constexpr int kTime = 0x16;
inline constexpr int kDate = 0x18;
inline constexpr int kSize = 0x1A;
inline constexpr int kName = 0x1E;  // 13 bytes: "NAME.EXT", NULs after it
inline constexpr int kNameBytes = 13;
}  // namespace dta

inline constexpr std::uint8_t kAttributeReadOnly = 0x01;
inline constexpr std::uint8_t kAttributeHidden = 0x02;
inline constexpr std::uint8_t kAttributeSystem = 0x04;
inline constexpr std::uint8_t kAttributeDirectory = 0x10;
inline constexpr std::uint8_t kAttributeArchive = 0x20;

// Disk BIOS sense results (upper four bits).
inline constexpr std::uint8_t kDiskReady2hd = 0x01;
inline constexpr std::uint8_t kDiskWriteProtected = 0x10;
inline constexpr std::uint8_t kDiskNoDevice = 0x40;
inline constexpr std::uint8_t kDiskNotReady = 0x60;

// Handles 0-4 are the standard devices; files get 5 to 19.
inline constexpr int kFirstFileHandle = 5;
inline constexpr int kHandleCount = 20;

struct FileHandle {
  int descriptor = -1;  // host file descriptor, -1 when the handle is free
  int drive = 0;
  bool readable = false;
  bool writable = false;
  int image_file = -1;  // instead of a descriptor: a file of an image drive (image_drive.h)
  // A file written in place of another (CreateReplacement): its descriptor
  // is the one above; closing the handle without committing drops it.
  std::optional<FileReplacement> replacement;
};

// What the machine keeps between DOS calls: the open files, the transfer
// area, and the folders that searches run in (the DTA names them by index,
// as MS-DOS names the directory's cluster).
struct DosFileState {
  DosFileState() = default;
  DosFileState(const DosFileState&) = delete;
  DosFileState& operator=(const DosFileState&) = delete;
  ~DosFileState();  // closes what the program left open

  std::array<FileHandle, kHandleCount> files{};
  std::uint8_t* transfer_area = nullptr;
  std::array<std::uint8_t, 128> default_transfer_area{};
  struct Search {
    int drive = 0;
    std::filesystem::path directory;
    std::vector<DirectoryEntry> entries;
  };
  std::vector<Search> searches;
};

}  // namespace pc98
