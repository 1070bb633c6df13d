// The machine's MS-DOS file services against host folders: create, open,
// read, write, close, delete, rename, find first / next with the DTA, and
// the change of directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/dos_test_folder.h"

namespace {

namespace fs = std::filesystem;
using pc98::DosResult;
namespace dos_error = pc98::dos_error;

// Maps one temporary host folder as drive A: of a fresh machine and checks each file service from
// both sides: the DosResult it returns and the host files left in the folder. A result's value is
// a handle, a byte count or an error code, depending on the call and on its failed flag. Searches
// answer through the dta array, which is registered once in the constructor and overwritten by
// each entry found. Save and Find wrap the usual call chains, create, write, close and first,
// next, so that the tests can compare plain counts and name lists.
struct DosFilesTest : ::testing::Test {
  velkor_test::TestFolder folder;
  pc98::Machine machine;
  std::array<std::uint8_t, pc98::kDtaBytes> dta{};

  DosFilesTest() {
    // Index 0 is drive A:, and nullopt leaves the drive without a fixed capacity. Index 1, drive
    // B:, stays unmapped here, which the kDriveNotReady cases below depend on.
    machine.drives().Map(0, {folder.str(), std::nullopt});
    machine.SetTransferArea(dta.data());
  }

  // Reads up to the first NUL, so it depends on the search ending the name inside its field.
  std::string DtaName() const { return reinterpret_cast<const char*>(dta.data() + pc98::dta::kName); }
  std::uint32_t DtaSize() const {
    std::uint32_t size = 0;
    // The size is stored low byte first, so the loop starts at the highest byte. For 6144 the
    // bytes are 00 18 00 00, and the value grows 0, 0, 0x18, 0x1800.
    for (int i = 3; i >= 0; --i) size = size << 8 | dta[pc98::dta::kSize + i];
    return size;
  }
  std::vector<std::string> Find(const std::string& pattern, std::uint8_t attributes = 0) {
    std::vector<std::string> names;
    // FindNext continues the search that FindFirst began, and both put the name in the same DTA,
    // so each name is copied out before the next call. Any failure ends the loop, which makes a
    // search without a match an empty list.
    for (DosResult r = machine.FindFirst(pattern, attributes); !r.failed; r = machine.FindNext()) {
      names.push_back(DtaName());
    }
    return names;
  }
  // Creates a DOS file with the given bytes; returns the write count.
  std::uint16_t Save(const std::string& name, const std::string& bytes) {
    const DosResult handle = machine.CreateFile(name, 0);
    EXPECT_FALSE(handle.failed) << name;
    // The count parameter has 16 bits, so bytes must be shorter than 65,536 characters or the cast
    // would wrap.
    const DosResult written = machine.WriteFile(handle.value, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                static_cast<std::uint16_t>(bytes.size()));
    EXPECT_FALSE(machine.CloseFile(handle.value).failed);
    return written.value;
  }
};

using Names = std::vector<std::string>;

TEST_F(DosFilesTest, CreateWritesAnUpperCaseFileThatReadsBack) {
  // The padding spaces are not part of the name, and the 7 is the number of bytes in "pattern".
  EXPECT_EQ(Save("pat1.dat     ", "pattern"), 7);
  EXPECT_EQ(folder.Read("PAT1.DAT"), "pattern");
  // Needs a host file system that tells case apart; otherwise the lower-case name would find
  // PAT1.DAT.
  EXPECT_FALSE(folder.Exists("pat1.dat"));

  const DosResult handle = machine.OpenFile("A:PAT1.DAT", 0);
  ASSERT_FALSE(handle.failed);
  std::array<std::uint8_t, 16> buffer{};
  // Asks for more than the file holds: the count comes back as 7, and the position is then at the
  // end, so the next read gives 0.
  const DosResult read = machine.ReadFile(handle.value, buffer.data(), 16);
  EXPECT_EQ(read.value, 7);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 7), "pattern");
  EXPECT_EQ(machine.ReadFile(handle.value, buffer.data(), 16).value, 0) << "end of file";
  EXPECT_TRUE(machine.WriteFile(handle.value, buffer.data(), 1).failed) << "opened for reading only";
  EXPECT_FALSE(machine.CloseFile(handle.value).failed);
  // The first close released the handle, so a second close of the same number is an error.
  EXPECT_EQ(machine.CloseFile(handle.value).value, dos_error::kInvalidHandle);
}

