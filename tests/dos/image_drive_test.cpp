// The DOS file services on a drive whose disk is an image file: the same
// answers as a folder drive, the image stored whole and only when a change
// is made, write protection, and damaged file systems as bad input.
#include "dos/image_drive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "machine/machine.h"
#include "support/dos_test_folder.h"

namespace {

using pc98::DosResult;
namespace dos_error = pc98::dos_error;

// Wraps a blank volume in the given container format. It returns a string because the tests write,
// patch and compare whole host files as strings.
std::string BlankImage(pc98::DiskType type, pc98::ImageFormat format) {
  const auto sectors = pc98::BlankVolume(type);
  const auto bytes = pc98::EncodeDiskImage(format, pc98::GeometryOf(type), sectors);
  return {bytes.begin(), bytes.end()};
}

// A machine with a host folder or an image on a drive, and DOS calls.
struct DosDrive {
  pc98::Machine machine;
  // The machine is given a pointer to this array and leaves each search result in it, so a
  // DosDrive has to stay where it was built.
  std::array<std::uint8_t, pc98::kDtaBytes> dta{};

  explicit DosDrive(pc98::DriveMapping mapping, int drive = 0) {
    machine.drives().Map(drive, std::move(mapping));
    machine.SetDefaultDrive(static_cast<std::uint8_t>(drive));
    machine.SetTransferArea(dta.data());
  }
  // Reads up to the first zero byte, so it is meaningful only after a search that succeeded.
  std::string DtaName() const { return reinterpret_cast<const char*>(dta.data() + pc98::dta::kName); }
  std::uint32_t DtaSize() const {
    std::uint32_t size = 0;
    // The size is stored low byte first, so the loop goes from the highest byte down. For 6,144
    // the bytes are 00 18 00 00, and the value grows 0, 0, 18h, 1800h.
    for (int i = 3; i >= 0; --i) size = size << 8 | dta[pc98::dta::kSize + i];
    return size;
  }
  // Gives one "NAME SIZE" string for each match, such as "PAT1.DAT 6144". The first failed answer
  // ends the list whatever its error code is, so tests that care about the code call FindFirst
  // themselves.
  std::vector<std::string> Find(const std::string& pattern, std::uint8_t attributes = 0) {
    std::vector<std::string> names;
    for (DosResult r = machine.FindFirst(pattern, attributes); !r.failed; r = machine.FindNext()) {
      names.push_back(DtaName() + " " + std::to_string(DtaSize()));
    }
    std::sort(names.begin(), names.end());  // folders give name order, disks their own
    return names;
  }
  // Creates or overwrites a file in one write, so bytes may hold at most 65,535. On success the
  // value is the count written, which is smaller than asked on a full disk; the answer of the
  // close is not passed on.
  DosResult Save(const std::string& name, const std::string& bytes) {
    const DosResult handle = machine.CreateFile(name, 0);
    if (handle.failed) return handle;
    const DosResult written = machine.WriteFile(handle.value, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                static_cast<std::uint16_t>(bytes.size()));
    machine.CloseFile(handle.value);
    EndCommand();
    return written;
  }
  // What the program's next key read does: the changes go to the host.
  void EndCommand() { machine.drives().StorePendingImages(); }
  // The file's bytes, or "!" and the error code.
  std::string Load(const std::string& name) {
    // Only a failed open gives the "!" form. A test that expects "!" for a broken file therefore
    // expects OpenFile itself to refuse it, before any byte is read.
    const DosResult handle = machine.OpenFile(name, 0);
    if (handle.failed) return "!" + std::to_string(handle.value);
    std::string out;
    std::array<std::uint8_t, 4096> buffer{};
    // A read of zero bytes marks the end of the file. A file of 6,144 bytes takes three calls:
    // 4,096, 2,048 and 0.
    for (DosResult r; !(r = machine.ReadFile(handle.value, buffer.data(), 4096)).failed && r.value > 0;) {
      // Takes only the r.value bytes just read; the rest of the buffer still holds the chunk
      // before.
      out.append(buffer.begin(), buffer.begin() + r.value);
    }
    machine.CloseFile(handle.value);
    return out;
  }
};

// A failed open is reported but does not stop the caller, which then gets a mapping without an
// image.
pc98::DriveMapping ImageMapping(const std::filesystem::path& path) {
  pc98::OpenedImage opened = pc98::ImageDrive::Open(path);
  EXPECT_TRUE(opened.drive) << opened.error;
  pc98::DriveMapping mapping;
  mapping.image = std::move(opened.drive);
  return mapping;
}

// Puts success and value into one string, so that a comparison covers both: "ok 11" is a count or
// a handle, "error 2" a DOS error code.
std::string Result(const DosResult& r) { return (r.failed ? "error " : "ok ") + std::to_string(r.value); }

// One sequence of DOS calls, run on a folder drive and on an image drive:
// every answer must be the same.
TEST(ImageDrive, AnswersEveryServiceAsAFolderDriveDoes) {
  velkor_test::TestFolder folder;
  std::filesystem::create_directory(folder.path() / "host");
  folder.Write("disk.hdm", BlankImage(pc98::DiskType::k2hd, pc98::ImageFormat::kRaw));
  // Two separate machines, one on the empty host folder and one on the blank image, go through the
  // same steps.
  DosDrive on_folder({(folder.path() / "host").string(), std::nullopt});
  DosDrive on_image(ImageMapping(folder.path() / "disk.hdm"));

  using Step = std::function<std::string(DosDrive&)>;
  // Six clusters of 1,024 bytes on the image, and more than one 4,096-byte read in Load, so that
  // loading it has to follow a cluster chain.
  const std::string pattern(6144, 'p');
  // The steps build on each other and nothing is reset between them, so their order matters.
  // PAT1.DAT is saved, cut to "short" and last to "AB"; PAT2.DAT is deleted; PAT3 becomes
  // PAT4.DAT. A step put in the middle changes what the later ones see, and may change the free
  // space checked at the end.
  const std::vector<std::pair<const char*, Step>> steps = {
      {"save", [&](DosDrive& d) { return Result(d.Save("PAT1.DAT", pattern)); }},
      {"save lower case", [](DosDrive& d) { return Result(d.Save("pat2.dat  ", "second")); }},
      {"save no extension", [](DosDrive& d) { return Result(d.Save("A:PAT3", "x")); }},
      {"list", [](DosDrive& d) { return testing::PrintToString(d.Find("A:*.*")); }},
      {"list dat", [](DosDrive& d) { return testing::PrintToString(d.Find("*.DAT")); }},
      {"list no ext", [](DosDrive& d) { return testing::PrintToString(d.Find("*")); }},
      {"list ?", [](DosDrive& d) { return testing::PrintToString(d.Find("PAT?.DAT")); }},
      {"list none", [](DosDrive& d) { return Result(d.machine.FindFirst("*.XYZ", 0)); }},
      {"list empty", [](DosDrive& d) { return Result(d.machine.FindFirst("", 0)); }},
      {"load",
       [](DosDrive& d) { return d.Load("pat1.dat").substr(0, 10) + std::to_string(d.Load("PAT1.DAT").size()); }},
      {"load missing", [](DosDrive& d) { return d.Load("NONE.DAT"); }},
      {"load wildcard", [](DosDrive& d) { return d.Load("PAT*.DAT"); }},
      {"create wildcard", [](DosDrive& d) { return Result(d.machine.CreateFile("P?.DAT", 0)); }},
      {"create bad name", [](DosDrive& d) { return Result(d.machine.CreateFile("A+B.DAT", 0)); }},
      {"overwrite shorter", [](DosDrive& d) { return Result(d.Save("PAT1.DAT", "short")) + d.Load("PAT1.DAT"); }},
      {"delete", [](DosDrive& d) { return Result(d.machine.DeleteFile("PAT2.DAT")); }},
      {"delete again", [](DosDrive& d) { return Result(d.machine.DeleteFile("PAT2.DAT")); }},
      {"delete wildcard", [](DosDrive& d) { return Result(d.machine.DeleteFile("PAT*.*")); }},
      {"rename", [](DosDrive& d) { return Result(d.machine.RenameFile("PAT3", "PAT4.DAT")); }},
      {"rename onto", [](DosDrive& d) { return Result(d.machine.RenameFile("PAT4.DAT", "PAT1.DAT")); }},
      {"rename missing", [](DosDrive& d) { return Result(d.machine.RenameFile("NONE", "X")); }},
      {"cd missing", [](DosDrive& d) { return Result(d.machine.ChangeDirectory("A:\\SUB")); }},
      {"cd root", [](DosDrive& d) { return Result(d.machine.ChangeDirectory("A:\\")); }},
      {"cd dot dot", [](DosDrive& d) { return Result(d.machine.ChangeDirectory("..")); }},
      {"open bad access", [](DosDrive& d) { return Result(d.machine.OpenFile("PAT1.DAT", 3)); }},
      {"read bad handle",
       [](DosDrive& d) {
         // No step leaves a handle open, so 19 names no open file and the buffer needs no
         // contents.
         std::uint8_t b[4];
         return Result(d.machine.ReadFile(19, b, 4));
       }},
      {"write to read-only handle",
       [](DosDrive& d) {
         // Access mode 0 opens for reading only, so the write must be refused while the handle
         // itself is valid.
         const DosResult h = d.machine.OpenFile("PAT1.DAT", 0);
         std::uint8_t b[4] = {};
         const std::string out = Result(d.machine.WriteFile(h.value, b, 4));
         d.machine.CloseFile(h.value);
         return out;
       }},
      {"open for writing, write, truncate",
       [](DosDrive& d) {
         // Access mode 2 opens for reading and writing and keeps the contents, so the two bytes go
         // over the start of "short".
         const DosResult h = d.machine.OpenFile("PAT1.DAT", 2);
         const std::uint8_t b[2] = {'A', 'B'};
         std::string out = Result(d.machine.WriteFile(h.value, b, 2));
         // In DOS a write of zero bytes cuts the file at the current position, here 2, so the file
         // becomes "AB" and not "ABort".
         out += Result(d.machine.WriteFile(h.value, b, 0));
         d.machine.CloseFile(h.value);
         return out + d.Load("PAT1.DAT");
       }},
      {"list at the end", [](DosDrive& d) { return testing::PrintToString(d.Find("*.*")); }},
      {"drive B without disk", [](DosDrive& d) { return Result(d.machine.CreateFile("B:X.DAT", 0)); }},
  };
  // The expected value is whatever the folder drive answers, not a constant. The two calls share
  // no state that changes, so it does not matter which of them runs first.
  for (const auto& [what, step] : steps) {
    EXPECT_EQ(step(on_image), step(on_folder)) << what;
  }
  const pc98::DiskSpace space = on_image.machine.FreeSpace(0);
  EXPECT_EQ(space.bytes_per_sector, 1024);
  EXPECT_EQ(space.sectors_per_cluster, 1);
  EXPECT_EQ(space.total_clusters, 1221);
  // PAT1.DAT had six clusters after its first save, so this count also shows that the overwrite
  // gave back the ones it no longer needed, and that the delete of PAT2.DAT freed its own.
  EXPECT_EQ(space.free_clusters, 1221 - 2);  // PAT1.DAT and PAT4.DAT, a cluster each
  EXPECT_EQ(on_image.machine.DiskSense(0x90), pc98::kDiskReady2hd);
}

struct ImageTest : ::testing::Test {
  // Must stay declared before path, whose initializer uses it. Each test gets a new fixture
  // object, and with it its own folder.
  velkor_test::TestFolder folder;
  std::filesystem::path path = folder.path() / "disk.hdm";

