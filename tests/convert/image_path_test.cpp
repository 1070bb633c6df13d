// IMAGE:NAME on the command line: export, import and info read and write
// files inside disk images through the drive code; dosfstools finds the FAT
// clean and mtools reads the same bytes; a protected, full or damaged disk
// is refused with the image untouched; velkor ls lists the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "convert_fixture.h"
#include "support/run_command.h"

namespace {

using convert_test::ReadFile;
using convert_test::ScratchFolder;
using velkor_test::RunCommand;

// The program's path goes in front, so a caller lists just the subcommand and its options.
std::vector<std::string> Velkor(std::vector<std::string> args) {
  args.insert(args.begin(), VELKOR_BINARY);
  return args;
}

class ImagePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A tool counts as present if FindProgram finds it or it sits in /usr/sbin, the same fallback
    // Tool() uses, so a tool that passes here can be run later.
    for (const char* tool : {"fsck.fat", "mtype", "mcopy", "mmd"}) {
      ASSERT_FALSE(velkor_test::FindProgram(tool).empty() && !std::filesystem::exists(std::string("/usr/sbin/") + tool))
          << tool << " is needed (dosfstools, mtools: scripts/debian-packages-test.txt)";
    }
    convert_test::WriteFile(folder / "P.DAT", convert_test::EditorFile({16, 16, "t1brg"}));
    ASSERT_EQ(RunCommand(Velkor({"mkdisk", image})).exit_code, 0);
  }

  // fsck.fat is often installed in /usr/sbin, outside an ordinary user's search path, hence the
  // fallback.
  std::string Tool(const std::string& name) {
    const std::string found = velkor_test::FindProgram(name);
    return found.empty() ? "/usr/sbin/" + name : found;
  }
  void ExpectClean() {
    // With -n fsck.fat only reports and changes nothing, so the check cannot repair the image it
    // judges.
    const auto fsck = RunCommand({Tool("fsck.fat"), "-n", image});
    EXPECT_EQ(fsck.exit_code, 0) << fsck.out << fsck.err;
  }
  std::string OnDisk(const std::string& name) {
    const auto typed = RunCommand({Tool("mtype"), "-i", image, "::" + name});
    EXPECT_EQ(typed.exit_code, 0) << typed.err;
    return typed.out;
  }
  // Runs in the scratch folder, so tests can write game.hdm:NAME and expect that same short name
  // in messages.
  velkor_test::CommandResult Export(const std::vector<std::string>& extra) {
    std::vector<std::string> args = Velkor({"export", "-s", "16x16"});
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCommand(args, "", folder.path().string());
  }

  // Must stay declared before image, whose initializer uses it.
  ScratchFolder folder;
  std::string image = folder / "game.hdm";
};

