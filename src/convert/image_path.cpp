/*
 * Reads, writes and lists files under paths that may point into a disk image (IMAGE:NAME), and
 * passes other paths to the host file functions. ImagePathOf makes that choice; an image is then
 * opened in an ImageSession as drive A: and used through DOS file services. Writing checks every
 * image target first, then writes the host files, then each image with all its files, which are
 * read back and compared.
 */
#include "convert/image_path.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <system_error>

#include "dos/dos_names.h"
#include "dos/image_dos.h"
#include "dos/image_drive.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using pc98::DosResult;

// Lower case only, since HasImageExtension lowers the extension before it searches.
constexpr std::array<const char*, 9> kImageExtensions = {".hdm", ".hdb", ".fdi", ".d88", ".d68",
                                                         ".img", ".ima", ".dup", ".xdf"};
constexpr std::uint16_t kChunkBytes = 0x8000;

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  // The overload with an error code gives false for a path that cannot be examined, where the
  // other one would throw.
  return fs::is_regular_file(path, error);
}

bool HasImageExtension(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) != kImageExtensions.end();
}

// An image opened as drive A: of a machine of its own, with the DOS file
// services of image drives on it.
struct ImageSession {
  std::shared_ptr<pc98::ImageDrive> drive;
  pc98::Drives drives;
  pc98::DosFileState files;
  // The context refers to this session's own members, so the session must stay in place for as
  // long as the context is used.
  pc98::image_dos::Context Context() { return {drives, files, 0, files.default_transfer_area.data()}; }
};

// "sub/tiles.bin" and "/sub/tiles.bin" both become "A:\sub\tiles.bin". An empty name gives "A:\",
// the root folder, which ListImage relies on.
std::string DosName(const ImagePath& path) {
  std::string name = path.name;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name.starts_with('\\') ? "A:" + name : "A:\\" + name;
}

// Opens the image; an error names `shown` (the command line's name).
std::optional<FileError> OpenSession(const ImagePath& path, const std::string& shown, ImageSession& session) {
  if (!IsRegularFile(path.image)) return FileError{shown, "no such disk image: " + path.image};
  pc98::OpenedImage opened = pc98::ImageDrive::Open(path.image);
  if (!opened.drive) return FileError{shown, "not a usable disk image (" + opened.error + ")"};
  session.drive = std::move(opened.drive);
  // The drive is shared between the table, where DOS calls find it as A:, and session.drive, which
  // is used for its state and damage text.
  session.drives.Map(0, pc98::DriveMapping{"", std::nullopt, session.drive});
  return std::nullopt;
}

FileError DosError(const std::string& shown, const DosResult& result, const pc98::ImageDrive& drive) {
  // Wrong names keep FileError's default exit code; trouble with the disk itself is reported as
  // kExitIoFailure.
  switch (result.value) {
    case pc98::dos_error::kFileNotFound:
      return {shown, "no such file on the disk"};
    case pc98::dos_error::kPathNotFound:
      return {shown, "no such folder on the disk, or not a DOS file name"};
    case pc98::dos_error::kWriteProtect:
      return {shown, "the disk is write-protected", kExitIoFailure};
    case pc98::dos_error::kGeneralFailure:
      return {shown, "the disk's file system is damaged (" + drive.damage() + ")", kExitIoFailure};
    case pc98::dos_error::kDriveNotReady:
      return {shown, "cannot read the disk image", kExitIoFailure};
    case pc98::dos_error::kAccessDenied:
      return {shown, "access denied on the disk (a read-only file, a folder, or a full directory)", kExitIoFailure};
    default:
      return {shown, "DOS error " + std::to_string(result.value) + " on the disk", kExitIoFailure};
  }
}

FileRead ReadFromSession(ImageSession& session, const ImagePath& path, const std::string& shown) {
  FileRead read;
  const auto context = session.Context();
  const auto opened = pc98::image_dos::Open(context, DosName(path), 0);
  if (!opened || opened->failed) {
    // The service may return no result at all; that is reported like a file that is not there.
    read.error = DosError(shown, opened.value_or(DosResult::Error(pc98::dos_error::kFileNotFound)), *session.drive);
    return read;
  }
  std::array<std::uint8_t, kChunkBytes> buffer{};
  while (true) {
    // Reads until a call returns 0 bytes. A file of 70000 bytes comes as 32768, 32768 and 4464,
    // then 0.
    const auto got = pc98::image_dos::Read(context, opened->value, buffer.data(), kChunkBytes);
    if (!got || got->failed) {
      pc98::image_dos::Close(context, opened->value);
      read.error = DosError(shown, got.value_or(DosResult::Error(0)), *session.drive);
      // Drops what was read so far, so that a failed read does not carry part of a file.
      read.bytes.clear();
      return read;
    }
    if (got->value == 0) break;
    read.bytes.append(reinterpret_cast<const char*>(buffer.data()), got->value);
  }
  pc98::image_dos::Close(context, opened->value);
  return read;
}

