// MS-DOS file, drive and disk services of the machine: change directory,
// the transfer area with find first / find next, free space, create, open,
// read, write, close, delete, rename, and the disk BIOS sense. Host files are
// reached only through Drives, which keeps every name inside its folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "dos/image_dos.h"
#include "dos/image_drive.h"
#include "machine.h"

namespace pc98 {

namespace fs = std::filesystem;

namespace {

// Where a name leads: its drive, the host folder of its directory and its
// last component as typed; error is set when the drive or folder fails.
struct Location {
  // Zero means the lookup worked. Callers test this first, because after a failure the other
  // fields hold only their defaults, and drive 0 would then read as A:.
  std::uint16_t error = 0;
  int drive = 0;
  fs::path directory;
  // Empty when the name has no components at all. It is not looked up here, so a create can name a
  // file that does not exist yet.
  std::string last;
};

Location Failure(std::uint16_t error) {
  Location location;
  location.error = error;
  return location;
}

// The first free handle, or the end of the table.
FileHandle* FreeHandle(std::array<FileHandle, kHandleCount>& files) {
  // Host files and image files share the one table, so a slot is free only when both of its
  // numbers are negative. The search starts at kFirstFileHandle, so the handles below it are never
  // given out.
  const auto slot = std::find_if(files.begin() + kFirstFileHandle, files.end(),
                                 [](const FileHandle& f) { return f.descriptor < 0 && f.image_file < 0; });
  // A full table gives nullptr, which is what the callers test for.
  return slot == files.end() ? nullptr : &*slot;
}

// A handle is simply the index of its slot, so the slot must point into this same table: &files[7]
// gives handle 7.
std::uint16_t HandleOf(const std::array<FileHandle, kHandleCount>& files, const FileHandle* slot) {
  return static_cast<std::uint16_t>(slot - files.data());
}

// Resolves everything but the last component. With the current directory {A}, a relative name
// split into {SUB, X.TXT} leads to the host folder of {A, SUB}, with X.TXT left in last.
Location Locate(const Drives& drives, int default_drive, std::string_view raw) {
  Location location;
  DosPath path = SplitDosPath(DosNameText(raw));
  location.drive = path.drive < 0 ? default_drive : path.drive;
  // Existence is tested before the disk, so that a drive the machine lacks and a drive that is
  // merely empty give different errors.
  if (!drives.Exists(location.drive)) return Failure(dos_error::kInvalidDrive);
  if (!drives.HasDisk(location.drive)) return Failure(dos_error::kDriveNotReady);
  // The last component comes off before the rest is resolved as a folder; otherwise a file name
  // would be looked up as a directory.
  if (!path.components.empty()) {
    location.last = path.components.back();
    path.components.pop_back();
  }
  std::vector<std::string> components;
  // A relative name starts from the current directory of the drive it names, which need not be the
  // default drive.
  if (!path.absolute) components = drives.current_directory(location.drive);
  components.insert(components.end(), path.components.begin(), path.components.end());
  const auto normalised = NormaliseDirectory(components);
  if (!normalised) return Failure(dos_error::kPathNotFound);
  const auto directory = drives.HostDirectory(location.drive, *normalised);
  if (!directory) return Failure(dos_error::kPathNotFound);
  location.directory = *directory;
  return location;
}

// Low byte first, and byte by byte, so the target needs no alignment: 0x1234 is stored as 34h,
// 12h.
void Put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t Get16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

// File time and date in the packed DOS form, local time. A time outside
// what DOS can hold (1980 to 2107) is given as its first or last second.
void PutTimeAndDate(std::uint8_t* dta, std::int64_t seconds) {
  // Both limits count from 1900, as tm_year does. The date word has seven bits for the years since
  // 1980, so 207 - 80 = 127 is the last year that fits.
  constexpr int kFirstYear = 80;  // years since 1900
  constexpr int kLastYear = 207;
  std::tm tm{};
  const auto t = static_cast<std::time_t>(seconds);
  // The conversion fails when the year does not fit tm. Then tm tells nothing, and the sign of the
  // seconds decides which end of the range is used.
  const bool known = localtime_r(&t, &tm) != nullptr;
  if (!known || tm.tm_year < kFirstYear || tm.tm_year > kLastYear) {
    const bool early = known ? tm.tm_year < kFirstYear : seconds < 0;
    tm = std::tm{};
    tm.tm_year = early ? kFirstYear : kLastYear;
    tm.tm_mon = early ? 0 : 11;
    tm.tm_mday = early ? 1 : 31;
    tm.tm_hour = early ? 0 : 23;
    tm.tm_min = early ? 0 : 59;
    tm.tm_sec = early ? 0 : 59;
  }
  // Hours start at bit 11, minutes at bit 5, and seconds are halved to fit five bits: 13:45:30
  // becomes 26624 + 1440 + 15 = 6DAFh. An odd second is rounded down.
  Put16(dta + dta::kTime, static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2));
  // Years since 1980 start at bit 9 and the month at bit 5. tm_mon counts from 0, hence the + 1: 1
  // January 1980 becomes 0021h.
  Put16(dta + dta::kDate,
        static_cast<std::uint16_t>((tm.tm_year - kFirstYear) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday));
}

// The search position: 32 bits, its upper half in the DTA's reserved bytes,
// so that a folder of more than 65,535 entries is searched to its end.
std::uint32_t GetEntryIndex(const std::uint8_t* dta) {
  // The upper half is widened before the shift, because shifting a promoted int could overflow its
  // sign bit. Halves of 1 and 1 give entry 65,537.
  return Get16(dta + dta::kEntryIndex) | static_cast<std::uint32_t>(Get16(dta + dta::kEntryIndexHigh)) << 16;
}

void PutEntryIndex(std::uint8_t* dta, std::uint32_t index) {
  Put16(dta + dta::kEntryIndex, static_cast<std::uint16_t>(index));
  Put16(dta + dta::kEntryIndexHigh, static_cast<std::uint16_t>(index >> 16));
}

// Eight characters, a dot, three for the extension and a closing NUL: ABCDEFGH.TXT takes 12 bytes
// and leaves one for the NUL.
constexpr int kDtaNameBytes = 13;

// Fills in only the result fields. The template, search attribute and position belong to FindFirst
// and FindNext, which need them for the next call.
void PutEntry(std::uint8_t* dta, const DirectoryEntry& entry) {
  dta[dta::kAttribute] = entry.is_directory ? kAttributeDirectory : kAttributeArchive;
  PutTimeAndDate(dta, entry.modified_seconds);
  // A size beyond 32 bits is held at the maximum; a plain cast would show a file of 4 GB and one
  // byte as a single byte.
  const auto size = static_cast<std::uint32_t>(std::min<std::uint64_t>(entry.size_bytes, 0xFFFFFFFFu));
  for (int i = 0; i < 4; ++i) dta[dta::kSize + i] = static_cast<std::uint8_t>(size >> (8 * i));
  // The name, then NULs to the end of the field, so that no part of an
  // earlier, longer name is left behind it.
  const std::string name = DosNameFromFcb(entry.name);
  std::fill_n(dta + dta::kName, kDtaNameBytes, std::uint8_t{0});
  std::copy(name.begin(), name.end(), dta + dta::kName);
}

// The search attribute adds directories to the result and does not filter files: files are found
// whatever it says, and its other bits have no effect here.
bool SeenBy(std::uint8_t attributes, const DirectoryEntry& entry) {
  return !entry.is_directory || (attributes & kAttributeDirectory) != 0;
}

// Errors that mean there is no room left. WriteFile reports these as a short count instead of a
// failure.
bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace

DosFileState::~DosFileState() {
  for (FileHandle& file : files) {
    // The slot of a replacement holds the replacement's own descriptor, so it is given up as a
    // whole and not closed here as well. A replacement still open at this point is never
    // committed.
    if (file.replacement) {
      AbandonReplacement(*file.replacement);
    } else if (file.descriptor >= 0) {
      ::close(file.descriptor);
    }
  }
}

int Machine::DriveOf(const DosPath& path) const { return path.drive < 0 ? default_drive_ : path.drive; }

// Built anew for each call, so that it carries the default drive and transfer area in force at
// that moment.
image_dos::Context Machine::ImageContext() { return {drives_, dos_files_, default_drive_, TransferArea()}; }

std::uint8_t* Machine::TransferArea() {
  // The built-in area serves until the program sets its own, and again if it sets a null one.
  return dos_files_.transfer_area != nullptr ? dos_files_.transfer_area : dos_files_.default_transfer_area.data();
}

DosResult Machine::ChangeDirectory(std::string_view path_text) {
  Sync();
  // A filled result is the final answer of an image drive; an empty one passes the call on to the
  // host-folder code below. The other file services begin in the same way.
  if (const auto image = image_dos::ChangeDirectory(ImageContext(), path_text)) return *image;
  const std::string_view text = DosNameText(path_text);
  // An empty name is refused before it is split, so that it cannot pass as a relative path to the
  // current directory.
  if (text.empty()) return DosResult::Error(dos_error::kPathNotFound);
  const DosPath path = SplitDosPath(text);
  const int drive = DriveOf(path);
  if (!drives_.Exists(drive)) return DosResult::Error(dos_error::kInvalidDrive);
  if (!drives_.HasDisk(drive)) return DosResult::Error(dos_error::kDriveNotReady);
  std::vector<std::string> components;
  if (!path.absolute) components = drives_.current_directory(drive);
  components.insert(components.end(), path.components.begin(), path.components.end());
  auto normalised = NormaliseDirectory(components);
  // The folder must resolve on the host before anything is stored, so a failed change leaves the
  // old current directory in place.
  if (!normalised || !drives_.HostDirectory(drive, *normalised)) return DosResult::Error(dos_error::kPathNotFound);
  // Only this drive's current directory changes. The default drive stays the same even when the
  // path names another one.
  drives_.SetCurrentDirectory(drive, std::move(*normalised));
  return DosResult::Ok(0);
}

void Machine::SetTransferArea(std::uint8_t* dta) {
  Sync();
  // Only the pointer is kept, so the buffer must outlive every search that uses it: both the
  // search state and the results are written there.
  dos_files_.transfer_area = dta;
}

DosResult Machine::FindFirst(std::string_view pattern, std::uint8_t attributes) {
  Sync();
  if (const auto image = image_dos::PrepareSearch(ImageContext(), pattern, attributes)) {
    // The preparation only sets the search up; the first match comes from FindNext, as it does for
    // a host folder.
    return image->failed ? *image : FindNext();
  }
  const Location location = Locate(drives_, default_drive_, pattern);
  if (location.error != 0) return DosResult::Error(location.error);
  const auto fcb = ParseFcbName(location.last, Wildcards::kAllowed);
  if (!fcb) return DosResult::Error(dos_error::kFileNotFound);
  // Each folder has one list, found again by drive and directory. The DTA refers to it by index,
  // so removing or reordering lists would send running searches to the wrong folder.
  auto& searches = dos_files_.searches;
  auto search = std::find_if(searches.begin(), searches.end(), [&](const DosFileState::Search& s) {
    return s.drive == location.drive && s.directory == location.directory;
  });
  // Inserting can move the elements, so the iterator is taken from the insert and not kept from
  // before.
  if (search == searches.end()) search = searches.insert(searches.end(), {location.drive, location.directory, {}});
  search->entries = drives_.List(location.drive, location.directory, &*fcb);
  std::uint8_t* dta = TransferArea();
  // Drives are counted from 1 in the DTA: A: is stored as 1.
  dta[dta::kDrive] = static_cast<std::uint8_t>(location.drive + 1);
  std::copy(fcb->begin(), fcb->end(), dta + dta::kTemplate);
  dta[dta::kSearchAttribute] = attributes;
  // The position and the list's index must both be in the DTA before FindNext runs, since it takes
  // its state from there.
  PutEntryIndex(dta, 0);
  Put16(dta + dta::kDirectory, static_cast<std::uint16_t>(search - searches.begin()));
  return FindNext();
}

// Continues from what the transfer area holds, so a program can keep several searches going by
// switching areas. With *.TXT over A.TXT, B.DOC and C.TXT, the first match leaves position 1, the
// second leaves 3, and the next call reports no more files.
DosResult Machine::FindNext() {
  Sync();
  std::uint8_t* dta = TransferArea();
  const std::uint16_t directory = Get16(dta + dta::kDirectory);
  // Keeps an index from an area that no search has filled from reaching past the lists; with no
  // search made yet, any index fails here.
  if (directory >= dos_files_.searches.size()) return DosResult::Error(dos_error::kNoMoreFiles);
  const auto& entries = dos_files_.searches[directory].entries;
  FcbName pattern;
  std::copy(dta + dta::kTemplate, dta + dta::kTemplate + pattern.size(), pattern.begin());
  const std::uint8_t attributes = dta[dta::kSearchAttribute];
  for (std::size_t i = GetEntryIndex(dta); i < entries.size(); ++i) {
    if (MatchFcb(pattern, entries[i].name) && SeenBy(attributes, entries[i])) {
      // The position is moved past the match before returning, or the next call would find the
      // same entry again.
      PutEntryIndex(dta, static_cast<std::uint32_t>(i + 1));
      PutEntry(dta, entries[i]);
      return DosResult::Ok(0);
    }
  }
  // Parks the position at the end of the list, so that further calls fail without going through
  // the entries again.
  PutEntryIndex(dta, static_cast<std::uint32_t>(std::min<std::size_t>(entries.size(), 0xFFFFFFFFu)));
  return DosResult::Error(dos_error::kNoMoreFiles);
}

DiskSpace Machine::FreeSpace(std::uint8_t drive) {
  Sync();
  // The caller counts drives from 1 and uses 0 for the default drive, while the drives are indexed
  // from 0: 3 means C:, index 2.
  if (const auto image = image_dos::FreeSpace(ImageContext(), drive == 0 ? default_drive_ : drive - 1)) return *image;
  const int index = drive == 0 ? default_drive_ : drive - 1;
  if (!drives_.Exists(index) || !drives_.HasDisk(index)) return DiskSpace{};
  return drives_.Space(index);
}

namespace {

// A host file its owner may not write is a read-only file to DOS: it cannot
// be truncated by a create, deleted or renamed (even when the host user is
// root and the host itself would allow it).
bool IsReadOnly(const fs::path& path) {
  // When the status cannot be read the file does not count as read-only, and the outcome is left
  // to the operation that follows.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return !ec && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace

namespace {

// The host file a create of this name writes: the one the name means, or a
// new one of the upper-case name; access denied for a folder, a read-only
// file, or something DOS does not see (a link out of the drive, say) in the
// place of a new one.
DosResult HostFileToCreate(const Drives& drives, const Location& location, fs::path& host_path) {
  // Tested before the parse so that a wildcard gets "file not found", while a malformed name gets
  // "path not found".
  if (HasWildcard(location.last)) return DosResult::Error(dos_error::kFileNotFound);
  const auto fcb = ParseFcbName(location.last, Wildcards::kRejected);
  if (!fcb) return DosResult::Error(dos_error::kPathNotFound);
  if (const auto entry = drives.Find(location.drive, location.directory, *fcb)) {
    if (entry->is_directory || IsReadOnly(entry->target)) return DosResult::Error(dos_error::kAccessDenied);
    host_path = entry->target;
    return DosResult::Ok(0);
  }
  host_path = location.directory / HostNameFromFcb(*fcb);
  std::error_code ec;
  // symlink_status looks at a link itself, so even a link that leads nowhere counts as present and
  // its name is not taken.
  if (fs::exists(fs::symlink_status(host_path, ec))) return DosResult::Error(dos_error::kAccessDenied);
  return DosResult::Ok(0);
}

// What a create on a folder drive needs before it opens the host file: the
// file, its drive and a free handle; refused set when there are none.
struct HostCreate {
  // The other fields may be used only while this is not a failure.
  DosResult refused = DosResult::Ok(0);
  fs::path path;
  int drive = 0;
  FileHandle* slot = nullptr;
};

// Shared by CreateFile and CreateReplacement. It changes nothing: the slot is only pointed at, and
// stays free until the caller fills it after a successful open.
HostCreate PrepareHostCreate(const Drives& drives, int default_drive, std::array<FileHandle, kHandleCount>& files,
                             std::string_view name) {
  HostCreate create;
  const Location location = Locate(drives, default_drive, name);
  if (location.error != 0) {
    create.refused = DosResult::Error(location.error);
    return create;
  }
  create.refused = HostFileToCreate(drives, location, create.path);
  if (create.refused.failed) return create;
  create.drive = location.drive;
  // The handle is found before any file is opened, so a full table cannot cost an existing file
  // its contents through O_TRUNC.
  create.slot = FreeHandle(files);
  if (create.slot == nullptr) create.refused = DosResult::Error(dos_error::kTooManyOpenFiles);
  return create;
}

}  // namespace

DosResult Machine::CreateFile(std::string_view name, std::uint8_t /*attributes*/) {
  Sync();
  if (const auto image = image_dos::Create(ImageContext(), name)) return *image;
  const HostCreate create = PrepareHostCreate(drives_, default_drive_, dos_files_.files, name);
  if (create.refused.failed) return create.refused;
  // O_NOFOLLOW makes the open fail if the last component is a link at this moment, whatever the
  // earlier lookup saw.
  const int fd = ::open(create.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return DosResult::Error(dos_error::kAccessDenied);
  *create.slot = {fd, create.drive, true, true, -1, std::nullopt};
  return DosResult::Ok(HandleOf(dos_files_.files, create.slot));
}

DosResult Machine::CreateReplacement(std::string_view name) {
  Sync();
  if (const auto image = image_dos::CreateReplacement(ImageContext(), name)) return *image;
  const HostCreate create = PrepareHostCreate(drives_, default_drive_, dos_files_.files, name);
  if (create.refused.failed) return create.refused;
  // The slot is filled from left to right, so the descriptor is read before the replacement is
  // moved into its last field. The handle can be written but not read.
  auto replacement = BeginReplacement(create.path);
  if (!replacement) return DosResult::Error(dos_error::kAccessDenied);
  *create.slot = {replacement->descriptor, create.drive, false, true, -1, std::move(replacement)};
  return DosResult::Ok(HandleOf(dos_files_.files, create.slot));
}

DosResult Machine::CommitReplacement(std::uint16_t handle) {
  Sync();
  if (const auto image = image_dos::CommitReplacement(ImageContext(), handle)) return *image;
  // The range is tested before the table is indexed. A handle from CreateFile or OpenFile is
  // refused too, as it has no replacement to commit.
  if (handle < kFirstFileHandle || handle >= kHandleCount || !dos_files_.files[handle].replacement) {
    return DosResult::Error(dos_error::kInvalidHandle);
  }
  FileHandle& file = dos_files_.files[handle];
  // The qualifier is needed: inside the class the plain name would find this member function and
  // not the free one.
  const bool done = pc98::CommitReplacement(*file.replacement);
  // The slot is freed whether or not the commit worked, so the caller cannot try again with the
  // same handle.
  file = FileHandle{};
  return done ? DosResult::Ok(0) : DosResult::Error(dos_error::kAccessDenied);
}

DosResult Machine::OpenFile(std::string_view name, std::uint8_t access) {
  Sync();
  if (const auto image = image_dos::Open(ImageContext(), name, access)) return *image;
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  // The low three bits choose reading (0), writing (1) or both (2), and the higher bits are
  // ignored: 42h opens for both. The test for values above 2 also keeps the index inside kFlags.
  const int mode = access & 0x07;
  if (mode > 2) return DosResult::Error(dos_error::kInvalidAccess);
  const Location location = Locate(drives_, default_drive_, name);
  if (location.error != 0) return DosResult::Error(location.error);
  const auto fcb = ParseFcbName(location.last, Wildcards::kRejected);
  if (!fcb) return DosResult::Error(dos_error::kFileNotFound);
  const auto entry = drives_.Find(location.drive, location.directory, *fcb);
  if (!entry) return DosResult::Error(dos_error::kFileNotFound);
  if (entry->is_directory) return DosResult::Error(dos_error::kAccessDenied);
  // Finding the slot before the open means that a full table leaves no descriptor without an
  // owner.
  FileHandle* slot = FreeHandle(dos_files_.files);
  if (slot == nullptr) return DosResult::Error(dos_error::kTooManyOpenFiles);
  const int fd = ::open(entry->target.c_str(), kFlags[mode] | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return DosResult::Error(dos_error::kAccessDenied);
  *slot = {fd, location.drive, mode != 1, mode != 0, -1, std::nullopt};
  return DosResult::Ok(HandleOf(dos_files_.files, slot));
}

DosResult Machine::CloseFile(std::uint16_t handle) {
  Sync();
  if (const auto image = image_dos::Close(ImageContext(), handle)) return *image;
  if (handle < kFirstFileHandle || handle >= kHandleCount || dos_files_.files[handle].descriptor < 0) {
    return DosResult::Error(dos_error::kInvalidHandle);
  }
  FileHandle& file = dos_files_.files[handle];
  // Closing a replacement without CommitReplacement gives it up, and still counts as a successful
  // close.
  if (file.replacement) {
    AbandonReplacement(*file.replacement);
    file = FileHandle{};
    return DosResult::Ok(0);
  }
  const int status = ::close(file.descriptor);
  // The slot is freed even if the close failed; keeping it could later close a descriptor number
  // that has since gone to another file.
  file = FileHandle{};
  return status == 0 ? DosResult::Ok(0) : DosResult::Error(dos_error::kAccessDenied);
}

DosResult Machine::ReadFile(std::uint16_t handle, std::uint8_t* buffer, std::uint16_t count) {
  Sync();
  if (const auto image = image_dos::Read(ImageContext(), handle, buffer, count)) return *image;
  if (handle < kFirstFileHandle || handle >= kHandleCount || dos_files_.files[handle].descriptor < 0) {
    return DosResult::Error(dos_error::kInvalidHandle);
  }
  const FileHandle& file = dos_files_.files[handle];
  if (!file.readable) return DosResult::Error(dos_error::kAccessDenied);
  // ReadUpTo returns only a count, so errno has to tell the end of the file from an error. Without
  // the reset, an old error would turn a normal end of file into access denied.
  errno = 0;
  const std::size_t done = ReadUpTo(file.descriptor, buffer, count);
  // An error after some bytes have been read is not reported: the caller gets those bytes as a
  // short read.
  if (done == 0 && errno != 0) return DosResult::Error(dos_error::kAccessDenied);
  return DosResult::Ok(static_cast<std::uint16_t>(done));
}

DosResult Machine::WriteFile(std::uint16_t handle, const std::uint8_t* buffer, std::uint16_t count) {
  Sync();
  if (const auto image = image_dos::Write(ImageContext(), handle, buffer, count)) return *image;
  if (handle < kFirstFileHandle || handle >= kHandleCount || dos_files_.files[handle].descriptor < 0) {
    return DosResult::Error(dos_error::kInvalidHandle);
  }
  const FileHandle& file = dos_files_.files[handle];
  if (!file.writable) return DosResult::Error(dos_error::kAccessDenied);
  const off_t position = ::lseek(file.descriptor, 0, SEEK_CUR);
  struct stat info {};
  if (position < 0 || ::fstat(file.descriptor, &info) != 0) return DosResult::Error(dos_error::kAccessDenied);
  // A write of no bytes sets the file's end at the position, as in MS-DOS.
  if (count == 0) {
    // Works in both directions: at position 100 a file of 300 bytes is cut to 100, and a shorter
    // file is extended to the position.
    return ::ftruncate(file.descriptor, position) == 0 ? DosResult::Ok(0) : DosResult::Error(dos_error::kAccessDenied);
  }
  // On a small disk the write stops where the free clusters end.
  const std::uint64_t limit = drives_.GrowthLimit(file.drive, static_cast<std::uint64_t>(info.st_size));
  const auto at = static_cast<std::uint64_t>(position);
  // With a limit of 1000 and the position at 900, a write of 512 bytes is cut to 100. At or beyond
  // the limit the result is 0, and the comparison keeps the unsigned subtraction from wrapping
  // round.
  const std::size_t allowed = limit > at ? static_cast<std::size_t>(std::min<std::uint64_t>(count, limit - at)) : 0;
  const std::size_t done = WriteUpTo(file.descriptor, buffer, allowed);
  // A full disk is a success with a short count, possibly 0, so callers must compare the count
  // with what they asked for. When nothing was allowed, errno says nothing about this write and is
  // not looked at.
  if (done == 0 && allowed > 0 && !IsDiskFull(errno)) return DosResult::Error(dos_error::kAccessDenied);
  return DosResult::Ok(static_cast<std::uint16_t>(done));
}

DosResult Machine::DeleteFile(std::string_view name) {
  Sync();
  if (const auto image = image_dos::Delete(ImageContext(), name)) return *image;
  const Location location = Locate(drives_, default_drive_, name);
  if (location.error != 0) return DosResult::Error(location.error);
  // The error codes are the other way round from a create: here a wildcard gives "path not found"
  // and a malformed name "file not found".
  if (HasWildcard(location.last)) return DosResult::Error(dos_error::kPathNotFound);
  const auto fcb = ParseFcbName(location.last, Wildcards::kRejected);
  if (!fcb) return DosResult::Error(dos_error::kFileNotFound);
  const auto entry = drives_.Find(location.drive, location.directory, *fcb);
  if (!entry) return DosResult::Error(dos_error::kFileNotFound);
  if (entry->is_directory || IsReadOnly(entry->target)) return DosResult::Error(dos_error::kAccessDenied);
  std::error_code ec;
  // Removes the entry's location, not the target that opening and the read-only test use. A result
  // of false, meaning nothing was there to remove, also counts as access denied.
  if (!fs::remove(entry->location, ec)) return DosResult::Error(dos_error::kAccessDenied);
  return DosResult::Ok(0);
}

DosResult Machine::RenameFile(std::string_view from, std::string_view to) {
  Sync();
  if (const auto image = image_dos::Rename(ImageContext(), from, to)) return *image;
  const Location source = Locate(drives_, default_drive_, from);
  if (source.error != 0) return DosResult::Error(source.error);
  const Location destination = Locate(drives_, default_drive_, to);
  if (destination.error != 0) return DosResult::Error(destination.error);
  // Both names are resolved first, so a rename may move a file between folders, but only within
  // one drive.
  if (source.drive != destination.drive) return DosResult::Error(dos_error::kNotSameDevice);
  const auto source_name = ParseFcbName(source.last, Wildcards::kRejected);
  // A malformed source name is treated like a missing file, so both end in the same error.
  const auto entry = source_name ? drives_.Find(source.drive, source.directory, *source_name) : std::nullopt;
  if (!entry) return DosResult::Error(dos_error::kFileNotFound);
  const auto new_name = ParseFcbName(destination.last, Wildcards::kRejected);
  if (!new_name) return DosResult::Error(dos_error::kPathNotFound);
  // The host's rename would silently replace an existing file, so a name already in use is refused
  // first. This also refuses renaming a file to its own name.
  if (drives_.Find(destination.drive, destination.directory, *new_name)) {
    return DosResult::Error(dos_error::kAccessDenied);
  }
  const fs::path target = destination.directory / HostNameFromFcb(*new_name);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target, ec))) return DosResult::Error(dos_error::kAccessDenied);
  // ec may still hold "not found" from the check above; a successful rename clears it, so the test
  // below sees only the rename's own result.
  fs::rename(entry->location, target, ec);
  return ec ? DosResult::Error(dos_error::kAccessDenied) : DosResult::Ok(0);
}

std::uint8_t Machine::DiskSense(std::uint8_t device) {
  Sync();
  // The low half of the device byte is the unit and the high half the kind of drive: 91h is unit 1
  // of the floppy interface, B:.
  const int unit = device & 0x0F;
  switch (device & 0xF0) {
    case 0x90:  // 1 MB floppy interface: units 0 and 1 are A: and B:
      if (unit > 1) return kDiskNoDevice;
      if (!drives_.HasDisk(unit)) return kDiskNotReady;
      // A write-protected disk image reports its tab, as the drive does.
      return drives_.image(unit) != nullptr && drives_.image(unit)->write_protected()
                 ? static_cast<std::uint8_t>(kDiskReady2hd | kDiskWriteProtected)
                 : kDiskReady2hd;
    case 0x80:  // hard disks: units 0 and 1 are C: and D:
      // Hard disks follow the two floppy drives, hence the 2: 81h is unit 1, drive index 3, D:. A
      // missing hard disk is no device, while an empty floppy drive is only not ready.
      if (unit > 1 || !drives_.Exists(2 + unit)) return kDiskNoDevice;
      return drives_.HasDisk(2 + unit) ? 0x00 : kDiskNotReady;
    default:
      return kDiskNoDevice;
  }
}

}  // namespace pc98
