/*
 * Turns the bytes of a floppy image file into a DiskImage, whose sectors are windows into those
 * bytes, and builds such files from plain sectors. ParseDiskImage lists the candidate formats and
 * tries them in turn through ImageParsers, which checks the header and works out where each
 * sector's data starts. A parser moves the bytes into its image as its last step, so a refused
 * format leaves them whole for the next one. For D88 the tracks are first collected in D88Sectors,
 * then checked for overlap and put in LBA order. EncodeDiskImage goes the other way and writes
 * headers that these parsers accept.
 */
#include "disk_image.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <tuple>

namespace pc98 {

namespace {

// Little-endian. The top byte is cast before its shift, because a byte promotes to int and a value
// of 80h or more shifted by 24 would run into the sign. Nothing here checks the range: the caller
// must know that at + 4 bytes exist.
std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t Get16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
// Overwrites four bytes that must already exist; the vector does not grow.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::string Thousands(std::uint64_t value) {
  std::string digits = std::to_string(value);
  // Works from the right, so an inserted comma does not move the places still to come: 1261568
  // gets commas at 4 and then 1, giving 1,261,568. Stopping at 0 keeps a three-digit number from
  // starting with a comma.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// These are the sizes 128 << n for n from 0 to 4, the same ones a D88 size code can give in
// ReadD88Track.
bool IsSectorSize(std::uint64_t bytes) {
  return bytes == 128 || bytes == 256 || bytes == 512 || bytes == 1024 || bytes == 2048;
}

// Raw images known by their size.
struct RawSize {
  std::uint64_t bytes;
  DiskGeometry geometry;
};
// Each size must equal the product of its geometry (77 * 2 * 8 * 1024 = 1,261,568), since Raw lays
// out the sectors from byte 0 without another check that they fit.
constexpr std::array kRawSizes = {
    RawSize{1261568, {77, 2, 8, 1024}},  // 2HD
    RawSize{1474560, {80, 2, 18, 512}},  // 1.44 MB, 3-mode drives
    RawSize{1228800, {80, 2, 15, 512}},  // 2HC
    RawSize{655360, {80, 2, 8, 512}},    // 2DD, 640 KB
    RawSize{737280, {80, 2, 9, 512}},    // 2DD, 720 KB
};

// FDI header fields (32-bit words) and the disk-type words it writes.
constexpr std::size_t kFdiHeaderBytes = 4096;
// The value of each name is its word's place in the header, so the order is the file layout.
// EncodeDiskImage lists its values in this same order.
enum FdiField {
  kFdiReserved,
  kFdiType,
  kFdiHeaderSize,
  kFdiDataSize,
  kFdiSectorSize,
  kFdiSectors,
  kFdiSurfaces,
  kFdiCylinders,
  kFdiFieldCount
};
std::uint32_t FdiField(const std::vector<std::uint8_t>& bytes, int field) { return Get32(bytes, 4u * field); }

// D88 header and sector-ID layout.
constexpr std::size_t kD88HeaderBytes = 0x2B0;
constexpr std::size_t kD88Protect = 0x1A;
constexpr std::size_t kD88Media = 0x1B;
constexpr std::size_t kD88DiskSize = 0x1C;
constexpr std::size_t kD88Tracks = 0x20;
// The table fills the rest of the header exactly: 20h + 164 * 4 = 2B0h.
constexpr int kD88TrackCount = 164;
constexpr std::size_t kD88IdBytes = 16;
// Fdi applies this limit to its own sector count too.
constexpr int kD88MaxSectorsPerTrack = 64;
constexpr std::uint8_t kD88Protected = 0x10;

std::uint8_t D88Media(const DiskGeometry& geometry) {
  return geometry.sector_bytes == 512 && geometry.sectors < 15 ? 0x10 : 0x20;
}
std::uint32_t FdiType(const DiskGeometry& geometry) {
  // The sector size has to be tested first: 77 x 2 x 8 x 1024 has fewer than 15 sectors and would
  // otherwise get 0x10.
  if (geometry.sector_bytes == 1024) return 0x90;
  return geometry.sectors >= 15 ? 0x30 : 0x10;
}

ParsedImage Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, which a plain char of 80h or more may be, hence the
  // cast through unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The sectors of a D88 image by their ID (cylinder, head, record), each
// with where its data starts, and what the tracks say of the disk.
struct D88Sectors {
  using Id = std::tuple<int, int, int>;
  // When an ID occurs twice, the first one read stays.
  std::map<Id, std::size_t> found;
  // Every sector's bytes, its ID header with its data: where they start and end.
  struct Span {
    std::size_t start;
    std::size_t end;
    Id id;
  };
  // Holds repeated IDs as well, so the overlap check sees every sector read. D88Overlap reorders
  // it.
  std::vector<Span> spans;
  // An index into the track table, not a cylinder; -1 until a track has been read.
  int last_track = -1;
  // Taken from the first sector read, 0 before that; every later sector must match it.
  int sector_bytes = 0;
  int per_track = 0;  // the first track's count
};

std::size_t D88TrackOffset(const std::vector<std::uint8_t>& bytes, int track) {
  return Get32(bytes, kD88Tracks + 4u * static_cast<std::size_t>(track));
}

// Where the track table ends: some writers end it where the first track starts.
std::size_t D88TableEnd(const std::vector<std::uint8_t>& bytes) {
  std::size_t table_end = kD88HeaderBytes;
  for (int t = 0; t < kD88TrackCount; ++t) {
    const std::size_t offset = D88TrackOffset(bytes, t);
    // An offset that points at or before its own table entry cannot end the table, so it is passed
    // over here, and ReadD88Tracks then refuses it. A first track at 2A0h, for example, leaves
    // (2A0h - 20h) / 4 = 160 entries.
    if (offset != 0 && offset >= kD88Tracks + 4u * t + 4) table_end = std::min(table_end, offset);
  }
  return table_end;
}

// Takes the sector IDs of the track that starts at `at`; why not, when one
// does not fit the disk.
std::string ReadD88Track(const std::vector<std::uint8_t>& bytes, int track, std::size_t at, std::size_t disk_size,
                         D88Sectors& sectors) {
  // The count comes from the first sector's ID; those in the later IDs are not read. The caller
  // has made sure that this first ID lies within the disk.
  const int count = Get16(bytes, at + 4);
  if (count < 1 || count > kD88MaxSectorsPerTrack) {
    return "D88 track " + std::to_string(track) + " with " + std::to_string(count) + " sectors";
  }
  for (int s = 0; s < count; ++s) {
    // Checked again for each sector, because at has moved on and the next ID may straddle the end.
    if (at + kD88IdBytes > disk_size) return "D88 track " + std::to_string(track) + " runs past the disk";
    const int size = Get16(bytes, at + 14);
    // The ID gives the size as a code, 3 for 128 << 3 = 1024 bytes. Codes above 4 count as 4,
    // which bounds the shift; the sector is then refused unless its size field says 2048.
    const int n_bytes = 128 << std::min<int>(bytes[at + 3], 4);
    if (size != n_bytes || at + kD88IdBytes + size > disk_size) {
      return "D88 sector " + std::to_string(bytes[at]) + "/" + std::to_string(bytes[at + 1]) + "/" +
             std::to_string(bytes[at + 2]) + " with " + std::to_string(size) + " data bytes";
    }
    // 0 can stand for "not yet known", since the check above lets no sector of 0 bytes through.
    if (sectors.sector_bytes == 0) sectors.sector_bytes = size;
    if (size != sectors.sector_bytes) {
      return "D88 sectors of different sizes (" + std::to_string(sectors.sector_bytes) + " and " +
             std::to_string(size) + " bytes)";
    }
    const D88Sectors::Id id{bytes[at], bytes[at + 1], bytes[at + 2]};
    sectors.found.emplace(id, at + kD88IdBytes);
    sectors.spans.push_back({at, at + kD88IdBytes + static_cast<std::size_t>(size), id});
    // Sectors lie back to back: with 1024 data bytes the next ID starts 1040 bytes further on.
    at += kD88IdBytes + static_cast<std::size_t>(size);
  }
  // Must come before last_track is set, as a negative last_track is what marks the first track.
  if (sectors.last_track < 0) sectors.per_track = count;
  sectors.last_track = track;
  return {};
}

std::string D88IdText(const D88Sectors::Id& id) {
  return std::to_string(std::get<0>(id)) + "/" + std::to_string(std::get<1>(id)) + "/" +
         std::to_string(std::get<2>(id));
}

// Sectors whose bytes overlap would each overwrite the other (a data write
// the other's ID header): why not, when two do.
std::string D88Overlap(D88Sectors& sectors) {
  auto& spans = sectors.spans;
  // Once sorted by start, comparing neighbours is enough: if each sector ends before or where the
  // next one starts, no two can overlap. Two table entries that point at the same track give equal
  // starts and are caught as well.
  std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
  for (std::size_t i = 1; i < spans.size(); ++i) {
    // end is one past the last byte, so sectors that merely touch pass.
    if (spans[i].start < spans[i - 1].end) {
      return "D88 sectors " + D88IdText(spans[i - 1].id) + " and " + D88IdText(spans[i].id) +
             " (cylinder/head/record) overlap in the file";
    }
  }
  return {};
}

// Takes the sectors of every track in the table; why not, when a track does
// not fit the disk.
std::string ReadD88Tracks(const std::vector<std::uint8_t>& bytes, std::size_t disk_size, D88Sectors& sectors) {
  const std::size_t table_end = D88TableEnd(bytes);
  for (int t = 0; kD88Tracks + 4u * t + 4 <= table_end && t < kD88TrackCount; ++t) {
    const std::size_t at = D88TrackOffset(bytes, t);
    // An empty entry is no error yet. If the geometry needs sectors of that track, D88Offsets
    // reports them as missing.
    if (at == 0) continue;
    // A track may not start inside the header or table, and its first ID must fit, because
    // ReadD88Track reads the count from it unchecked.
    if (at < table_end || at + kD88IdBytes > disk_size) return "D88 track " + std::to_string(t) + " outside the disk";
    if (std::string error = ReadD88Track(bytes, t, at, disk_size, sectors); !error.empty()) return error;
  }
  return D88Overlap(sectors);
}

// Where each sector of the geometry starts, in the order of its LBA; why
// not, when one is missing.
std::string D88Offsets(const D88Sectors& sectors, const DiskGeometry& geometry, std::vector<std::size_t>& offsets) {
  for (int c = 0; c < geometry.cylinders; ++c) {
    for (int h = 0; h < geometry.heads; ++h) {
      for (int r = 1; r <= geometry.sectors; ++r) {
        // Records count from 1 and the LBA from 0, so with 2 heads and 8 sectors, 1/0/3 becomes
        // LBA 1 * 2 * 8 + 2 = 18. Sectors on the disk with IDs outside the geometry get no LBA.
        const auto sector = sectors.found.find(D88Sectors::Id{c, h, r});
        if (sector == sectors.found.end()) {
          return "D88 sector " + std::to_string(c) + "/" + std::to_string(h) + "/" + std::to_string(r) +
                 " (cylinder/head/record) is missing";
        }
        offsets.push_back(sector->second);
      }
    }
  }
  return {};
}

}  // namespace

struct ImageParsers {
  // Lays the sectors out one after another from first: behind a 4,096-byte header, LBA 2 of
  // 1024-byte sectors starts at 6,144. The caller must have checked that they all fit in bytes,
  // because Sector() does not.
  static DiskImage Flat(ImageFormat format, std::vector<std::uint8_t> bytes, const DiskGeometry& geometry,
                        std::size_t first) {
    DiskImage image;
    image.format_ = format;
    image.geometry_ = geometry;
    image.bytes_ = std::move(bytes);
    image.offsets_.resize(geometry.SectorCount());
    for (std::size_t i = 0; i < image.offsets_.size(); ++i) {
      image.offsets_[i] = first + i * static_cast<std::size_t>(geometry.sector_bytes);
    }
    return image;
  }

