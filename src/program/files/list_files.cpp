// The file listing: every normal file of the current drive's current
// directory with its size, two to a row, then the drive's free space.
#include <algorithm>

#include "core/console_codes.h"
#include "core/message_area.h"
#include "private/file_internal.h"

namespace velkor {

namespace {

using files::Texts;

// Walks the directory with FindFirst and FindNext, each filling the shared Dta from which
// ShowEntry prints a name and size. ShowEntries returns quietly when nothing matches, so ListFiles
// still goes on to the free space.
constexpr int kEntriesPerRow = 2;
constexpr int kShownNameBytes = 12;

std::uint32_t DtaSize(const Program& program) {
  const std::uint8_t* size = program.files.Dta.data() + pc98::dta::kSize;
  // The size is stored low byte first: 00 04 01 00 is 66560. The top byte is widened before its
  // shift so that it cannot run into the sign bit of an int.
  return static_cast<std::uint32_t>(size[0] | size[1] << 8 | size[2] << 16 | static_cast<std::uint32_t>(size[3]) << 24);
}

void ShowEntry(Program& program) {
  const auto* name = reinterpret_cast<const char*>(program.files.Dta.data() + pc98::dta::kName);
  files::PrintBytes(program, name, kShownNameBytes);
  Print(program, " ");
  files::PrintEightDigits(program, DtaSize(program), files::DigitForm::kBlankLed);
  Print(program, Texts().entry_tail);
}

void ShowEntries(Program& program) {
  pc98::MachineServices& machine = program.machine;
  FileState& files = program.files;
  machine.SetTransferArea(files.Dta.data());
  files.ListPattern[0] = program.shell.CurrentDriveLetter;
  if (machine.FindFirst(std::string_view(files.ListPattern.data(), files.ListPattern.size()), 0).failed) return;
  NextMessageLine(program);
  ShowEntry(program);
  int in_row = 0;
  for (;;) {
    // ShowEntry prints a fixed 12 bytes, so a short name would otherwise be followed by the tail
    // of a longer one before it.
    std::fill_n(files.Dta.begin() + pc98::dta::kName, pc98::dta::kNameBytes, ' ');
    if (machine.FindNext().failed) return;
    // The first entry is shown before the loop, so the count reaches 2 at the third entry, which
    // opens the second row.
    if (++in_row == kEntriesPerRow) {
      in_row = 0;
      NextMessageLine(program);
    }
    ShowEntry(program);
  }
}

}  // namespace

void ListFiles(Program& program) {
  if (!DiskPresenceCheck(program)) {
    NextMessageLine(program);
    return;
  }
  Print(program, Join("\x1b[21;33mFILES *.*\x1b[23;37m", kHideCursor));
  ShowEntries(program);
  const std::uint32_t free_bytes = files::DefaultDriveFreeBytes(program);
  NextMessageLine(program);
  files::PrintEightDigits(program, free_bytes, files::DigitForm::kBlankLed);
  Print(program, Texts().free_tail);
  NextMessageLine(program);
  NextMessageLine(program);
}

}  // namespace velkor
