// Kill: one file deleted after a confirmation. The entry line starts empty
// and the current file name survives whatever happens.
#include <algorithm>

#include "core/console_codes.h"
#include "core/message_area.h"
#include "private/file_internal.h"

namespace velkor {

namespace {

using files::TargetName;
using files::Texts;

// From RETURN on the entry line to the end of the kill.
void KillTypedName(Program& program) {
  pc98::MachineServices& machine = program.machine;
  // A drive letter outside A to D ends the kill here without a message.
  const auto start = files::ParseDrivePrefix(program, files::PrefixForm::kStrict);
  if (!start) return;
  files::CopyNameFiltered(program, *start);
  machine.SetTransferArea(program.files.Dta.data());
  if (machine.FindFirst(TargetName(program), 0).failed) {
    NextMessageLine(program);
    Print(program, Texts().kill_not_found);
    return;
  }
  NextMessageLine(program);
  Print(program, Texts().kill_confirm);
  // Any key other than a yes cancels, ESC and RETURN included.
  if (!files::IsYes(machine.FlushAndReadKey())) {
    NextMessageLine(program);
    Print(program, Texts().kill_cancelled);
    return;
  }
  const bool deleted = !machine.DeleteFile(TargetName(program)).failed;
  NextMessageLine(program);
  Print(program, deleted ? Texts().done : Texts().kill_error);
}

}  // namespace

void KillFile(Program& program) {
  FileState& files = program.files;
  // The editor works in FileNameField itself, so the current name is put aside before the field is
  // blanked and comes back on both paths below.
  files.SavedFileName = files.FileNameField;
  std::fill(files.FileNameField.begin(), files.FileNameField.end(), ' ');
  if (!DiskPresenceCheck(program)) {
    NextMessageLine(program);
  } else {
    Print(program, kHideCursor);
    NextMessageLine(program);
    // With two message lines in use the prompt goes to row 5. The name editor positions by
    // FieldRow, so it must match the prompt's row.
    files.FieldRow = static_cast<std::uint8_t>(3 + program.shell.MessageLineCount);
    Print(program, kHideCursor);
    files::MoveToRowStart(program, files.FieldRow);
    Print(program, Texts().kill_prompt);
    files.NameCursor = 0;
    files.NameLength = 0;
    // Set before the first key; at 0, NameEditorKey would open the field itself, with a second
    // bell.
    files.NameEntryActive = 1;
    if (files::RunNameEntry(program) == files::EntryEnd::kReturn) KillTypedName(program);
    files.NameEntryActive = 0;
    // The load picker uses the same editor without setting FieldRow, so row 3 has to be put back.
    files.FieldRow = 3;
    Print(program, kHideCursor);
    NextMessageLine(program);
  }
  files.FileNameField = files.SavedFileName;
}

}  // namespace velkor