  static ParsedImage Raw(std::vector<std::uint8_t>& bytes) {
    for (const RawSize& known : kRawSizes) {
      if (bytes.size() == known.bytes) return {Flat(ImageFormat::kRaw, std::move(bytes), known.geometry, 0), {}};
    }
    // Another size: a boot sector that names its sector size and a total
    // that fits makes a flat disk of that many sectors (hard-disk sized
    // images, formatted by other tools).
    if (bytes.size() >= 512) {
      const std::uint16_t sector = Get16(bytes, 0x0B);
      // A 16-bit total of 0 means that the count is in the 32-bit field at 20h.
      const std::uint32_t total = Get16(bytes, 0x13) != 0 ? Get16(bytes, 0x13) : Get32(bytes, 0x20);
      if (sector >= 512 && IsSectorSize(sector) && bytes.size() % sector == 0 && total != 0 &&
          total <= bytes.size() / sector) {
        // The count comes from the file size, not from total, so sectors behind the file system
        // stay reachable. With one head and one sector per track the cylinders are the LBAs:
        // 41,943,040 bytes of 512 give 81,920.
        const DiskGeometry geometry{static_cast<int>(bytes.size() / sector), 1, 1, sector};
        return {Flat(ImageFormat::kRaw, std::move(bytes), geometry, 0), {}};
      }
    }
    return Refuse(Thousands(bytes.size()) +
                  " bytes is not the size of a raw disk (2HD 1,261,568; 1.44 MB 1,474,560; 2DD 655,360 or 737,280)");
  }