TEST_F(ImagePathTest, OutputsGoOntoTheDiskAndInputsComeFromIt) {
  // Comparing the error text with nothing also catches a warning from a run that succeeds.
  ASSERT_EQ(Export({"P.DAT", "--preshift", "-o", "game.hdm:SPRITES.BIN"}).err, "");
  ExpectClean();
  const std::string copies = OnDisk("SPRITES.BIN");
  // 12 slots, 8 shifts, 3 bytes a line, 16 lines, 4 planes: 18432 bytes. A 16-pixel line shifted
  // by up to 7 pixels spans 23, hence 3 bytes rather than 2.
  EXPECT_EQ(copies.size(), 12u * 8 * 3 * 16 * 4);
  // Written again, smaller: replaced whole, no leftover beside it.
  ASSERT_EQ(Export({"P.DAT", "--slots", "1", "--kind", "bin", "-o", "game.hdm:sprites.bin"}).err, "");
  ExpectClean();
  // The lower-case name reached the same file. One 16x16 slot is 2 bytes x 16 lines x 4 planes,
  // 128 bytes, so slot 0 is the first 128 bytes of the editor file.
  EXPECT_EQ(OnDisk("SPRITES.BIN"), convert_test::EditorFile({16, 16, "t1brg"}).substr(0, 128));

  // Into a folder, then from the disk back out through import and info.
  ASSERT_EQ(RunCommand({Tool("mmd"), "-i", image, "::GAME"}).exit_code, 0);
  ASSERT_EQ(Export({"P.DAT", "-o", "game.hdm:GAME/SHEET.PNG"}).err, "");
  // Reads and writes the same image in one run, and names the folder with a backslash where the
  // export used a slash.
  ASSERT_EQ(RunCommand(Velkor({"import", "-s", "16x16", "game.hdm:GAME\\SHEET.PNG", "-o", "game.hdm:HERO.DAT"}), "",
                       folder.path().string())
                .err,
            "");
  ExpectClean();
  // Editor file to PNG and back gives the same bytes, so nothing is lost on the way.
  EXPECT_EQ(OnDisk("HERO.DAT"), convert_test::EditorFile({16, 16, "t1brg"}));
  const auto info = RunCommand(Velkor({"info", "game.hdm:HERO.DAT"}), "", folder.path().string());
  EXPECT_NE(info.out.find("game.hdm:HERO.DAT: 1536 bytes"), std::string::npos) << info.err;
  ASSERT_EQ(Export({"game.hdm:HERO.DAT", "-o", "back.c"}).err, "");
  EXPECT_NE(ReadFile(folder.path() / "back.c").find("HERO_SLOT_COUNT 12"), std::string::npos);

  const auto listed = RunCommand(Velkor({"ls", image}));
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  // "FILES *.*" and its newline take 10 characters, so a search from 10 skips the heading and
  // stops at the end of the first row.
  EXPECT_EQ(listed.out.substr(0, listed.out.find("\n", 10)),
            "FILES *.*\nHERO.DAT         1536\u3000   SPRITES.BIN       128");
  EXPECT_NE(listed.out.find("\u3000バイト\u3000フリー\n"), std::string::npos);
  const auto folder_listed = RunCommand(Velkor({"ls", image + ":GAME"}));
  // The PNG's size is read from the disk rather than fixed here; the row below pads it on the left
  // to 8 characters.
  const std::string sheet_size = std::to_string(OnDisk("GAME/SHEET.PNG").size());
  // The + 1 keeps the newline, which shows that the sheet is alone on its row.
  EXPECT_EQ(folder_listed.out.substr(0, folder_listed.out.find('\n', 10) + 1),
            "FILES *.*\nSHEET.PNG    " + std::string(8 - sheet_size.size(), ' ') + sheet_size + "\n");
  const auto not_an_image = RunCommand(Velkor({"ls", folder / "P.DAT"}));
  EXPECT_EQ(not_an_image.exit_code, 2);
  // rfind with position 0 tests for a prefix; the reason inside the parentheses is left open.
  EXPECT_EQ(not_an_image.err.rfind("velkor: " + folder / "P.DAT" + ": not a usable disk image (", 0), 0u)
      << not_an_image.err;
}