// Whether the disk may be written, the name's folder is there and the new
// file fits beside the old one (which goes only once the new one is whole).
std::optional<FileError> CheckWritable(ImageSession& session, const ImagePath& path, const std::string& shown,
                                       std::size_t bytes) {
  pc98::ImageDrive& drive = *session.drive;
  if (!drive.HasDisk()) return FileError{shown, "cannot read the disk image", kExitIoFailure};
  if (drive.write_protected()) return FileError{shown, "the disk is write-protected", kExitIoFailure};
  if (!drive.damage().empty()) {
    return FileError{shown, "the disk's file system is damaged (" + drive.damage() + ")", kExitIoFailure};
  }
  const pc98::DosPath dos = pc98::SplitDosPath(DosName(path));
  // The last component must be a plain 8.3 name; a path that names only the root has no component
  // and is refused too.
  if (dos.components.empty() || !pc98::ParseFcbName(dos.components.back(), pc98::Wildcards::kRejected)) {
    return FileError{shown, "not a DOS file name (8.3, no wildcards)"};
  }
  // All components but the last: the folder has to exist already, as it is not created here.
  const auto folder = pc98::NormaliseDirectory({dos.components.begin(), dos.components.end() - 1});
  std::vector<pc98::DirEntry> entries;
  if (!folder || drive.List(*folder, entries).failed) return FileError{shown, "no such folder on the disk"};
  const pc98::DiskSpace space = drive.Space();
  const std::uint64_t cluster = std::uint64_t{space.sectors_per_cluster} * space.bytes_per_sector;
  // Rounds up to whole clusters: 1025 bytes in clusters of 1024 need 2. A cluster size of 0 skips
  // the test and so avoids a division by zero.
  if (cluster > 0 && (bytes + cluster - 1) / cluster > space.free_clusters) {
    return FileError{shown, "the disk is full", kExitIoFailure};
  }
  return std::nullopt;
}

std::optional<FileError> WriteToSession(ImageSession& session, const ImagePath& path, const std::string& shown,
                                        std::string_view bytes) {
  const auto context = session.Context();
  const std::string name = DosName(path);
  // The data goes into a replacement file; the old one stays until CommitReplacement. Empty bytes
  // skip the loop and still give an empty file.
  const auto created = pc98::image_dos::CreateReplacement(context, name);
  if (!created || created->failed) {
    return DosError(shown, created.value_or(DosResult::Error(0)), *session.drive);
  }
  for (std::size_t at = 0; at < bytes.size();) {
    // At most 0x8000 bytes a call, so the count fits the 16 bits that the service takes.
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(kChunkBytes, bytes.size() - at));
    const auto written = pc98::image_dos::Write(context, created->value,
                                                reinterpret_cast<const std::uint8_t*>(bytes.data() + at), count);
    if (!written || written->failed || written->value != count) {
      pc98::image_dos::Close(context, created->value);  // drops the unfinished file
      // DOS reports a full disk as a short count without an error, so this case has to be told
      // apart from a failed call.
      if (written && !written->failed) return FileError{shown, "the disk is full", kExitIoFailure};
      return DosError(shown, written.value_or(DosResult::Error(0)), *session.drive);
    }
    at += count;
  }
  const auto committed = pc98::image_dos::CommitReplacement(context, created->value);
  if (!committed || committed->failed) {
    return DosError(shown, committed.value_or(DosResult::Error(0)), *session.drive);
  }
  return std::nullopt;
}

// bytes is a view of the PendingFile given to WriteOutputFiles, which must live until the images
// are written.
struct ImageFile {
  ImagePath path;
  std::string shown;
  std::string_view bytes;
};

// Writes one image's files, stores the image and reads them back from the
// host file, so that a store that failed is not reported as done.
std::optional<FileError> WriteImage(const std::vector<ImageFile>& files) {
  {
    // The inner block ends this session before the check opens the image afresh; otherwise the
    // comparison could see data still held in memory. files must not be empty, and
    // WriteOutputFiles only makes lists with at least one entry.
    ImageSession session;
    if (const auto error = OpenSession(files[0].path, files[0].shown, session)) return error;
    for (const ImageFile& file : files) {
      if (const auto error = WriteToSession(session, file.path, file.shown, file.bytes)) return error;
    }
    // Called once, after all files are in, so one image with several outputs is stored together.
    session.drives.StorePendingImages();
  }
  ImageSession check;
  if (const auto error = OpenSession(files[0].path, files[0].shown, check)) return error;
  for (const ImageFile& file : files) {
    const FileRead back = ReadFromSession(check, file.path, file.shown);
    if (back.error || back.bytes != file.bytes) {
      return FileError{file.shown, "cannot store the disk image " + file.path.image, kExitIoFailure};
    }
  }
  return std::nullopt;
}