  static ParsedImage Fdi(std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4u * kFdiFieldCount) return Refuse("too short for an FDI header");
    const std::uint32_t header = FdiField(bytes, kFdiHeaderSize);
    const std::uint32_t data = FdiField(bytes, kFdiDataSize);
    // The fields are cut before they become int, so a huge value cannot turn negative. Each cap is
    // itself outside what the checks below accept, so a cut value is still refused.
    const DiskGeometry geometry{static_cast<int>(std::min<std::uint32_t>(FdiField(bytes, kFdiCylinders), 255)),
                                static_cast<int>(std::min<std::uint32_t>(FdiField(bytes, kFdiSurfaces), 255)),
                                static_cast<int>(std::min<std::uint32_t>(FdiField(bytes, kFdiSectors), 255)),
                                static_cast<int>(std::min<std::uint32_t>(FdiField(bytes, kFdiSectorSize), 4096))};
    // A header no larger than the file also keeps bytes.size() - header in the message further
    // down from wrapping.
    if (FdiField(bytes, kFdiReserved) != 0 || header < 4u * kFdiFieldCount || header > bytes.size()) {
      return Refuse("not an FDI header (header size " + std::to_string(header) + ")");
    }
    if (!IsSectorSize(static_cast<std::uint64_t>(geometry.sector_bytes)) || geometry.sectors < 1 ||
        geometry.sectors > kD88MaxSectorsPerTrack || geometry.heads < 1 || geometry.heads > 2 ||
        geometry.cylinders < 1 || geometry.cylinders > 96) {
      return Refuse("FDI header with an impossible disk (" + std::to_string(geometry.cylinders) + " x " +
                    std::to_string(geometry.heads) + " x " + std::to_string(geometry.sectors) + " sectors of " +
                    std::to_string(geometry.sector_bytes) + " bytes)");
    }
    // The sum is taken in 64 bits so that it cannot wrap. Bytes after the sectors are allowed and
    // stay in the image.
    if (data != geometry.Bytes() || header + std::uint64_t{data} > bytes.size()) {
      return Refuse("FDI header says " + Thousands(data) + " bytes of sectors, the disk needs " +
                    Thousands(geometry.Bytes()) + " and the file holds " + Thousands(bytes.size() - header));
    }
    return {Flat(ImageFormat::kFdi, std::move(bytes), geometry, header), {}};
  }

