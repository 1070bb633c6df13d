// The DOS file services on image drives: names are split and checked as on
// a folder drive, then the drive's file system answers.
#include <algorithm>
#include <chrono>
#include <ctime>

#include "dos/image_dos.h"
#include "image_drive.h"

namespace pc98::image_dos {

namespace {

// A name on an image drive: the drive, its directory and the last component.
struct ImagePlace {
  // Zero when the place can be used, otherwise the DOS error to report. The drive and index are
  // set either way; the directory is filled in only when this is zero.
  std::uint16_t error = 0;
  ImageDrive* drive = nullptr;
  int index = 0;
  std::vector<std::string> directory;
  // Kept as typed: it may be empty, as for "A:\", or hold wildcards, so callers parse it before
  // use.
  std::string last;
};

// Nothing when the name is not on an image drive.
std::optional<ImagePlace> Place(const Context& context, std::string_view raw) {
  DosPath path = SplitDosPath(DosNameText(raw));
  ImagePlace place;
  place.index = path.drive < 0 ? context.default_drive : path.drive;
  if (place.index >= kDriveCount || place.index < 0) return std::nullopt;
  place.drive = context.drives.image(place.index);
  if (place.drive == nullptr) return std::nullopt;
  place.drive->Refresh();
  if (!place.drive->HasDisk()) {
    // The error travels inside the place, because an empty result would tell the caller that the
    // name is not on an image drive at all.
    place.error = dos_error::kDriveNotReady;
    return place;
  }
  if (!path.components.empty()) {
    // The last component comes off before the current directory goes in front; otherwise "A:"
    // would take the current folder as its file name. With SUB current, "..\X.TXT" leaves X.TXT
    // here, and SUB\.. becomes the root.
    place.last = path.components.back();
    path.components.pop_back();
  }
  std::vector<std::string> components;
  if (!path.absolute) components = context.drives.current_directory(place.index);
  components.insert(components.end(), path.components.begin(), path.components.end());
  auto normalised = NormaliseDirectory(components);
  if (!normalised) {
    place.error = dos_error::kPathNotFound;
  } else {
    place.directory = std::move(*normalised);
  }
  return place;
}

void Put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

// The packed DOS time of an entry as a host time, which the search turns
// back into the same fields.
std::int64_t HostTime(std::uint16_t time, std::uint16_t date) {
  std::tm tm{};
  // The year field counts from 1980 and tm_year from 1900, hence the 80. A zero date has month and
  // day 0, which max raises to 1 January 1980; without that mktime would step back into 1979.
  tm.tm_year = 80 + (date >> 9);
  tm.tm_mon = std::max(((date >> 5) & 0x0F) - 1, 0);
  tm.tm_mday = std::max(date & 0x1F, 1);
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  // Lets mktime work out whether summer time applies; the zero left by tm{} would declare standard
  // time.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

bool SeenBy(std::uint8_t search, const DirEntry& entry) {
  // Each special bit of the entry must also be set in the search, so a hidden folder needs both
  // the hidden and the directory bit. Other bits, such as read-only, do not matter.
  const std::uint8_t special = entry.attributes & (kAttributeHidden | kAttributeSystem | kAttributeDirectory);
  return (special & ~search) == 0;
}

// The handle's file on an image drive, if it is one.
std::optional<std::pair<ImageDrive*, int>> ImageFile(const Context& context, std::uint16_t handle) {
  if (handle < kFirstFileHandle || handle >= kHandleCount) return std::nullopt;
  const FileHandle& file = context.files.files[handle];
  if (file.image_file < 0) return std::nullopt;
  // The second value is the drive's own file number, which Read, Write and Close pass on in place
  // of the DOS handle.
  return std::make_pair(context.drives.image(file.drive), file.image_file);
}

std::optional<FcbName> PlainName(const ImagePlace& place) { return ParseFcbName(place.last, Wildcards::kRejected); }

// The first free DOS handle, or the end of the table.
std::array<FileHandle, kHandleCount>::iterator FreeHandle(const Context& context) {
  auto& files = context.files.files;
  // Both fields must be negative, since an entry may be held by a descriptor or by a file on an
  // image.
  return std::find_if(files.begin() + kFirstFileHandle, files.end(),
                      [](const FileHandle& f) { return f.descriptor < 0 && f.image_file < 0; });
}

}  // namespace

std::optional<DosResult> ChangeDirectory(const Context& context, std::string_view path_text) {
  const std::string_view text = DosNameText(path_text);
  if (text.empty()) return std::nullopt;
  DosPath path = SplitDosPath(text);
  const int index = path.drive < 0 ? context.default_drive : path.drive;
  if (index < 0 || index >= kDriveCount) return std::nullopt;
  ImageDrive* drive = context.drives.image(index);
  if (drive == nullptr) return std::nullopt;
  drive->Refresh();
  if (!drive->HasDisk()) return DosResult::Error(dos_error::kDriveNotReady);
  std::vector<std::string> components;
  if (!path.absolute) components = context.drives.current_directory(index);
  components.insert(components.end(), path.components.begin(), path.components.end());
  auto normalised = NormaliseDirectory(components);
  if (!normalised) return DosResult::Error(dos_error::kPathNotFound);
  const DosResult result = drive->ChangeDirectory(*normalised);
  // The current directory moves only after the drive has accepted the path, so a failed change
  // keeps the old one. Storing the normalised list means later relative names start from
  // components without "." or "..".
  if (!result.failed) context.drives.SetCurrentDirectory(index, std::move(*normalised));
  return result;
}

std::optional<DosResult> PrepareSearch(const Context& context, std::string_view pattern, std::uint8_t attributes) {
  const auto place = Place(context, pattern);
  if (!place) return std::nullopt;
  if (place->error != 0) return DosResult::Error(place->error);
  const auto fcb = ParseFcbName(place->last, Wildcards::kAllowed);
  if (!fcb) return DosResult::Error(dos_error::kFileNotFound);
  std::vector<DirEntry> found;
  // Listing comes before any change to the search table or the DTA, so a failure leaves both as
  // they were.
  if (const DosResult listed = place->drive->List(place->directory, found); listed.failed) return listed;
  // A search folder no host path can be: the drive letter and the directory.
  std::filesystem::path key = std::string(1, static_cast<char>('A' + place->index)) + ":image";
  for (const std::string& component : place->directory) key /= component;
  auto& searches = context.files.searches;
  auto search = std::find_if(searches.begin(), searches.end(), [&](const DosFileState::Search& s) {
    return s.drive == place->index && s.directory == key;
  });
  // The DTA refers to a search by its position, so new ones go at the end and none is removed
  // here. A second search of the same directory refills the same slot.
  if (search == searches.end()) search = searches.insert(searches.end(), {place->index, key, {}});
  search->entries.clear();
  for (const DirEntry& entry : found) {
    // Only the attributes filter here. The name template goes into the DTA instead, so entries
    // that do not match it are stored too.
    if (!SeenBy(attributes, entry)) continue;
    DirectoryEntry seen;
    seen.name = entry.name;
    seen.is_directory = (entry.attributes & kAttributeDirectory) != 0;
    seen.size_bytes = entry.size_bytes;
    seen.modified_seconds = HostTime(entry.time, entry.date);
    search->entries.push_back(std::move(seen));
  }
  std::uint8_t* dta = context.dta;
  // Drive numbers in the DTA start at 1: A: has index 0 and is stored as 1.
  dta[dta::kDrive] = static_cast<std::uint8_t>(place->index + 1);
  std::copy(fcb->begin(), fcb->end(), dta + dta::kTemplate);
  dta[dta::kSearchAttribute] = attributes;
  Put16(dta + dta::kEntryIndex, 0);
  Put16(dta + dta::kEntryIndexHigh, 0);
  Put16(dta + dta::kDirectory, static_cast<std::uint16_t>(search - searches.begin()));
  return DosResult::Ok(0);
}

std::optional<DiskSpace> FreeSpace(const Context& context, int drive) {
  if (drive < 0 || drive >= kDriveCount) return std::nullopt;
  ImageDrive* image = context.drives.image(drive);
  if (image == nullptr) return std::nullopt;
  image->Refresh();
  return image->Space();
}

std::optional<DosResult> Create(const Context& context, std::string_view name) {
  return CreateWith(context, name,
                    [](ImageDrive& drive, const std::vector<std::string>& directory, const FcbName& fcb) {
                      return drive.Create(directory, fcb);
                    });
}

std::optional<DosResult> CreateWith(const Context& context, std::string_view name, const MakeFile& make) {
  const auto place = Place(context, name);
  if (!place) return std::nullopt;
  if (place->error != 0) return DosResult::Error(place->error);
  // Tested before PlainName, which refuses wildcards as well: "A?.TXT" gives file not found, while
  // a bad name such as "A+.TXT" gives path not found.
  if (HasWildcard(place->last)) return DosResult::Error(dos_error::kFileNotFound);
  const auto fcb = PlainName(*place);
  if (!fcb) return DosResult::Error(dos_error::kPathNotFound);
  auto& files = context.files.files;
  const auto slot = FreeHandle(context);
  // The handle is found before the file is made, so a full table leaves the image untouched.
  if (slot == files.end()) return DosResult::Error(dos_error::kTooManyOpenFiles);
  const DosResult created = make(*place->drive, place->directory, *fcb);
  if (created.failed) return created;
  *slot = FileHandle{};
  slot->drive = place->index;
  // The entry keeps the drive's file number, while the caller gets the entry's position in the
  // table as its handle.
  slot->image_file = created.value;
  slot->readable = slot->writable = true;
  return DosResult::Ok(static_cast<std::uint16_t>(slot - files.begin()));
}

std::optional<DosResult> Open(const Context& context, std::string_view name, std::uint8_t access) {
  const auto place = Place(context, name);
  if (!place) return std::nullopt;
  // The low three bits choose the access: 0 reads, 1 writes, 2 does both. Higher bits are ignored,
  // so 42h opens like 2. Modes above 2 are refused even without a disk, as the place's error is
  // looked at afterwards.
  const int mode = access & 0x07;
  if (mode > 2) return DosResult::Error(dos_error::kInvalidAccess);
  if (place->error != 0) return DosResult::Error(place->error);
  const auto fcb = PlainName(*place);
  if (!fcb) return DosResult::Error(dos_error::kFileNotFound);
  auto& files = context.files.files;
  const auto slot = FreeHandle(context);
  if (slot == files.end()) return DosResult::Error(dos_error::kTooManyOpenFiles);
  const DosResult opened = place->drive->Open(place->directory, *fcb, mode != 1, mode != 0);
  if (opened.failed) return opened;
  *slot = FileHandle{};
  slot->drive = place->index;
  slot->image_file = opened.value;
  slot->readable = mode != 1;
  slot->writable = mode != 0;
  return DosResult::Ok(static_cast<std::uint16_t>(slot - files.begin()));
}

std::optional<DosResult> Close(const Context& context, std::uint16_t handle) {
  const auto file = ImageFile(context, handle);
  if (!file) return std::nullopt;
  const DosResult closed = file->first->Close(file->second);
  // The entry is reset whether or not the drive's close succeeded; the drive's own result still
  // reaches the caller.
  context.files.files[handle] = FileHandle{};
  return closed;
}

std::optional<DosResult> Read(const Context& context, std::uint16_t handle, std::uint8_t* buffer, std::uint16_t count) {
  const auto file = ImageFile(context, handle);
  if (!file) return std::nullopt;
  return file->first->Read(file->second, buffer, count);
}

std::optional<DosResult> Write(const Context& context, std::uint16_t handle, const std::uint8_t* buffer,
                               std::uint16_t count) {
  const auto file = ImageFile(context, handle);
  if (!file) return std::nullopt;
  return file->first->Write(file->second, buffer, count);
}

std::optional<DosResult> Delete(const Context& context, std::string_view name) {
  const auto place = Place(context, name);
  if (!place) return std::nullopt;
  if (place->error != 0) return DosResult::Error(place->error);
  // The codes are the reverse of CreateWith's: a wildcard is path not found, a bad name file not
  // found. PlainName would refuse both alike, so this test has to come first.
  if (HasWildcard(place->last)) return DosResult::Error(dos_error::kPathNotFound);
  const auto fcb = PlainName(*place);
  if (!fcb) return DosResult::Error(dos_error::kFileNotFound);
  return place->drive->Delete(place->directory, *fcb);
}

std::optional<DosResult> Rename(const Context& context, std::string_view from, std::string_view to) {
  const auto source = Place(context, from);
  const auto target = Place(context, to);
  if (!source && !target) return std::nullopt;
  // At least one name is on an image drive here, so a folder drive on the other side counts as
  // another device. This is settled before either place's error is reported.
  if (!source || !target || source->index != target->index) return DosResult::Error(dos_error::kNotSameDevice);
  if (source->error != 0) return DosResult::Error(source->error);
  if (target->error != 0) return DosResult::Error(target->error);
  const auto from_name = PlainName(*source);
  if (!from_name) return DosResult::Error(dos_error::kFileNotFound);
  const auto to_name = PlainName(*target);
  if (!to_name) return DosResult::Error(dos_error::kPathNotFound);
  return source->drive->Rename(source->directory, *from_name, target->directory, *to_name);
}

}  // namespace pc98::image_dos