TEST_F(DosFilesTest, CreateTruncatesAnExistingFileMatchedWithoutRegardToCase) {
  // The old content is longer than the new, so a create that did not truncate would leave its tail
  // after "new".
  folder.Write("old.dat", "a much longer old content");
  EXPECT_EQ(Save("OLD.DAT", "new"), 3);
  EXPECT_EQ(folder.Read("old.dat"), "new");
  EXPECT_FALSE(folder.Exists("OLD.DAT")) << "the existing host name is kept";
}

TEST_F(DosFilesTest, WildcardsAndBadNamesFailWithTheirErrorCodes) {
  folder.Write("PAT1.DAT", "x");
  // The result is stored, not the call: all services run, in the order of the list, while the
  // array is built, and the loop only compares.
  struct Case {
    const char* what;
    DosResult result;
    std::uint16_t error;
  };
  // The same fault can give different codes: a wildcard is kFileNotFound for create and open but
  // kPathNotFound for delete. A drive that does not exist (E:) is also kept apart from one without
  // a disk (B:).
  const Case cases[] = {
      {"create *.DAT", machine.CreateFile("*.DAT", 0), dos_error::kFileNotFound},
      {"create P?T1.DAT", machine.CreateFile("P?T1.DAT", 0), dos_error::kFileNotFound},
      {"open *.DAT", machine.OpenFile("*.DAT", 0), dos_error::kFileNotFound},
      {"delete *.DAT", machine.DeleteFile("*.DAT"), dos_error::kPathNotFound},
      {"delete missing", machine.DeleteFile("NONE.DAT"), dos_error::kFileNotFound},
      {"open missing", machine.OpenFile("NONE.DAT", 0), dos_error::kFileNotFound},
      {"create A+B", machine.CreateFile("A+B", 0), dos_error::kPathNotFound},
      {"create in missing folder", machine.CreateFile("NODIR\\X", 0), dos_error::kPathNotFound},
      {"open with access 3", machine.OpenFile("PAT1.DAT", 3), dos_error::kInvalidAccess},
      {"create on drive E", machine.CreateFile("E:X", 0), dos_error::kInvalidDrive},
      {"create on drive B without disk", machine.CreateFile("B:X", 0), dos_error::kDriveNotReady},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.result.failed) << c.what;
    EXPECT_EQ(c.result.value, c.error) << c.what;
  }
  EXPECT_EQ(folder.Read("PAT1.DAT"), "x") << "nothing touched the file";
}

TEST_F(DosFilesTest, DeleteAndRenameWorkOnOneFile) {
  folder.Write("A.DAT", "a");
  folder.Write("B.DAT", "b");
  // The refused rename must leave both files as they were, since the next call renames A.DAT
  // again.
  EXPECT_EQ(machine.RenameFile("A.DAT", "B.DAT").value, dos_error::kAccessDenied) << "the new name is taken";
  // The old name is matched without regard to case and the new one is stored in upper case, so the
  // host file becomes C.DAT.
  EXPECT_FALSE(machine.RenameFile("a.dat", "c.dat").failed);
  EXPECT_EQ(folder.Read("C.DAT"), "a");
  EXPECT_FALSE(folder.Exists("A.DAT"));
  EXPECT_FALSE(machine.DeleteFile("b.dat   ").failed);
  EXPECT_FALSE(folder.Exists("B.DAT"));
}

