// The image drive's file services on a small FAT12 disk (64 sectors of 512
// bytes) in a raw, FDI or D88 file, driven by the input bytes. The first
// byte picks the container; each following pair of bytes is one call:
// create, write, close, delete, rename, a replacement and its commit, on a
// handful of names. A model of the files follows the calls by what they
// answered. Whenever no file is open and the files changed, the host file
// read again by a new drive holds the model's files, byte for byte, on a
// sound file system, and
// at the end every sector of the stored image is written and the image read
// again: the same disk, each sector where it was written.
#include "dos/image_drive.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dos/disk_image.h"
#include "dos/dos_names.h"
#include "dos/fat_format.h"

namespace {

namespace fs = std::filesystem;

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr int kSectors = 64;
constexpr int kSectorBytes = 512;
constexpr const char* kNames[] = {"A.DAT", "B.DAT", "C", "LONGNAME.TXT"};
constexpr int kNameCount = 4;
constexpr int kMaxCalls = 32;
constexpr std::size_t kBootParameterBytes = 0x24;

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A blank FAT12 volume: one reserved sector, two FATs of one sector, a root
// of 32 entries (two sectors), 58 clusters of one sector.
std::vector<std::uint8_t> BlankSectors() {
  std::vector<std::uint8_t> sectors(std::size_t{kSectors} * kSectorBytes, 0);
  sectors[0] = 0xEB;
  sectors[1] = 0x3C;
  sectors[2] = 0x90;
  Put16(sectors, 0x0B, kSectorBytes);
  sectors[0x0D] = 1;
  Put16(sectors, 0x0E, 1);
  sectors[0x10] = 2;
  Put16(sectors, 0x11, 32);
  Put16(sectors, 0x13, kSectors);
  sectors[0x15] = 0xF8;
  Put16(sectors, 0x16, 1);
  Put16(sectors, 0x18, 8);
  Put16(sectors, 0x1A, 2);
  sectors[0x1FE] = 0x55;
  sectors[0x1FF] = 0xAA;
  for (int fat = 0; fat < 2; ++fat) {
    const std::size_t at = static_cast<std::size_t>(1 + fat) * kSectorBytes;
    sectors[at] = 0xF8;
    sectors[at + 1] = 0xFF;
    sectors[at + 2] = 0xFF;
  }
  return sectors;
}

const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "velkor-fuzz-XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr);
    return fs::path(pattern);
  }();
  return folder;
}

pc98::FcbName Fcb(int name) { return *pc98::ParseFcbName(kNames[name % kNameCount], pc98::Wildcards::kRejected); }

std::string Bytes(std::size_t count, std::uint8_t seed) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(seed + i * 13);
  return bytes;
}

// What the files should be, by name.
using Model = std::map<int, std::string>;

// The drive's files read back: each of the model's, nothing else.
void ExpectFiles(pc98::ImageDrive& drive, const Model& model) {
  std::vector<pc98::DirEntry> entries;
  Check(!drive.List({}, entries).failed);
  Check(entries.size() == model.size());
  for (const auto& [name, bytes] : model) {
    const pc98::DosResult opened = drive.Open({}, Fcb(name), true, false);
    Check(!opened.failed);
    std::string read(bytes.size() + 1, '\0');
    const pc98::DosResult got =
        drive.Read(opened.value, reinterpret_cast<std::uint8_t*>(read.data()), static_cast<std::uint16_t>(read.size()));
    Check(!got.failed && got.value == bytes.size());
    read.resize(got.value);
    Check(read == bytes);
    drive.Close(opened.value);
  }
}

void ExpectStored(const fs::path& path, const Model& model) {
  const pc98::OpenedImage again = pc98::ImageDrive::Open(path);
  Check(again.drive != nullptr && again.drive->problem().empty() && again.drive->damage().empty());
  ExpectFiles(*again.drive, model);
}