// "    1234" as the editor shows a size: eight places, blanks before it.
std::string EightPlaces(std::uint64_t value) {
  std::string digits = std::to_string(value);
  // The test keeps the unsigned subtraction from wrapping for nine digits or more, which are then
  // shown in full.
  return std::string(digits.size() < 8 ? 8 - digits.size() : 0, ' ') + digits;
}

}  // namespace

std::optional<ImagePath> ImagePathOf(const std::string& path) {
  // The last colon splits the path, so a drive letter before it stays with the image:
  // C:\art\disk.hdm:TILES.BIN.
  const std::size_t colon = path.rfind(':');
  // A host file that really has this name, colon included, wins over the reading as an image path.
  if (colon == std::string::npos || colon == 0 || IsRegularFile(path)) return std::nullopt;
  std::string image = path.substr(0, colon);
  // A known extension is enough even if the image does not exist. The user then reads that there
  // is no such disk image, instead of getting a host file with a colon in its name.
  if (!IsRegularFile(image) && !HasImageExtension(image)) return std::nullopt;
  return ImagePath{std::move(image), path.substr(colon + 1)};
}

FileRead ReadInputFile(const std::string& path) {
  const auto image = ImagePathOf(path);
  if (!image) return ReadWholeFile(path);
  ImageSession session;
  if (auto error = OpenSession(*image, path, session)) return FileRead{{}, std::move(error)};
  return ReadFromSession(session, *image, path);
}

std::optional<FileError> WriteOutputFiles(const std::vector<PendingFile>& files) {
  std::vector<PendingFile> host_files;
  std::map<std::string, std::vector<ImageFile>> images;
  for (const PendingFile& file : files) {
    if (const auto image = ImagePathOf(file.path)) {
      // Grouped by the normalised absolute path, so disk.hdm and ./disk.hdm land in one list and
      // the image is opened and stored once for both.
      images[fs::absolute(image->image).lexically_normal().string()].push_back({*image, file.path, file.bytes});
    } else {
      host_files.push_back(file);
    }
  }
  // All images are checked before the first write, so a protected disk or a bad name is refused
  // while the host files are still untouched.
  for (const auto& [image, list] : images) {
    for (const ImageFile& file : list) {
      ImageSession session;
      if (const auto error = OpenSession(file.path, file.shown, session)) return error;
      if (const auto error = CheckWritable(session, file.path, file.shown, file.bytes.size())) return error;
    }
  }
  if (const auto error = WriteWholeFiles(host_files)) return error;
  for (const auto& [image, list] : images) {
    if (const auto error = WriteImage(list)) return error;
  }
  return std::nullopt;
}

ListOutcome ListImage(const std::string& path) {
  ListOutcome outcome;
  ImagePath image{path, ""};
  // A plain image path has no colon part and keeps the empty name set above, which lists the root
  // folder.
  if (const auto inside = ImagePathOf(path)) image = *inside;
  ImageSession session;
  if (auto error = OpenSession(image, path, session)) {
    outcome.error = std::move(error);
    return outcome;
  }
  pc98::ImageDrive& drive = *session.drive;
  const pc98::DosPath dos = pc98::SplitDosPath(DosName(image));
  // Here all components form the folder, unlike in CheckWritable, where the last one is the file.
  const auto folder = pc98::NormaliseDirectory(dos.components);
  std::vector<pc98::DirEntry> entries;
  if (!folder) {
    outcome.error = FileError{path, "not a DOS folder name"};
    return outcome;
  }
  if (const DosResult listed = drive.List(*folder, entries); listed.failed) {
    outcome.error = DosError(path, listed, drive);
    return outcome;
  }
  // Leaves out hidden and system entries, folders, and what an interrupted replacement left
  // behind.
  std::erase_if(entries, [](const pc98::DirEntry& entry) {
    constexpr std::uint8_t kNotListed = pc98::kAttributeHidden | pc98::kAttributeSystem | pc98::kAttributeDirectory;
    return (entry.attributes & kNotListed) != 0 || pc98::IsReplacementLeftover(entry);
  });
  std::sort(entries.begin(), entries.end(),
            [](const pc98::DirEntry& a, const pc98::DirEntry& b) { return a.name < b.name; });
  std::string& out = outcome.out;
  out = "FILES *.*\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string name = pc98::DosNameFromFcb(entries[i].name);
    // Padded to 12 places, the longest 8.3 name with its dot, so that the sizes line up.
    name.resize(12, ' ');
    // Two files a line: a newline follows each odd index and the last entry. Three files give a
    // gap, a newline and a newline.
    out +=
        name + " " + EightPlaces(entries[i].size_bytes) + (i % 2 == 1 || i + 1 == entries.size() ? "\n" : "\u3000   ");
  }
  const pc98::DiskSpace space = drive.Space();
  // Widened to 64 bits before multiplying, so that the product is not cut off.
  const std::uint64_t free_bytes =
      std::uint64_t{space.sectors_per_cluster} * space.bytes_per_sector * space.free_clusters;
  out += EightPlaces(free_bytes) + "\u3000バイト\u3000フリー\n";
  return outcome;
}

}  // namespace host