TEST_F(ImagePathTest, AProtectedFullOrDamagedDiskIsRefusedAndStaysAsItWas) {
  ASSERT_EQ(Export({"P.DAT", "-o", "game.hdm:OLD.C"}).err, "");
  // One way to spoil the disk and what the export must then answer. An empty error means that the
  // wording is not compared, though it must still be one line.
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string error;
    int exit_code;
  };
  // Taken once OLD.C is on the disk, so the cases that target it are refused while replacing a
  // file that exists.
  const std::string fresh = ReadFile(image);
  const Case cases[] = {
      {"write-protected", [&] { ::chmod(image.c_str(), 0444); }, "velkor: game.hdm:OLD.C: the disk is write-protected",
       1},
      {"full",
       [&] {
         // All but two clusters of what the listing gives as free.
         const std::string listed = RunCommand(Velkor({"ls", image})).out;
         const std::size_t tail = listed.rfind("\u3000");
         const long free_bytes = std::stol(listed.substr(listed.rfind('\n', tail - 1) + 1));
         convert_test::WriteFile(folder / "big", std::string(static_cast<std::size_t>(free_bytes - 2048), 'x'));
         const auto copied = RunCommand({Tool("mcopy"), "-i", image, folder / "big", "::BIG"});
         ASSERT_EQ(copied.exit_code, 0) << copied.err;
       },
       "velkor: game.hdm:OLD.C: the disk is full", 1},
      {"damaged",
       [&] {
         std::string bytes = fresh;
         // The FAT's first entry after the media bytes points at itself: a chain that loops.
         bytes[1024 + 3] = 0x02;
         // FAT12 entries are 12 bits, so entry 2 is byte 3 plus the low half of byte 4. 02h and
         // 00h make it 002h, cluster 2 itself. The FAT starts at 1024, after one boot sector.
         bytes[1024 + 4] = 0x00;
         convert_test::WriteFile(image, bytes);
       },
       "", 1},
      {"no folder", [] {}, "velkor: game.hdm:NONE/OLD.C: no such folder on the disk", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::chmod(image.c_str(), 0644);
    // Needs the mode set back first, as the write-protected case leaves the image at 0444. Each
    // case then starts from the same bytes.
    convert_test::WriteFile(image, fresh);
    c.spoil();
    // Read after the spoiling, so the comparison at the end sees only what the export changed.
    const std::string before = ReadFile(image);
    const std::string target = std::string(c.what) == "no folder" ? "game.hdm:NONE/OLD.C" : "game.hdm:OLD.C";
    std::vector<std::string> args = {"P.DAT", "--preshift", "-o", target};
    if (std::string(c.what) == "full") args = {"P.DAT", "--preshift", "--kind", "c", "-o", target};
    const auto run = Export(args);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    if (!c.error.empty()) {
      EXPECT_EQ(run.err, c.error + "\n");
    }
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(ReadFile(image), before);
  }
  ::chmod(image.c_str(), 0644);
  // The last case left the image whole, so the file name is the one thing wrong here.
  const auto missing = Export({"game.hdm:NONE.DAT", "-o", "x.png"});
  EXPECT_EQ(missing.err, "velkor: game.hdm:NONE.DAT: no such file on the disk\n");
  EXPECT_EQ(missing.exit_code, 2);
  const auto no_image = Export({"P.DAT", "-o", "nothere.hdm:X.PNG"});
  EXPECT_EQ(no_image.err, "velkor: nothere.hdm:X.PNG: no such disk image: nothere.hdm\n");
  // A failed run creates neither the image it was pointed at nor the output it was asked for.
  EXPECT_FALSE(std::filesystem::exists(folder / "nothere.hdm"));
  EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
}

// Killed at any moment of a write onto the disk, the image is the old one
// or the new one: the FAT clean, the file whole in its old or new form.
TEST_F(ImagePathTest, AKillAtAnyMomentLeavesTheOldFileOrTheNew) {
  const std::string timeout = velkor_test::FindProgram("timeout");
  ASSERT_FALSE(timeout.empty());
  ASSERT_EQ(Export({"P.DAT", "--kind", "bin", "-o", "game.hdm:HERO.BIN"}).err, "");
  const std::string old_bytes = OnDisk("HERO.BIN");
  std::string new_bytes;
  int killed = 0;
  // The delays spread the kill over different stages of the run; either exit is accepted, and only
  // the disk is judged.
  for (int step = 0; step < 24; ++step) {
    const std::string delay = std::to_string((step + 1) / 1000.0);  // 1 to 24 ms
    const auto run = RunCommand({timeout, "-s", "KILL", delay, VELKOR_BINARY, "export", "-s", "16x16", "P.DAT",
                                 "--preshift", "-o", "game.hdm:HERO.BIN"},
                                "", folder.path().string());
    killed += run.exit_code != 0 ? 1 : 0;
    ExpectClean();
    const std::string now = OnDisk("HERO.BIN");
    // Old and new differ in size, so they cannot be mistaken for each other. The first new form
    // seen becomes the reference for later steps.
    if (now != old_bytes) {
      if (new_bytes.empty()) new_bytes = now;
      EXPECT_EQ(now, new_bytes) << delay;
      EXPECT_EQ(now.size(), 12u * 8 * 3 * 16 * 4) << delay;
    }
    // Back to the old file for the next try.
    ASSERT_EQ(Export({"P.DAT", "--kind", "bin", "-o", "game.hdm:HERO.BIN"}).err, "");
  }
  // If each run had finished before its delay, the loop would have shown nothing about kills.
  EXPECT_GT(killed, 0);
}

}  // namespace