  static ParsedImage D88(std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < kD88HeaderBytes) return Refuse("too short for a D88 header");
    const std::uint32_t disk_size = Get32(bytes, kD88DiskSize);
    // The disk may be shorter than the file, as when another disk follows it; the tracks are held
    // to disk_size, not to the end of the file.
    if (disk_size < kD88HeaderBytes || disk_size > bytes.size()) {
      return Refuse("D88 header says the disk is " + Thousands(disk_size) + " bytes, the file is " +
                    Thousands(bytes.size()));
    }
    D88Sectors sectors;
    if (std::string error = ReadD88Tracks(bytes, disk_size, sectors); !error.empty()) return Refuse(std::move(error));
    // Without this, an empty table would pass as one cylinder with 0 sectors per track.
    if (sectors.last_track < 0) return Refuse("D88 image without tracks");
    DiskImage image;
    image.format_ = ImageFormat::kD88;
    // Tracks are numbered cylinder * 2 + head, so a last track of 153 means 153 / 2 + 1 = 77
    // cylinders. Two heads are assumed: an image with only even tracks fails in D88Offsets.
    image.geometry_ = {sectors.last_track / 2 + 1, 2, sectors.per_track, sectors.sector_bytes};
    image.write_protected_ = (bytes[kD88Protect] & kD88Protected) != 0;
    if (std::string error = D88Offsets(sectors, image.geometry_, image.offsets_); !error.empty()) {
      return Refuse(std::move(error));
    }
    image.bytes_ = std::move(bytes);
    return {std::move(image), {}};
  }

  // Which format the content itself points to, if any.
  static std::optional<ImageFormat> Sniff(const std::vector<std::uint8_t>& bytes) {
    // A hint from a few fields, which Fdi still checks in full. The header must be smaller than
    // the file here, so that some data follows it.
    if (bytes.size() >= kFdiHeaderBytes && FdiField(bytes, kFdiReserved) == 0 &&
        FdiField(bytes, kFdiHeaderSize) >= 4u * kFdiFieldCount && FdiField(bytes, kFdiHeaderSize) < bytes.size() &&
        IsSectorSize(FdiField(bytes, kFdiSectorSize))) {
      return ImageFormat::kFdi;
    }
    // The first track's offset must lie past its own entry, so a D88 image with an empty first
    // entry is not recognised here and depends on its file extension.
    if (bytes.size() >= kD88HeaderBytes && Get32(bytes, kD88DiskSize) >= kD88HeaderBytes &&
        Get32(bytes, kD88DiskSize) <= bytes.size() && bytes[kD88Media] <= 0x40 && (bytes[kD88Media] & 0x0F) == 0 &&
        Get32(bytes, kD88Tracks) >= kD88Tracks + 4) {
      return ImageFormat::kD88;
    }
    return std::nullopt;
  }

  // Takes the bytes only when they are an image of the format.
  static ParsedImage Parse(ImageFormat format, std::vector<std::uint8_t>& bytes) {
    switch (format) {
      case ImageFormat::kFdi:
        return Fdi(bytes);
      case ImageFormat::kD88:
        return D88(bytes);
      case ImageFormat::kRaw:
        break;
    }
    // Raw stands after the switch so that every path returns a result.
    return Raw(bytes);
  }
};

