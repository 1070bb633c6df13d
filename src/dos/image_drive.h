// A drive whose disk is an image file on the host (raw, FDI or D88) with a
// FAT file system inside: the DOS file services of a folder drive, on the
// image's directories and clusters.
//
// The image is read whole into memory, and changes are made there. Each
// call that completes a change (closing a written file, a delete, a rename,
// a replacement's commit) stores the whole image before it answers, and
// answers with the store's failure: into a new file beside the image,
// flushed, then renamed over it (fileio/safe_write.h, which keeps the
// image's mode and owner and removes what a killed store left). The host
// file is therefore at every instant the image before a call or after it.
// A write fails at once when the host folder cannot take a new image (not
// writable, no room); a store that fails all the same leaves the old image,
// which the drive then reads back.
//
// A replacement (CreateReplacement) writes its data into free clusters
// without a directory entry; its commit points the old file's entry (or a
// new one) at them and frees the old chain, so it needs no spare entry and
// nothing of it is on the disk until it is whole.
//
// Nothing is written to a write-protected image (the D88 mark, or a host
// file its owner may not write) or to a damaged file system (fat_volume.h).
// When the host file changes while no file of the drive is open, the drive
// reads it again, as a disk changed in the drive.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disk_image.h"
#include "dos_files.h"
#include "fat_volume.h"

namespace pc98 {

class ImageDrive;

// Earlier saves wrote a replacement into the image under "VLKR", four
// upper-case hexadecimal digits and ".$$$", until it took the other file's
// name.
std::string ReplacementTemporaryName(std::uint16_t number);
// Whether an entry is such a file: the name exactly of that form and no
// attribute but archive (read-only, hidden, system or directory entries are
// never ours). One found in the image is what an interrupted save left:
// searches do not see it, free space counts its clusters, and the next save
// or delete on the disk removes it.
bool IsReplacementLeftover(const DirEntry& entry);

struct OpenedImage {
  std::shared_ptr<ImageDrive> drive;
  std::string error;  // why the file is no usable image, when drive is empty
};

class ImageDrive {
 public:
  // Reads and checks the image. A damaged or unformatted file system is
  // not refused here: the drive then holds a disk that DOS cannot use.
  static OpenedImage Open(const std::filesystem::path& path);

  ImageDrive(const ImageDrive&) = delete;
  ImageDrive& operator=(const ImageDrive&) = delete;

  const std::filesystem::path& path() const { return path_; }
  ImageFormat format() const { return image_->format(); }
  bool write_protected() const { return write_protected_; }
  // Why DOS cannot use the file system (empty when it can), and why the
  // drive writes nothing to it (damage).
  const std::string& problem() const { return problem_; }
  std::string damage() const { return volume_ ? volume_->damage() : problem_; }

  // Reads the image again when the host file changed and no file is open.
  void Refresh();
  // Stores the changes not yet on the host.
  void StorePending();
  ~ImageDrive() { StorePending(); }
  // There is an image in the drive (the host file is there and readable).
  bool HasDisk() const { return image_ != nullptr; }

  // --- DOS services; directories are normalised components below the root.
  DosResult ChangeDirectory(const std::vector<std::string>& directory);
  // The entries of a directory, or the error.
  DosResult List(const std::vector<std::string>& directory, std::vector<DirEntry>& entries);
  DiskSpace Space();
  // Files are numbered by the drive; DosResult.value is the number.
  DosResult Create(const std::vector<std::string>& directory, const FcbName& name);
  DosResult Open(const std::vector<std::string>& directory, const FcbName& name, bool readable, bool writable);
  DosResult Read(int file, std::uint8_t* buffer, std::uint16_t count);
  DosResult Write(int file, const std::uint8_t* buffer, std::uint16_t count);
  // Seeks are not among the services, so position only moves by reads and writes.
  // Closing a replacement drops it.
  DosResult Close(int file);
  // A file to take the name's place (a new file when there is none): the
  // name's file must be a plain one (no directory, read-only, hidden or
  // system file), as create requires. Removes the disk's leftovers.
  DosResult CreateReplacement(const std::vector<std::string>& directory, const FcbName& name);
  // Puts a replacement's data under its name and stores the image; on
  // failure the disk stays as it was. The file is closed either way.
  DosResult CommitReplacement(int file);
  DosResult Delete(const std::vector<std::string>& directory, const FcbName& name);
  DosResult Rename(const std::vector<std::string>& from_directory, const FcbName& from,
                   const std::vector<std::string>& to_directory, const FcbName& to);

 private:
  struct OpenFile {
    bool in_use = false;
    EntrySlot slot;
    DirEntry entry;
    std::vector<std::uint32_t> chain;
    std::uint32_t position = 0;
    bool readable = false;
    bool writable = false;
    bool unstored = false;   // changed in memory, not yet on the host
    bool changed = false;    // made or written: its close stores the image
    bool stale = false;      // the image was read again under it
    bool replacing = false;  // a replacement: slot and entry unused until its commit
    DirectoryCluster directory = kRootDirectory;
  };
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const Identity&) const = default;
  };

  explicit ImageDrive(std::filesystem::path path) : path_(std::move(path)) {}
  std::string Load();
  // An error when DOS cannot use the volume now; for changes also when the
  // disk may not be written.
  std::uint16_t Usable() const;
  std::uint16_t Writable() const;
  std::optional<FoundEntry> Find(DirectoryCluster directory, const FcbName& name, std::uint16_t& error) const;
  OpenFile* File(int file);
  bool IsOpen(const EntrySlot& slot) const;
  // Frees the entry's clusters and its slot (with its long-name parts);
  // false when its chain is broken.
  bool Erase(DirectoryCluster directory, const FoundEntry& found);
  // The replacement leftovers of every directory that no open file holds.
  std::vector<std::pair<DirectoryCluster, FoundEntry>> Leftovers() const;
  void RemoveLeftovers();
  // Puts the file's entry on the disk, to be stored; false when the host
  // cannot take the image.
  bool StoreFile(OpenFile& file);
  bool HostCanStore() const;
  // Stores the image now; on failure the drive reads the old image back.
  bool Store();
  // The answer of a call that changed the disk: its own, once stored.
  DosResult Stored(DosResult result);
  void Reload();

  std::filesystem::path path_;
  std::unique_ptr<DiskImage> image_;
  std::optional<FatVolume> volume_;
  std::string problem_;
  bool image_protected_ = false;
  bool write_protected_ = false;
  bool pending_ = false;  // changes in memory only
  Identity identity_;
  std::vector<OpenFile> files_;
};

}  // namespace pc98