  // Also points path at the new file, so that ImageBytes and later opens use the image made last.
  void MakeImage(const std::string& bytes, const std::string& name = "disk.hdm") {
    path = folder.path() / name;
    folder.Write(name, bytes);
  }
  // Reads the file on the host and not the drive's copy, so it shows only what has really been
  // stored.
  std::string ImageBytes() const { return folder.Read(path.filename().string()); }
};

// Each call that completes a change has stored the image when it answers;
// a replacement reaches the host once, whole, at its commit.
TEST_F(ImageTest, EveryCompletedChangeIsOnTheHostBeforeItsAnswerAndAReplacementOnlyWhole) {
  const std::string blank = BlankImage(pc98::DiskType::k2hd, pc98::ImageFormat::kRaw);
  MakeImage(blank);
  DosDrive drive(ImageMapping(path));
  // Writes without closing and without EndCommand. Save would do both and hide which call stored
  // the image.
  const auto write = [&](std::uint16_t handle, const std::string& text) {
    return drive.machine.WriteFile(handle, reinterpret_cast<const std::uint8_t*>(text.data()),
                                   static_cast<std::uint16_t>(text.size()));
  };
  const DosResult created = drive.machine.CreateFile("OLD.DAT", 0);
  ASSERT_FALSE(created.failed);
  EXPECT_EQ(write(created.value, "old content").value, 11);
  // Comparing with == inside EXPECT_TRUE keeps two images of more than a megabyte out of the
  // failure message.
  EXPECT_TRUE(ImageBytes() == blank) << "a file being written is not stored";
  EXPECT_FALSE(drive.machine.CloseFile(created.value).failed);
  const std::string with_old = ImageBytes();
  EXPECT_FALSE(with_old == blank) << "the close stored it";

  const DosResult handle = drive.machine.CreateReplacement("OLD.DAT");
  ASSERT_FALSE(handle.failed);
  EXPECT_EQ(write(handle.value, "new").value, 3);
  // The replacement is still open here, yet its name must go on giving the old file to anyone who
  // opens it.
  EXPECT_EQ(drive.Load("OLD.DAT"), "old content");
  EXPECT_TRUE(ImageBytes() == with_old) << "nothing of a replacement reaches the host before its commit";
  EXPECT_FALSE(drive.machine.CommitReplacement(handle.value).failed);
  const std::string with_new = ImageBytes();
  EXPECT_FALSE(with_new == with_old);
  // A second drive opened from the path has to read the host file, so it proves the stored state
  // apart from what the first drive holds in memory.
  auto again = pc98::ImageDrive::Open(path);
  ASSERT_TRUE(again.drive);
  std::vector<pc98::DirEntry> entries;
  EXPECT_FALSE(again.drive->List({}, entries).failed);
  ASSERT_EQ(entries.size(), 1u);
  // Three bytes is the length of "new". With the single entry checked above, this shows that the
  // replacement took the place of the old file and was not added beside it.
  EXPECT_EQ(entries[0].size_bytes, 3u);

  EXPECT_FALSE(drive.machine.RenameFile("OLD.DAT", "NEW.DAT").failed);
  EXPECT_FALSE(ImageBytes() == with_new) << "the rename stored it";
  EXPECT_FALSE(drive.machine.DeleteFile("NEW.DAT").failed);
  // All 1,221 data clusters are free again, so the clusters of both the old and the new content
  // were given back.
  EXPECT_EQ(pc98::ImageDrive::Open(path).drive->Space().free_clusters, 1221) << "the delete stored it";
  // Nothing is left beside the image.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// The directory is made by editing sectors, in the D88 format, where sectors do not lie at plain
// multiples of 1,024 in the file. The edits therefore go through the parsed image and not through
// byte offsets.
TEST_F(ImageTest, SubdirectoriesGrowByClustersAndKeepTheirOwnCurrentDirectory) {
  MakeImage(BlankImage(pc98::DiskType::k2hd, pc98::ImageFormat::kD88), "disk.d88");
  auto mapping = ImageMapping(path);
  // A subdirectory made by hand: one cluster (cluster 2) with "." and "..".
  {
    DosDrive setup(mapping);
    // An empty file takes the first root slot but no cluster, which leaves cluster 2 free for the
    // edits below.
    ASSERT_FALSE(setup.Save("SUB", "").failed);
  }
  std::string bytes = ImageBytes();
  auto parsed = pc98::ParseDiskImage({bytes.begin(), bytes.end()}, "disk.d88");
  ASSERT_TRUE(parsed.image);
  // Sector 5 is the first of the root directory, and SUB's entry is its first 32 bytes: the
  // attributes are at offset 11 and the first cluster at 26.
  auto root = parsed.image->Sector(5);
  root[11] = 0x10;  // SUB becomes a directory
  root[26] = 2;     // in cluster 2
  auto fat = parsed.image->Sector(1);
  // Entry 2 of a 12-bit FAT is byte 3 and the low half of byte 4, so FFh and 0Fh make it FFFh. The
  // high half of byte 4 belongs to entry 3 and stays 0, a free cluster.
  fat[3] = 0xFF;  // cluster 2 ends its chain
  fat[4] = 0x0F;
  // The second FAT starts at sector 3 and gets the same entry, so that the two copies agree.
  auto fat2 = parsed.image->Sector(3);
  fat2[3] = 0xFF;
  fat2[4] = 0x0F;
  // The data area starts at sector 11 with cluster 2, so with one sector per cluster, cluster n is
  // sector 11 + n - 2.
  auto sub = parsed.image->Sector(11);
  // A slot that starts with 0 ends the directory, so the zeros keep old bytes after the two
  // entries from being read as files.
  std::fill(sub.begin(), sub.end(), std::uint8_t{0});
  pc98::EncodeEntry({{'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 0x10, 0, 0, 2, 0}, sub.subspan(0, 32));
  // First cluster 0 in ".." stands for the root directory, which has no cluster number of its own.
  pc98::EncodeEntry({{'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 0x10, 0, 0, 0, 0}, sub.subspan(32, 32));
  folder.Write("disk.d88", {parsed.image->bytes().begin(), parsed.image->bytes().end()});

  DosDrive drive(ImageMapping(path));
  ASSERT_FALSE(drive.machine.ChangeDirectory("A:SUB").failed);
  // With "." and ".." in place, F0 to F29 fill the 32 slots; F30 is the first file that needs a
  // second cluster for the directory.
  for (int i = 0; i < 40; ++i) {  // 32 entries fill the first cluster
    ASSERT_EQ(drive.Save("F" + std::to_string(i) + ".DAT", std::string(100, static_cast<char>('a' + i % 26))).value,
              100)
        << i;
  }
  EXPECT_EQ(drive.Find("*.DAT").size(), 40u);
  // The letter depends on the file number: 39 % 26 = 13 gives 'n', and file 1 gives 'b'. F39 also
  // has its entry in the directory's second cluster.
  EXPECT_EQ(drive.Load("F39.DAT"), std::string(100, 'n'));
  EXPECT_EQ(drive.Load("A:\\SUB\\F1.DAT"), std::string(100, 'b'));
  EXPECT_EQ(drive.Find("A:\\*.*", pc98::kAttributeDirectory), std::vector<std::string>{"SUB 0"});
  EXPECT_EQ(drive.Find("A:\\*.*"), std::vector<std::string>{}) << "directories only with their attribute";
  // The name that was found through its full path above is now looked up in the root, where it
  // does not exist: error 2, file not found.
  EXPECT_FALSE(drive.machine.ChangeDirectory("..").failed);
  EXPECT_EQ(drive.Load("F1.DAT"), "!2");
}

TEST_F(ImageTest, AFullDiskStopsAWriteShortAndTheFileSystemStaysSound) {
  MakeImage(BlankImage(pc98::DiskType::k2dd, pc98::ImageFormat::kRaw), "small.tfd");
  DosDrive drive(ImageMapping(path));
  const pc98::DiskSpace space = drive.machine.FreeSpace(0);
  // The product is computed in 32 bits, since 634 * 1,024 = 649,216 does not fit the 16 bits of a
  // DOS count.
  const std::uint32_t free_bytes =
      std::uint32_t{space.free_clusters} * space.sectors_per_cluster * space.bytes_per_sector;
  EXPECT_EQ(free_bytes, 634u * 1024);
  const DosResult handle = drive.machine.CreateFile("BIG.DAT", 0);
  std::vector<std::uint8_t> chunk(60000, 0x5A);
  std::uint32_t total = 0;
  // Ten writes take 60,000 bytes each, the eleventh only the 49,216 that are left, and the twelfth
  // answers 0 without failing, which ends the loop.
  for (DosResult r; !(r = drive.machine.WriteFile(handle.value, chunk.data(), 60000)).failed && r.value > 0;) {
    total += r.value;
  }
  drive.machine.CloseFile(handle.value);
  EXPECT_EQ(total, free_bytes);
  EXPECT_EQ(drive.machine.FreeSpace(0).free_clusters, 0);
  // Creating the file still works because root entries lie outside the data clusters, which is why
  // MORE.DAT is listed below with size 0.
  EXPECT_EQ(drive.Save("MORE.DAT", "x").value, 0) << "a full disk takes no byte";
  EXPECT_EQ(drive.Find("*.*"), (std::vector<std::string>{"BIG.DAT " + std::to_string(free_bytes), "MORE.DAT 0"}));
  EXPECT_FALSE(drive.machine.DeleteFile("BIG.DAT").failed);
  // MORE.DAT never got a cluster, so deleting BIG.DAT alone frees the whole data area.
  EXPECT_EQ(drive.machine.FreeSpace(0).free_clusters, 634);
}

// Save's whole-file replacement on an image: the old file stays until the
// new one is complete, a dropped one leaves nothing, a read-only file is refused.
TEST_F(ImageTest, AReplacementTakesTheNameOnlyWhenCommittedAndLeavesNothingBeside) {
  MakeImage(BlankImage(pc98::DiskType::k2hd, pc98::ImageFormat::kRaw));
  DosDrive drive(ImageMapping(path));
  ASSERT_FALSE(drive.Save("OLD.DAT", "old content").failed);
  // The commit flag picks how the handle ends: CommitReplacement puts the new content under the
  // name, while a plain CloseFile drops it. The answer of that last call is returned, or that of
  // the create if it failed.
  const auto replace = [&](const std::string& name, const std::string& bytes, bool commit) {
    const DosResult handle = drive.machine.CreateReplacement(name);
    if (handle.failed) return handle;
    drive.machine.WriteFile(handle.value, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                            static_cast<std::uint16_t>(bytes.size()));
    return commit ? drive.machine.CommitReplacement(handle.value) : drive.machine.CloseFile(handle.value);
  };
  EXPECT_FALSE(replace("OLD.DAT", "half", false).failed);
  EXPECT_EQ(drive.Load("OLD.DAT"), "old content") << "dropped";
  EXPECT_FALSE(replace("OLD.DAT", "new", true).failed);
  EXPECT_FALSE(replace("NEW.DAT", "fresh", true).failed);
  EXPECT_EQ(drive.Load("OLD.DAT"), "new");
  EXPECT_EQ(drive.Load("NEW.DAT"), "fresh");
  EXPECT_EQ(drive.Find("*.*"), (std::vector<std::string>{"NEW.DAT 5", "OLD.DAT 3"}));
  // Neither a wildcard name nor a path through a missing directory can be the target, and the
  // count below shows that the refused calls left no entry.
  EXPECT_TRUE(replace("P?T.DAT", "x", true).failed);
  EXPECT_TRUE(replace("NONE\\X.DAT", "x", true).failed);
  EXPECT_EQ(drive.Find("*.*").size(), 2u);
}

TEST_F(ImageTest, AWriteProtectedImageRefusesEveryChangeAndStaysAsItWas) {
  struct Protection {
    const char* what;
    // Takes the fixture because each case makes an image under its own name, and MakeImage then
    // moves path to it.
    std::function<void(ImageTest&)> protect;
  };
  const Protection protections[] = {
      {"the D88 mark",
       [](ImageTest& t) {
         std::string bytes = BlankImage(pc98::DiskType::k2hd, pc98::ImageFormat::kD88);
         bytes[0x1A] = 0x10;
         t.MakeImage(bytes, "p.d88");
       }},
      {"a host file without write permission",
       [](ImageTest& t) {
         t.MakeImage(BlankImage(pc98::DiskType::k2hd, pc98::ImageFormat::kFdi), "p.fdi");
         // The default mode of permissions replaces all the bits, so naming only the read bits
         // takes the write permission away.
         std::filesystem::permissions(t.path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
       }},
  };
  for (const Protection& protection : protections) {
    protection.protect(*this);
    const std::string before = ImageBytes();
    auto opened = pc98::ImageDrive::Open(path);
    ASSERT_TRUE(opened.drive) << opened.error;
    EXPECT_TRUE(opened.drive->write_protected()) << protection.what;
    pc98::DriveMapping mapping;
    mapping.image = opened.drive;
    DosDrive drive(mapping);
    EXPECT_EQ(drive.machine.DiskSense(0x90), pc98::kDiskReady2hd | pc98::kDiskWriteProtected) << protection.what;
    EXPECT_EQ(Result(drive.machine.CreateFile("NEW.DAT", 0)), "error 19") << protection.what;
    // NONE.DAT does not exist, yet the answer is 19, write protected, and not 2, file not found:
    // protection is answered ahead of the name.
    EXPECT_EQ(Result(drive.machine.DeleteFile("NONE.DAT")), "error 19") << protection.what;
    EXPECT_EQ(Result(drive.machine.RenameFile("A", "B")), "error 19") << protection.what;
    EXPECT_EQ(drive.Find("*.*"), std::vector<std::string>{}) << protection.what;
    EXPECT_TRUE(ImageBytes() == before) << protection.what;
  }
}

// Damaged file systems: each is a small change to a disk with two sound
// files, A.DAT (clusters 2-3) and B.DAT (cluster 4).
struct Damage {
  const char* what;
  // Changes the parsed image in place; the test then writes the result to the host as a new file.
  std::function<void(pc98::DiskImage&)> apply;
  const char* broken_file;  // the file that cannot be read, if any
};

// Changes both FATs alike, so the damage lies in the chain and not in a difference between the
// copies. Only the first sector of each FAT is passed on, which holds whole entries for clusters 0
// to 681.
void SetFat(pc98::DiskImage& image, std::uint32_t cluster, std::uint32_t value) {
  for (std::uint32_t fat : {1u, 3u}) {
    pc98::SetFatEntry(image.Sector(fat), pc98::FatType::kFat12, cluster, value);
  }
}

TEST_F(ImageTest, DamagedFileSystemsAreReadWhereSoundAndNeverWritten) {
  // Clusters run from 2 to 1,222, so F00h (3,840) and FF0h (4,080) lie past the disk and 1 lies
  // before the data. Offsets of 32 and up in sector 5 are B.DAT's entry, the second slot. Setting
  // byte 29 of that entry to 40h turns its size from 700 (02BCh) into 16,572 (40BCh), far more
  // than its one cluster holds.
  const std::vector<Damage> damages = {
      {"a chain that loops", [](auto& image) { SetFat(image, 3, 2); }, "A.DAT"},
      {"a chain that leaves the disk", [](auto& image) { SetFat(image, 3, 0xF00); }, "A.DAT"},
      {"a chain into a free cluster", [](auto& image) { SetFat(image, 2, 9); }, "A.DAT"},
      {"a chain into a bad cluster", [](auto& image) { SetFat(image, 2, 0xFF7); }, "A.DAT"},
      {"cross-linked files", [](auto& image) { SetFat(image, 3, 4); }, nullptr},
      {"an entry outside the data area",
       [](auto& image) { image.Sector(5)[32 + 26] = 0xF0, image.Sector(5)[32 + 27] = 0x0F; }, "B.DAT"},
      {"an entry on cluster 1", [](auto& image) { image.Sector(5)[32 + 26] = 1; }, "B.DAT"},
      {"a size beyond its chain", [](auto& image) { image.Sector(5)[32 + 29] = 0x40; }, "B.DAT"},
      {"a directory that is its own parent",
       [](auto& image) {
         auto root = image.Sector(5);
         root[32 + 11] = 0x10;  // B.DAT becomes a directory in cluster 4...
         // Cluster 4 is two clusters after the first one, hence sector 11 + 2.
         auto sub = image.Sector(11 + 2);
         std::fill(sub.begin(), sub.end(), std::uint8_t{0});
         pc98::EncodeEntry({{'L', 'O', 'O', 'P', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 0x10, 0, 0, 4, 0},
                           sub.subspan(0, 32));
       },  // ... holding a directory in cluster 4 again
       nullptr},
  };
  MakeImage(BlankImage(pc98::DiskType::k2hd, pc98::ImageFormat::kRaw));
  {
    DosDrive writer(ImageMapping(path));
    // 1,500 bytes need two clusters and 700 need one. Together with the order of the saves, this
    // gives the cluster and slot numbers that the damages rely on.
    ASSERT_FALSE(writer.Save("A.DAT", std::string(1500, 'a')).failed);
    ASSERT_FALSE(writer.Save("B.DAT", std::string(700, 'b')).failed);
  }
  const std::string sound = ImageBytes();
  for (const Damage& damage : damages) {
    // Each damage is applied to a copy of the sound image, so they do not add up.
    std::string bytes = sound;
    auto parsed = pc98::ParseDiskImage({bytes.begin(), bytes.end()}, "disk.hdm");
    damage.apply(*parsed.image);
    const std::string damaged(parsed.image->bytes().begin(), parsed.image->bytes().end());
    folder.Write("disk.hdm", damaged);

    auto opened = pc98::ImageDrive::Open(path);
    ASSERT_TRUE(opened.drive) << damage.what << ": a damaged file system is no damaged image";
    EXPECT_NE(opened.drive->damage(), "") << damage.what;
    pc98::DriveMapping mapping;
    mapping.image = opened.drive;
    DosDrive drive(mapping);
    for (const char* name : {"A.DAT", "B.DAT"}) {
      const std::string content = drive.Load(name);
      // The file named as broken must be refused. Any other may be refused too, but if it loads,
      // its content must be complete and correct. With nullptr, as for the cross-linked files,
      // this looser rule holds for both.
      if (damage.broken_file != nullptr && std::string(name) == damage.broken_file) {
        EXPECT_TRUE(content.starts_with("!")) << damage.what << ": " << name;
      } else if (content[0] != '!') {
        EXPECT_EQ(content, std::string(name[0] == 'A' ? 1500 : 700, name[0] == 'A' ? 'a' : 'b')) << damage.what;
      }
    }
    // Damage anywhere blocks changes everywhere: A.DAT can be neither deleted nor renamed, even
    // where only B.DAT's entry is broken.
    EXPECT_TRUE(drive.machine.CreateFile("NEW.DAT", 0).failed) << damage.what;
    EXPECT_TRUE(drive.machine.DeleteFile("A.DAT").failed) << damage.what;
    EXPECT_TRUE(drive.machine.RenameFile("A.DAT", "C.DAT").failed) << damage.what;
    EXPECT_FALSE(drive.machine.FindFirst("*.*", 0x10).failed) << damage.what << ": the directory is still listed";
    EXPECT_TRUE(ImageBytes() == damaged) << damage.what;
  }
}

TEST_F(ImageTest, AnUnformattedDiskIsInTheDriveButHoldsNoFiles) {
  // This is 1,232 sectors of 1,024 bytes, the size of a raw 2HD image. With zeros throughout,
  // neither the boot sector nor the media byte in the FAT describes a file system.
  MakeImage(std::string(1261568, '\0'));
  DosDrive drive(ImageMapping(path));
  EXPECT_EQ(drive.machine.DiskSense(0x90), pc98::kDiskReady2hd);
  // The disk is present but cannot be used, so the code is 31, general failure, and not 21, drive
  // not ready, which a missing image gives.
  EXPECT_EQ(Result(drive.machine.FindFirst("*.*", 0)), "error 31");
  EXPECT_EQ(Result(drive.machine.CreateFile("X.DAT", 0)), "error 31");
  // FFFFh in this field is how the DOS free space call reports an error, as no disk has that many
  // sectors per cluster.
  EXPECT_EQ(drive.machine.FreeSpace(0).sectors_per_cluster, 0xFFFF);
  EXPECT_EQ(Result(drive.machine.ChangeDirectory("A:\\")), "error 31");
  EXPECT_TRUE(ImageBytes() == std::string(1261568, '\0'));
}

TEST_F(ImageTest, AnImageChangedOnTheHostIsReadAgainAndAMissingOneIsNoDisk) {
  MakeImage(BlankImage(pc98::DiskType::k2hd, pc98::ImageFormat::kRaw));
  DosDrive drive(ImageMapping(path));
  ASSERT_FALSE(drive.Save("FIRST.DAT", "1").failed);
  // The snapshot must be taken between the two saves, so that it holds FIRST.DAT but not
  // SECOND.DAT.
  const std::string with_first = ImageBytes();
  ASSERT_FALSE(drive.Save("SECOND.DAT", "2").failed);
  // Another program puts the older image back in the drive.
  const auto other = folder.path() / "other";
  folder.Write("other", with_first);
  // The rename puts a different file at the path in one step, while the drive has already worked
  // with the image that held SECOND.DAT. The host's file must win.
  std::filesystem::rename(other, path);
  EXPECT_EQ(drive.Find("*.*"), std::vector<std::string>{"FIRST.DAT 1"});
  std::filesystem::remove(path);
  EXPECT_EQ(drive.machine.DiskSense(0x90), pc98::kDiskNotReady);
  EXPECT_EQ(Result(drive.machine.FindFirst("*.*", 0)), "error 21");
  folder.Write("disk.hdm", with_first);
  // The same drive object finds the disk again once the file is back; nothing has to be mapped
  // anew.
  EXPECT_EQ(drive.Find("*.*"), std::vector<std::string>{"FIRST.DAT 1"});
}

TEST_F(ImageTest, HiddenAndSystemFilesAreNeitherListedNorDeleted) {
  MakeImage(BlankImage(pc98::DiskType::k2hd, pc98::ImageFormat::kRaw));
  {
    DosDrive writer(ImageMapping(path));
    ASSERT_FALSE(writer.Save("IO.SYS", "system").failed);
    ASSERT_FALSE(writer.Save("GAME.DAT", "game").failed);
  }
  std::string bytes = ImageBytes();
  // In a raw image the root starts at 5 * 1,024, and IO.SYS, saved first, has the first slot. 27h
  // is 01h + 02h + 04h + 20h.
  bytes[5 * 1024 + 11] = 0x27;  // IO.SYS: hidden, system, read-only, archive
  folder.Write("disk.hdm", bytes);
  DosDrive drive(ImageMapping(path));
  EXPECT_EQ(drive.Find("*.*"), std::vector<std::string>{"GAME.DAT 4"});
  EXPECT_EQ(drive.Find("*.*", 0x06).size(), 2u);
  // Delete looks files up as a plain search does, so a hidden file is not found, error 2. Create
  // sees the entry and refuses to overwrite it, error 5, and an open by exact name still reads it.
  EXPECT_EQ(Result(drive.machine.DeleteFile("IO.SYS")), "error 2");
  EXPECT_EQ(Result(drive.machine.CreateFile("IO.SYS", 0)), "error 5");
  EXPECT_EQ(drive.Load("IO.SYS"), "system");
}

}  // namespace

namespace {

// Saving into slot 0 overwrites the mark that ended the directory, so the end has to move on to
// slot 1. Otherwise the old bytes there would turn into a file whose cluster does not exist.
TEST_F(ImageTest, EntriesAfterTheEndMarkStayUnseenWhenTheEndSlotIsTaken) {
  std::string bytes = BlankImage(pc98::DiskType::k2hd, pc98::ImageFormat::kRaw);
  // Slot 0 ends the root; slot 1 holds left-over bytes that point nowhere.
  std::string stale = "STALE   DAT\x20" + std::string(20, '\0');
  stale[26] = '\xF0';  // cluster F00h, past the disk, and 16 bytes long
  stale[27] = '\x0F';
  stale[28] = '\x10';
  bytes.replace(5 * 1024 + 32, 32, stale);
  MakeImage(bytes);
  {
    DosDrive drive(ImageMapping(path));
    ASSERT_FALSE(drive.Save("NEW.DAT", "new").failed);
    EXPECT_EQ(drive.Find("*.*"), std::vector<std::string>{"NEW.DAT 3"});
  }
  const auto opened = pc98::ImageDrive::Open(path);
  ASSERT_TRUE(opened.drive);
  // An entry pointing at cluster F00h would be reported as damage, so an empty text shows that the
  // stale slot is still out of sight after a new open.
  EXPECT_EQ(opened.drive->damage(), "");
}

}  // namespace

namespace {

// A save's temporary left in the image by a save that never ended is not
// seen by searches, and the next save into its directory removes it (its
// clusters too), though not one that a save under way holds open. Names and
// entries that only look like it are the user's files and stay.
TEST_F(ImageTest, ASaveRemovesWhatAnInterruptedSaveLeftAndNothingThatLooksLikeIt) {
  MakeImage(BlankImage(pc98::DiskType::k2hd, pc98::ImageFormat::kRaw));
  // The form that counts as a leftover is VLKR, four hexadecimal digits and the extension $$$.
  // Each of the first five names below breaks it in one place: a G, a missing digit, a short
  // extension, another first letter, another extension.
  const std::vector<std::string> leftovers = {"VLKR1A2B.$$$", "VLKRF00D.$$$"};
  // Each holds its own name; the last two get attributes below.
  const std::vector<std::string> look_alikes = {"VLKR1A2G.$$$", "VLKR1A2.$$$",  "VLKR1A2B.$$", "XLKR1A2B.$$$",
                                                "VLKR1A2B.DAT", "VLKRABCD.$$$", "VLKR0000.$$$"};
  {
    DosDrive writer(ImageMapping(path));
    ASSERT_FALSE(writer.Save(leftovers[0], "half a save").failed);
    ASSERT_FALSE(writer.Save(leftovers[1], "").failed);  // no cluster yet
    for (const std::string& name : look_alikes) ASSERT_FALSE(writer.Save(name, name).failed) << name;
  }
  std::string bytes = ImageBytes();
  const auto set_attributes = [&](const std::string& fcb_name, char attributes) {
    // Directory entries hold the name without its dot, as 11 bytes, so that is the form to search
    // for. The nine entries take 288 bytes and so lie in the first root sector; a name that is not
    // found gives npos, which fails the check below.
    const std::size_t at = bytes.find(fcb_name, 5 * 1024);  // in the root directory
    ASSERT_LT(at, 6u * 1024) << fcb_name;
    bytes[at + 11] = attributes;
  };
  set_attributes("VLKRABCD$$$", 0x21);  // read-only
  set_attributes("VLKR0000$$$", 0x22);  // hidden
  folder.Write("disk.hdm", bytes);

  std::vector<std::string> all_kept;
  // Each file contains its own name, so its size is the length of that name: "VLKR1A2G.$$$ 12".
  for (const std::string& name : look_alikes) all_kept.push_back(name + " " + std::to_string(name.size()));
  std::sort(all_kept.begin(), all_kept.end());
  std::vector<std::string> shown = all_kept;
  // Only the hidden file is missing from a plain search; the read-only one is listed like any
  // other.
  std::erase(shown, "VLKR0000.$$$ 12");
  {
    DosDrive drive(ImageMapping(path));
    EXPECT_EQ(drive.Find("*.*"), shown);
    EXPECT_EQ(drive.Find("*.*", pc98::kAttributeHidden | pc98::kAttributeSystem), all_kept);
    // One save under way while another runs in the same directory.
    const auto write = [&](std::uint16_t handle, const std::string& text) {
      return drive.machine.WriteFile(handle, reinterpret_cast<const std::uint8_t*>(text.data()),
                                     static_cast<std::uint16_t>(text.size()));
    };
    const DosResult first = drive.machine.CreateReplacement("ONE.DAT");
    ASSERT_FALSE(first.failed);
    EXPECT_EQ(write(first.value, "first").value, 5);
    // This second save clears leftovers from the same directory while the first one's temporary is
    // open. Removing that one as well would break the commit of the first save below.
    const DosResult second = drive.machine.CreateReplacement("TWO.DAT");
    ASSERT_FALSE(second.failed);
    EXPECT_EQ(write(second.value, "second").value, 6);
    EXPECT_EQ(drive.Find("*.*").size(), shown.size()) << "a save's own temporary is not listed either";
    // The save that began last ends first, so neither commit may depend on the order in which the
    // replacements were created.
    EXPECT_FALSE(drive.machine.CommitReplacement(second.value).failed);
    EXPECT_FALSE(drive.machine.CommitReplacement(first.value).failed);
    drive.EndCommand();
  }
  const auto opened = pc98::ImageDrive::Open(path);
  ASSERT_TRUE(opened.drive);
  EXPECT_EQ(opened.drive->damage(), "");
  DosDrive after(ImageMapping(path));
  std::vector<std::string> expected = all_kept;
  // Find returns sorted names, so the expected list is sorted again after the two additions.
  expected.insert(expected.end(), {"ONE.DAT 5", "TWO.DAT 6"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after.Find("*.*", pc98::kAttributeHidden | pc98::kAttributeSystem), expected);
  for (const std::string& name : look_alikes) EXPECT_EQ(after.Load(name), name);
  EXPECT_EQ(after.Load("ONE.DAT"), "first");
  // The files had to stay through the plain searches above, so it is the new open by name that
  // proves them gone: error 2 for the one with a cluster and for the empty one.
  for (const std::string& name : leftovers) EXPECT_EQ(after.Load(name), "!2") << name;
  // A cluster for each file kept, the leftover's given back.
  EXPECT_EQ(after.machine.FreeSpace(0).free_clusters, 1221 - look_alikes.size() - 2);
}

}  // namespace