// All three geometries are also in kRawSizes, so a raw image of any of these types is recognised
// again by its size.
DiskGeometry GeometryOf(DiskType type) {
  switch (type) {
    case DiskType::k144:
      return {80, 2, 18, 512};
    case DiskType::k2dd:
      return {80, 2, 8, 512};
    case DiskType::k2hd:
      break;
  }
  return {77, 2, 8, 1024};
}

std::string_view ImageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::kFdi:
      return "FDI";
    case ImageFormat::kD88:
      return "D88";
    case ImageFormat::kRaw:
      break;
  }
  return "raw";
}

ParsedImage ParseDiskImage(std::vector<std::uint8_t> bytes, std::string_view file_name) {
  struct Extension {
    std::string_view suffix;
    ImageFormat format;
  };
  static constexpr std::array kExtensions = {
      Extension{".hdm", ImageFormat::kRaw}, Extension{".tfd", ImageFormat::kRaw}, Extension{".img", ImageFormat::kRaw},
      Extension{".ima", ImageFormat::kRaw}, Extension{".fdi", ImageFormat::kFdi}, Extension{".d88", ImageFormat::kD88},
      Extension{".d68", ImageFormat::kD88}, Extension{".d98", ImageFormat::kD88}, Extension{".88d", ImageFormat::kD88},
  };
  const std::string name = Lower(file_name);
  std::vector<ImageFormat> order;
  for (const Extension& extension : kExtensions) {
    if (name.size() >= extension.suffix.size() && name.ends_with(extension.suffix)) order.push_back(extension.format);
  }
  // Content comes after the extension, and wins when the extension's parser refuses: a D88 image
  // named x.fdi is tried as FDI, then as D88. If both would accept the bytes, the extension
  // decides.
  if (const auto sniffed = ImageParsers::Sniff(bytes)) order.push_back(*sniffed);
  order.push_back(ImageFormat::kRaw);
  std::string first_error;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Skips a format that was already tried: a .hdm name puts raw in the list twice.
    if (std::find(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(i), order[i]) !=
        order.begin() + static_cast<std::ptrdiff_t>(i)) {
      continue;
    }
    ParsedImage parsed = ImageParsers::Parse(order[i], bytes);
    if (parsed.image) return parsed;
    // The first refusal is the one reported, as it belongs to the likeliest format and not to the
    // raw fallback.
    if (first_error.empty()) first_error = std::move(parsed.error);
  }
  return Refuse(first_error);
}