// Every sector written with its own bytes, then the file read again (the
// boot sector's parameters stay: a raw image of this size is known by them).
void ExpectSectorsStayApart(const fs::path& path, const char* file_name) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(fs::file_size(path)));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  Check(fd >= 0 && ::read(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  ::close(fd);
  pc98::ParsedImage parsed = pc98::ParseDiskImage(std::move(bytes), file_name);
  Check(parsed.image.has_value());
  pc98::DiskImage& image = *parsed.image;
  std::vector<std::vector<std::uint8_t>> written(image.sector_count());
  for (std::uint32_t lba = 0; lba < image.sector_count(); ++lba) {
    const auto sector = image.Sector(lba);
    written[lba].resize(sector.size(), static_cast<std::uint8_t>(lba * 31 + 1));
    if (lba == 0) std::memcpy(written[0].data(), sector.data(), kBootParameterBytes);
    std::memcpy(sector.data(), written[lba].data(), sector.size());
  }
  const pc98::ParsedImage again = pc98::ParseDiskImage(image.bytes(), file_name);
  Check(again.image.has_value() && again.image->format() == image.format() &&
        again.image->geometry() == image.geometry());
  for (std::uint32_t lba = 0; lba < again.image->sector_count(); ++lba) {
    Check(std::memcmp(again.image->Sector(lba).data(), written[lba].data(), written[lba].size()) == 0);
  }
}

struct OpenFile {
  int number = -1;
  int name = 0;
  bool replacement = false;
  std::string bytes;  // what was written
};

class Calls {
 public:
  Calls(pc98::ImageDrive& drive, const fs::path& path) : drive_(drive), path_(path) {}

  void Run(std::uint8_t op, std::uint8_t argument) {
    const int name = argument % kNameCount;
    switch (op % 7) {
      case 0:
        Create(name, false);
        break;
      case 1:
        Create(name, true);
        break;
      case 2:
        Write(argument);
        break;
      case 3:
        Close(argument, false);
        break;
      case 4:
        Close(argument, true);
        break;
      case 5:
        Delete(name);
        break;
      default:
        Rename(name, (argument / kNameCount) % kNameCount);
        break;
    }
    if (open_.empty() && model_ != stored_) {
      ExpectStored(path_, model_);
      stored_ = model_;
    }
  }

  void CloseAll() {
    while (!open_.empty()) Close(0, false);
  }

  const Model& model() const { return model_; }

 private:
  bool IsOpen(int name) const {
    for (const OpenFile& file : open_) {
      if (file.name == name) return true;
    }
    return false;
  }

  void Create(int name, bool replacement) {
    if (IsOpen(name)) return;
    const pc98::DosResult made = replacement ? drive_.CreateReplacement({}, Fcb(name)) : drive_.Create({}, Fcb(name));
    if (made.failed) return;
    open_.push_back({made.value, name, replacement, {}});
    if (!replacement) model_[name].clear();
  }

  void Write(std::uint8_t argument) {
    if (open_.empty()) return;
    OpenFile& file = open_[argument % open_.size()];
    const std::string bytes = Bytes(std::size_t{argument} * 37, argument);
    const pc98::DosResult written = drive_.Write(file.number, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                 static_cast<std::uint16_t>(bytes.size()));
    if (written.failed) return;
    Check(written.value <= bytes.size());
    file.bytes += bytes.substr(0, written.value);
    if (!file.replacement) model_[file.name] = file.bytes;
  }

  // Closes an open file; a replacement is committed when commit is set and
  // dropped otherwise.
  void Close(std::uint8_t argument, bool commit) {
    if (open_.empty()) return;
    const auto at = open_.begin() + argument % open_.size();
    const OpenFile file = *at;
    open_.erase(at);
    if (file.replacement && commit) {
      if (!drive_.CommitReplacement(file.number).failed) model_[file.name] = file.bytes;
    } else {
      drive_.Close(file.number);
    }
  }

  void Delete(int name) {
    if (IsOpen(name)) return;
    const bool done = !drive_.Delete({}, Fcb(name)).failed;
    Check(done == (model_.count(name) != 0));
    model_.erase(name);
  }

  void Rename(int from, int to) {
    if (IsOpen(from) || IsOpen(to)) return;
    const bool done = !drive_.Rename({}, Fcb(from), {}, Fcb(to)).failed;
    Check(done == (model_.count(from) != 0 && model_.count(to) == 0));
    if (!done) return;
    model_[to] = model_[from];
    model_.erase(from);
  }

  pc98::ImageDrive& drive_;
  const fs::path& path_;
  Model model_;
  Model stored_;  // the model when the host file was last checked
  std::vector<OpenFile> open_;
};

constexpr const char* kFileNames[] = {"disk.img", "disk.fdi", "disk.d88"};
constexpr pc98::ImageFormat kFormats[] = {pc98::ImageFormat::kRaw, pc98::ImageFormat::kFdi, pc98::ImageFormat::kD88};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int container = data[0] % 3;
  const fs::path path = Folder() / kFileNames[container];
  {
    const pc98::DiskGeometry geometry{4, 2, 8, kSectorBytes};
    const auto bytes = pc98::EncodeDiskImage(kFormats[container], geometry, BlankSectors());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0);
    Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  const pc98::OpenedImage opened = pc98::ImageDrive::Open(path);
  Check(opened.drive != nullptr && opened.drive->problem().empty());
  Calls calls(*opened.drive, path);
  for (std::size_t at = 1; at + 1 < size && at / 2 < kMaxCalls; at += 2) calls.Run(data[at], data[at + 1]);
  calls.CloseAll();
  ExpectStored(path, calls.model());
  ExpectSectorsStayApart(path, kFileNames[container]);
  return 0;
}
