// Image containers: which bytes are taken as which disk, where each sector
// is found, and why the rest is refused.
#include "dos/disk_image.h"

#include <gtest/gtest.h>

#include <numeric>

namespace pc98 {
namespace {

// Sectors whose bytes tell their own number, so a misplaced one shows.
std::vector<std::uint8_t> NumberedSectors(const DiskGeometry& geometry) {
  // Every byte of a sector is lba * 7 plus lba / 256, cut to eight bits, and its first byte is one
  // higher. Sector 1 is 8, 7, 7 and so on. The lba / 256 part is needed because lba * 7 repeats
  // after 256 sectors: sector 0 is filled with 0 but sector 256 with 1. The raised first byte
  // shows data shifted within a sector.
  std::vector<std::uint8_t> sectors(static_cast<std::size_t>(geometry.Bytes()));
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    const std::size_t lba = i / static_cast<std::size_t>(geometry.sector_bytes);
    sectors[i] = static_cast<std::uint8_t>(lba * 7 + (lba >> 8) + (i % geometry.sector_bytes == 0 ? 1 : 0));
  }
  return sectors;
}

void ExpectSectors(const DiskImage& image, const std::vector<std::uint8_t>& sectors) {
  // The total has to match first, or the comparison below could read past the end of `sectors`. A
  // failed ASSERT here leaves only this helper, not the test that called it.
  ASSERT_EQ(image.sector_count() * static_cast<std::size_t>(image.sector_bytes()), sectors.size());
  for (std::uint32_t lba = 0; lba < image.sector_count(); ++lba) {
    const auto sector = image.Sector(lba);
    ASSERT_TRUE(std::equal(sector.begin(), sector.end(), sectors.begin() + lba * image.sector_bytes()))
        << "sector " << lba;
  }
}

// `name` supplies the extension given to the parser, and `file_bytes` is the exact length expected
// from the encoder. FDI adds a 4096-byte header to the sectors. D88 adds a 0x2B0-byte header and
// 16 bytes for each sector: 688 + 1232 x (16 + 1024) = 1281968 for the 2HD disk.
struct RoundTrip {
  DiskType type;
  ImageFormat format;
  const char* name;
  std::size_t file_bytes;
};

class EncodeAndParse : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(EncodeAndParse, GivesTheSameSectorsBack) {
  const RoundTrip& trip = GetParam();
  const DiskGeometry geometry = GeometryOf(trip.type);
  const auto sectors = NumberedSectors(geometry);
  auto bytes = EncodeDiskImage(trip.format, geometry, sectors);
  // Checked before the parse, because the next line moves the bytes away.
  EXPECT_EQ(bytes.size(), trip.file_bytes);
  ParsedImage parsed = ParseDiskImage(std::move(bytes), trip.name);
  ASSERT_TRUE(parsed.image) << parsed.error;
  EXPECT_EQ(parsed.image->format(), trip.format);
  EXPECT_EQ(parsed.image->geometry(), geometry);
  EXPECT_FALSE(parsed.image->write_protected());
  ExpectSectors(*parsed.image, sectors);
}

INSTANTIATE_TEST_SUITE_P(
    EveryDiskAndFormat, EncodeAndParse,
    ::testing::Values(RoundTrip{DiskType::k2hd, ImageFormat::kRaw, "a.hdm", 1261568},
                      RoundTrip{DiskType::k2hd, ImageFormat::kFdi, "a.fdi", 1261568 + 4096},
                      RoundTrip{DiskType::k2hd, ImageFormat::kD88, "a.d88", 1281968},
                      RoundTrip{DiskType::k144, ImageFormat::kRaw, "a.img", 1474560},
                      RoundTrip{DiskType::k144, ImageFormat::kFdi, "a.fdi", 1474560 + 4096},
                      RoundTrip{DiskType::k144, ImageFormat::kD88, "a.d88", 0x2B0 + 160 * 18 * (16 + 512)},
                      RoundTrip{DiskType::k2dd, ImageFormat::kRaw, "a.tfd", 655360},
                      RoundTrip{DiskType::k2dd, ImageFormat::kD88, "A.D88", 0x2B0 + 160 * 8 * (16 + 512)},
                      // Content wins over a misleading extension.
                      RoundTrip{DiskType::k2hd, ImageFormat::kFdi, "disk.hdm", 1261568 + 4096},
                      RoundTrip{DiskType::k2hd, ImageFormat::kD88, "disk.img", 1281968},
                      RoundTrip{DiskType::k2hd, ImageFormat::kRaw, "disk.d88", 1261568},
                      RoundTrip{DiskType::k2hd, ImageFormat::kD88, "disk", 1281968}));

TEST(D88Image, FindsSectorsByTheirIdsNotByPosition) {
  const DiskGeometry geometry = GeometryOf(DiskType::k2hd);
  const auto sectors = NumberedSectors(geometry);
  auto bytes = EncodeDiskImage(ImageFormat::kD88, geometry, sectors);
  // Swap the first two sectors of track 0 in the file (IDs and data
  // together): records 1 and 2 then lie in the other order.
  const std::size_t first = 0x2B0;
  // A record is 16 bytes of ID followed by its 1024 bytes of data. Swapping whole records keeps
  // each ID with its data, so the sectors must still read back in their numbered order.
  const std::size_t record = 16 + 1024;
  std::swap_ranges(bytes.begin() + first, bytes.begin() + first + record, bytes.begin() + first + record);
  ParsedImage parsed = ParseDiskImage(std::move(bytes), "x.d88");
  ASSERT_TRUE(parsed.image) << parsed.error;
  ExpectSectors(*parsed.image, sectors);
}

TEST(D88Image, CarriesItsWriteProtectMark) {
  const DiskGeometry geometry = GeometryOf(DiskType::k2hd);
  auto bytes = EncodeDiskImage(ImageFormat::kD88, geometry, NumberedSectors(geometry));
  // Byte 0x1A of the D88 header is the write-protect mark; 0x10 sets it.
  bytes[0x1A] = 0x10;
  ParsedImage parsed = ParseDiskImage(std::move(bytes), "x.d88");
  ASSERT_TRUE(parsed.image) << parsed.error;
  EXPECT_TRUE(parsed.image->write_protected());
}

TEST(D88Image, StoresSectorsBackInPlaceAndKeepsTheRest) {
  const DiskGeometry geometry = GeometryOf(DiskType::k2dd);
  auto original = EncodeDiskImage(ImageFormat::kD88, geometry, NumberedSectors(geometry));
  original.insert(original.end(), {'N', 'E', 'X', 'T'});  // a second disk in the same file
  // Passed without std::move, since the untouched bytes are needed for the comparison below.
  ParsedImage parsed = ParseDiskImage(original, "x.d88");
  ASSERT_TRUE(parsed.image) << parsed.error;
  // The sector is a view into the image's own bytes, so filling it changes what bytes() returns,
  // with no separate step to store it.
  auto sector = parsed.image->Sector(100);
  std::fill(sector.begin(), sector.end(), std::uint8_t{0xAB});
  const auto& stored = parsed.image->bytes();
  ASSERT_EQ(stored.size(), original.size());
  // Sector 100 was filled with 0xBC (700 modulo 256 is 188) after a first byte of 0xBD. None of
  // these equals 0xAB, so all 512 bytes count as changed, and a byte altered in a header or
  // another sector would push the count higher.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < stored.size(); ++i) differing += stored[i] != original[i];
  EXPECT_EQ(differing, 512 - static_cast<std::size_t>(std::count(sector.begin(), sector.end(), original[0])));
  EXPECT_EQ(std::string(stored.end() - 4, stored.end()), "NEXT");
}

// Each damaged or unknown file and the start of the one line that refuses it.
struct Refusal {
  const char* what;
  const char* name;
  // Edits a valid image in place, so that each case has one fault and the parser's message can be
  // tied to it.
  std::function<void(std::vector<std::uint8_t>&)> damage;
  const char* error_start;
};

// Always the 2HD disk: the offsets and figures in the refusal table rely on its 77 x 2 x 8 sectors
// of 1024 bytes.
std::vector<std::uint8_t> Encoded(ImageFormat format) {
  const DiskGeometry geometry = GeometryOf(DiskType::k2hd);
  return EncodeDiskImage(format, geometry, NumberedSectors(geometry));
}

// Writes the value low byte first over four existing bytes; `at` + 3 must lie inside the vector,
// as nothing is extended.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(DiskImage, RefusesUnknownAndDamagedFilesSayingWhy) {
  // For D88, the track table starts at 0x20 with four bytes per track, and track 0's first record
  // lies at 0x2B0: its record number is at +2, the track's sector count at +4 and the data size at
  // +14. Setting the low byte of that size to 1 turns 0x0400 into 0x0401, hence 1025. Track 5 is
  // pointed at 1281960, only 8 bytes before the end, too few for a 16-byte ID.
  const std::vector<Refusal> refusals = {
      {"a raw image of an odd size", "a.hdm", [](auto& b) { b.resize(1000000); }, "1,000,000 bytes is not the size"},
      {"an empty file", "a.img", [](auto& b) { b.clear(); }, "0 bytes is not the size"},
      {"an FDI header with a short file", "a.fdi", [](auto& b) { b.resize(b.size() - 1024); },
       "FDI header says 1,261,568 bytes of sectors"},
      {"an FDI header with an impossible sector size", "a.fdi", [](auto& b) { Put32(b, 16, 1000); },
       "FDI header with an impossible disk (77 x 2 x 8 sectors of 1000 bytes)"},
      {"an FDI header with no cylinders", "a.fdi", [](auto& b) { Put32(b, 28, 0); }, "FDI header with an impossible"},
      {"a D88 disk size beyond the file", "a.d88", [](auto& b) { Put32(b, 0x1C, 2000000); },
       "D88 header says the disk is 2,000,000 bytes"},
      {"a D88 track outside the disk", "a.d88", [](auto& b) { Put32(b, 0x20 + 4 * 5, 1281960); },
       "D88 track 5 outside the disk"},
      {"a D88 sector with a wrong data size", "a.d88", [](auto& b) { b[0x2B0 + 14] = 0x01; },
       "D88 sector 0/0/1 with 1025 data bytes"},
      {"a D88 sector renumbered", "a.d88", [](auto& b) { b[0x2B0 + 2] = 9; },
       "D88 sector 0/0/1 (cylinder/head/record) is missing"},
      {"a D88 track that claims too many sectors", "a.d88", [](auto& b) { b[0x2B0 + 4] = 200; },
       "D88 track 0 with 200 sectors"},
      {"a D88 image without tracks", "a.d88", [](auto& b) { std::fill(b.begin() + 0x20, b.begin() + 0x2B0, 0); },
       "D88 image without tracks"},
      // Track 1 moved 512 bytes down, into the data of track 0's last
      // sector: every ID is still found, but writing 0/0/8 would overwrite
      // the ID header of 0/1/1.
      {"D88 tracks that overlap", "a.d88",
       [](auto& b) {
         // A track is 8 x 1040 = 8320 bytes, so track 1 starts at 9008 and is moved to 8496. The
         // data of 0/0/8 runs from 7984 to 9007, which puts the moved ID header inside it.
         constexpr std::size_t kTrack = 8 * (16 + 1024);
         constexpr std::size_t kSecond = 0x2B0 + kTrack;
         // The two ranges overlap, but the target starts lower and std::copy runs forward, so each
         // byte is read before it is overwritten.
         std::copy(b.begin() + kSecond, b.begin() + kSecond + kTrack, b.begin() + kSecond - 512);
         // Entry 1 of the track table has to follow the move, or the parser would look for the
         // track at its old place.
         Put32(b, 0x20 + 4, kSecond - 512);
       },
       "D88 sectors 0/0/8 and 0/1/1 (cylinder/head/record) overlap in the file"},
  };
  for (const Refusal& refusal : refusals) {
    // The extension decides which valid image is built before it is damaged; .hdm and .img both
    // give a raw one.
    auto bytes = Encoded(std::string_view(refusal.name).ends_with(".d88")   ? ImageFormat::kD88
                         : std::string_view(refusal.name).ends_with(".fdi") ? ImageFormat::kFdi
                                                                            : ImageFormat::kRaw);
    refusal.damage(bytes);
    const ParsedImage parsed = ParseDiskImage(std::move(bytes), refusal.name);
    EXPECT_FALSE(parsed.image) << refusal.what;
    EXPECT_TRUE(parsed.error.starts_with(refusal.error_start)) << refusal.what << ": " << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << refusal.what;
  }
}

TEST(DiskImage, TakesAnotherRawSizeWhenItsBootSectorSaysSo) {
  // The length agrees with the boot sector fields set below: 16384 sectors x 512 bytes =
  // 8,388,608. The sector size is stored low byte first at 0x0B, so 00 02 reads as 0x0200, and the
  // 32-bit sector count is at 0x20.
  std::vector<std::uint8_t> bytes(8u << 20, 0);  // 8 MB, a hard-disk sized image
  bytes[0x0B] = 0x00;
  bytes[0x0C] = 0x02;  // 512-byte sectors
  Put32(bytes, 0x20, 16384);
  ParsedImage parsed = ParseDiskImage(std::move(bytes), "hd.img");
  ASSERT_TRUE(parsed.image) << parsed.error;
  EXPECT_EQ(parsed.image->sector_count(), 16384u);
  EXPECT_EQ(parsed.image->sector_bytes(), 512);
}

}  // namespace
}  // namespace pc98