// sectors must hold geometry.Bytes() bytes: raw and FDI copy whatever they are given, but D88 cuts
// out one sector at a time and would reach past a shorter span.
std::vector<std::uint8_t> EncodeDiskImage(ImageFormat format, const DiskGeometry& geometry,
                                          std::span<const std::uint8_t> sectors) {
  std::vector<std::uint8_t> out;
  switch (format) {
    case ImageFormat::kRaw:
      out.assign(sectors.begin(), sectors.end());
      break;
    case ImageFormat::kFdi: {
      out.assign(kFdiHeaderBytes, 0);
      const std::uint32_t fields[kFdiFieldCount] = {0,
                                                    FdiType(geometry),
                                                    kFdiHeaderBytes,
                                                    static_cast<std::uint32_t>(geometry.Bytes()),
                                                    static_cast<std::uint32_t>(geometry.sector_bytes),
                                                    static_cast<std::uint32_t>(geometry.sectors),
                                                    static_cast<std::uint32_t>(geometry.heads),
                                                    static_cast<std::uint32_t>(geometry.cylinders)};
      for (int f = 0; f < kFdiFieldCount; ++f) Put32(out, 4u * f, fields[f]);
      out.insert(out.end(), sectors.begin(), sectors.end());
      break;
    }
    case ImageFormat::kD88: {
      out.assign(kD88HeaderBytes, 0);
      out[kD88Media] = D88Media(geometry);
      // Finds the ID's size code, the reverse of the shift in ReadD88Track: 1024 gives 3.
      int n = 0;
      while ((128 << n) < geometry.sector_bytes) ++n;
      const auto sector_bytes = static_cast<std::size_t>(geometry.sector_bytes);
      std::size_t lba = 0;
      for (int c = 0; c < geometry.cylinders; ++c) {
        for (int h = 0; h < geometry.heads; ++h) {
          // The end of out is where this track will start, so the offset is stored before its
          // first sector is added. The table has room for 82 cylinders of two heads.
          Put32(out, kD88Tracks + 4u * static_cast<std::size_t>(c * 2 + h), static_cast<std::uint32_t>(out.size()));
          for (int r = 1; r <= geometry.sectors; ++r, ++lba) {
            // An index and not a pointer, because growing out may move its bytes.
            const std::size_t id = out.size();
            out.resize(id + kD88IdBytes, 0);
            out[id] = static_cast<std::uint8_t>(c);
            out[id + 1] = static_cast<std::uint8_t>(h);
            out[id + 2] = static_cast<std::uint8_t>(r);
            out[id + 3] = static_cast<std::uint8_t>(n);
            Put16(out, id + 4, static_cast<std::uint16_t>(geometry.sectors));
            Put16(out, id + 14, static_cast<std::uint16_t>(sector_bytes));
            const auto data = sectors.subspan(lba * sector_bytes, sector_bytes);
            out.insert(out.end(), data.begin(), data.end());
          }
        }
      }
      // Can be filled in only now that everything is written: 77 x 2 x 8 sectors of 1024 + 16
      // bytes and the 688-byte header make 1,281,968.
      Put32(out, kD88DiskSize, static_cast<std::uint32_t>(out.size()));
      break;
    }
  }
  return out;
}

}  // namespace pc98