TEST_F(DosFilesTest, AHostFileWithoutWritePermissionIsReadOnly) {
  folder.Write("LOCKED.DAT", "keep");
  // On a POSIX host, deleting a file depends on the permissions of its folder, not its own. The
  // host alone would therefore allow the delete below; the refusal has to come from the service.
  fs::permissions(folder.path() / "LOCKED.DAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(machine.DeleteFile("LOCKED.DAT").value, dos_error::kAccessDenied);
  EXPECT_TRUE(machine.CreateFile("locked.dat", 0).failed) << "a create may not truncate it";
  EXPECT_EQ(folder.Read("LOCKED.DAT"), "keep");
  EXPECT_EQ(Find("*.DAT"), Names{"LOCKED.DAT"}) << "it is still a normal file to find";
  const DosResult handle = machine.OpenFile("LOCKED.DAT", 0);
  EXPECT_FALSE(handle.failed) << "and it can be read";
  machine.CloseFile(handle.value);
}

TEST_F(DosFilesTest, FindListsNormalFilesInNameOrderLongNamesUnderTheirAliases) {
  // The names are written out of order and in mixed forms, so the expected lists show the sorting,
  // the upper case, the alias and the absence of the dot file. The 12-letter base of
  // VERYLONGNAME.DAT does not fit in 8, so it becomes six letters and ~1.
  for (const char* name : {"PAT2.DAT", "pat1.dat", "README", "VERYLONGNAME.DAT", "NOTE.TXT", ".hidden"}) {
    folder.Write(name, "x");
  }
  // A folder whose name matches *.DAT: it is listed only in the case that passes attribute 0x10.
  fs::create_directory(folder.path() / "SUB.DAT");
  struct Case {
    const char* pattern;
    std::uint8_t attributes;
    Names expected;
  };
  // "*" without a dot matches only names without an extension, so README alone, while "*.*"
  // matches that one too. A drive with no name after it finds nothing.
  const Case cases[] = {
      {"*.*", 0, {"NOTE.TXT", "PAT1.DAT", "PAT2.DAT", "README", "VERYLO~1.DAT"}},
      {"A:*.DAT", 0, {"PAT1.DAT", "PAT2.DAT", "VERYLO~1.DAT"}},
      {"*.dat", 0x10, {"PAT1.DAT", "PAT2.DAT", "SUB.DAT", "VERYLO~1.DAT"}},
      {"*", 0, {"README"}},
      {"PAT?.DAT", 0, {"PAT1.DAT", "PAT2.DAT"}},
      {"PAT1.DAT       ", 0, {"PAT1.DAT"}},
      {"*.XYZ", 0, {}},
      {"A:", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.pattern, c.attributes), c.expected) << c.pattern;
}

TEST_F(DosFilesTest, TheDtaCarriesSizeNameAndTheSearchState) {
  folder.Write("PAT1.DAT", std::string(6144, 'x'));
  folder.Write("AB.C", "");
  // Filled with spaces so that bytes the search fails to write are noticed, above all the NULs
  // after the name.
  dta.fill(' ');
  ASSERT_FALSE(machine.FindFirst("*.*", 0).failed);
  EXPECT_EQ(DtaName(), "AB.C");
  EXPECT_EQ(DtaSize(), 0u);
  // The DTA counts drives from 1, while Map counts from 0.
  EXPECT_EQ(dta[pc98::dta::kDrive], 1) << "drive A:";
  // The template is the pattern spread over 8 name and 3 extension places without the dot, each *
  // filling its part with question marks.
  EXPECT_EQ(std::string(dta.begin() + pc98::dta::kTemplate, dta.begin() + pc98::dta::kTemplate + 11), "???????????");
  EXPECT_EQ(dta[pc98::dta::kName + 12], 0) << "the field is NUL-filled after the name";
  ASSERT_FALSE(machine.FindNext().failed);
  EXPECT_EQ(DtaName(), "PAT1.DAT");
  EXPECT_EQ(DtaSize(), 6144u);
  EXPECT_EQ(dta[pc98::dta::kAttribute], pc98::kAttributeArchive);
  const DosResult end = machine.FindNext();
  EXPECT_TRUE(end.failed);
  EXPECT_EQ(end.value, dos_error::kNoMoreFiles);
  // The field last held PAT1.DAT, so the shorter name shows whether the rest is cleared. The
  // expected string needs its explicit length 13, four characters and nine NULs, because it would
  // otherwise end at the first NUL.
  ASSERT_FALSE(machine.FindFirst("AB.C", 0).failed);
  EXPECT_EQ(std::string(dta.begin() + pc98::dta::kName, dta.begin() + pc98::dta::kName + 13),
            std::string("AB.C\0\0\0\0\0\0\0\0\0", 13))
      << "nothing of the longer name before it is left";
}

TEST_F(DosFilesTest, ChangeDirectoryMovesRelativeNamesAndStopsAtTheRoot) {
  fs::create_directory(folder.path() / "SUB");
  EXPECT_FALSE(machine.ChangeDirectory("A:\\sub").failed);
  EXPECT_EQ(Save("X.DAT", "in sub"), 6);
  EXPECT_EQ(folder.Read("SUB/X.DAT"), "in sub");
  // Starts in SUB: the first step reaches the root and the other two stay there. The current
  // directory is a list of folder names, so the root is the empty list.
  EXPECT_FALSE(machine.ChangeDirectory("..\\..\\..").failed) << "above the root is the root";
  EXPECT_EQ(machine.drives().current_directory(0), Names{});
  EXPECT_EQ(machine.ChangeDirectory("A:\\NONE").value, dos_error::kPathNotFound);
  EXPECT_EQ(machine.ChangeDirectory("C:\\").value, dos_error::kInvalidDrive);
  EXPECT_EQ(machine.ChangeDirectory("B:\\").value, dos_error::kDriveNotReady);
}

// Names that try to climb out of the drive end inside it; links that lead
// out of the folder are not seen, not opened and not written through.
TEST_F(DosFilesTest, NamesNeverLeaveTheDriveFolder) {
  velkor_test::TestFolder outside;
  outside.Write("SECRET.DAT", "outside");
  fs::create_directory(folder.path() / "SUB");
  fs::create_symlink(outside.path() / "SECRET.DAT", folder.path() / "LINK.DAT");
  fs::create_symlink(outside.path(), folder.path() / "OUT");
  // The target does not exist yet. A create that followed the link would make NEW.DAT in the other
  // folder, which is checked at the end.
  fs::create_symlink(outside.path() / "NEW.DAT", folder.path() / "DANGLE.DAT");
  folder.Write("INSIDE.DAT", "inside");
  // The counterpart to the links above: its target lies inside the drive, so a rule that hid every
  // link would fail the search in SUB.
  fs::create_symlink(folder.path() / "INSIDE.DAT", folder.path() / "SUB" / "ALIAS.DAT");

  // The current directory is the root, so both steps up stay there and the file lands in the
  // mapped folder itself.
  EXPECT_EQ(Save("..\\..\\ESCAPE.DAT", "e"), 1);
  EXPECT_EQ(folder.Read("ESCAPE.DAT"), "e");
  EXPECT_FALSE(fs::exists(folder.path().parent_path() / "ESCAPE.DAT"));

  // The three links that lead out are absent. SUB is absent for another reason: attribute 0 lists
  // no folders.
  EXPECT_EQ(Find("*.*"), (Names{"ESCAPE.DAT", "INSIDE.DAT"}));
  EXPECT_EQ(Find("SUB\\*.*"), Names{"ALIAS.DAT"}) << "a link inside the drive is seen";
  EXPECT_TRUE(machine.OpenFile("LINK.DAT", 0).failed);
  EXPECT_TRUE(machine.CreateFile("LINK.DAT", 0).failed);
  EXPECT_TRUE(machine.CreateFile("DANGLE.DAT", 0).failed);
  EXPECT_TRUE(machine.ChangeDirectory("\\OUT").failed);
  EXPECT_TRUE(machine.CreateFile("OUT\\SECRET.DAT", 0).failed);
  EXPECT_TRUE(machine.DeleteFile("LINK.DAT").failed);
  EXPECT_EQ(outside.Read("SECRET.DAT"), "outside");
  EXPECT_FALSE(outside.Exists("NEW.DAT"));
  EXPECT_TRUE(folder.Exists("LINK.DAT"));
}

TEST_F(DosFilesTest, HandlesRunOutAfterFifteenOpenFiles) {
  folder.Write("A.DAT", "a");
  std::vector<std::uint16_t> handles;
  // Handles below kFirstFileHandle are not given to files, so only the difference can be opened.
  // The same file serves for all, since each open takes a handle of its own.
  for (int i = 0; i < pc98::kHandleCount - pc98::kFirstFileHandle; ++i) {
    const DosResult r = machine.OpenFile("A.DAT", 0);
    ASSERT_FALSE(r.failed);
    EXPECT_GE(r.value, pc98::kFirstFileHandle);
    handles.push_back(r.value);
  }
  EXPECT_EQ(machine.OpenFile("A.DAT", 0).value, dos_error::kTooManyOpenFiles);
  // Releasing one handle is enough for the next open to succeed.
  machine.CloseFile(handles.back());
  EXPECT_FALSE(machine.OpenFile("A.DAT", 0).failed);
}

TEST_F(DosFilesTest, DiskSenseReportsFloppiesByTheirFolders) {
  struct Case {
    std::uint8_t device;
    std::uint8_t status;
  };
  // 0x90 answers for drive index 0 and 0x91 for index 1, which has no folder until it is mapped
  // below. The other devices give 0x40.
  const Case cases[] = {{0x90, 0x01}, {0x91, 0x60}, {0x92, 0x40}, {0x80, 0x40}, {0x30, 0x40}};
  for (const Case& c : cases) EXPECT_EQ(machine.DiskSense(c.device), c.status) << int{c.device};
  // A folder that disappears is a disk taken out.
  velkor_test::TestFolder b;
  machine.drives().Map(1, {b.str(), std::nullopt});
  EXPECT_EQ(machine.DiskSense(0x91), 0x01);
  // The status follows the folder at the time of the call, not at the time of Map, so it returns
  // to 0x60 without a new mapping.
  fs::remove_all(b.path());
  EXPECT_EQ(machine.DiskSense(0x91), 0x60);
}

}  // namespace
