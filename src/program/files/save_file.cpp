// Save: the byte-count line, the name entry with the current name offered,
// the overwrite question, the free-space test and the write of the first
// SaveByteCount bytes of PatternStore.
//
// The data is written beside the target and takes the target's place only
// once every byte is stored and flushed (Machine::CreateReplacement): a short
// write (a full disk), a failed one or a kill at any moment never leaves the
// old file truncated or a half-written file under the name.
#include <algorithm>
#include <cstring>

#include "core/console_codes.h"
#include "core/geometry.h"
#include "core/message_area.h"
#include "private/file_internal.h"

namespace velkor {

namespace {

using files::TargetName;
using files::Texts;

enum class SaveOutcome : std::uint8_t { kDone, kDiskFull, kError };

std::uint16_t SaveByteCount(const Program& program) {
  return static_cast<std::uint16_t>(SlotDataSize(program.editor) * kSlotCount);
}

SaveOutcome WritePatternFile(Program& program, std::uint16_t count) {
  pc98::MachineServices& machine = program.machine;
  const pc98::DosResult handle = machine.CreateReplacement(TargetName(program));
  if (handle.failed) return SaveOutcome::kError;
  const pc98::DosResult written = machine.WriteFile(handle.value, program.patterns.PatternStore.data(), count);
  if (written.failed || written.value < count) {
    machine.CloseFile(handle.value);  // drops the data; the old file stays
    return written.failed ? SaveOutcome::kError : SaveOutcome::kDiskFull;
  }
  return machine.CommitReplacement(handle.value).failed ? SaveOutcome::kError : SaveOutcome::kDone;
}

void ShowByteCount(Program& program, std::uint16_t count) {
  Print(program, kHideCursor);
  Print(program, Texts().size_before);
  files::PrintEightDigits(program, count, files::DigitForm::kTrimmed);
  Print(program, Texts().size_after);
}

// Offers the current name on the entry line, the cursor after it.
void OfferCurrentName(Program& program) {
  FileState& files = program.files;
  files.NameCursor = 0;
  files.NameLength = 0;
  for (int i = 0; i < kNameFieldPlaces; ++i) {
    const char c = files.FileNameField[i];
    if (c == ' ' || c == '\0') break;
    files::PrintByte(program, c);
    ++files.NameLength;
    ++files.NameCursor;
  }
  files.NameEntryActive = 1;
}

// Existence test and overwrite question: false when the user says no.
bool ConfirmOverwrite(Program& program) {
  pc98::MachineServices& machine = program.machine;
  machine.SetTransferArea(program.files.Dta.data());
  if (machine.FindFirst(TargetName(program), 0).failed) return true;
  NextMessageLine(program);
  Print(program, Texts().file_exists);
  return files::IsYes(machine.FlushAndReadKey());
}

// Steps from the typed name to the written file; returns when the save ends.
void SaveTypedName(Program& program, std::uint16_t count) {
  const auto start = files::ParseDrivePrefix(program, files::PrefixForm::kStrict);
  if (!start) return;
  files::CopyNamePlain(program, *start);
  if (!ConfirmOverwrite(program)) return;
  if (files::DefaultDriveFreeBytes(program) < count) {
    NextMessageLine(program);
    Print(program, Texts().disk_full);
    return;
  }
  const SaveOutcome outcome = WritePatternFile(program, count);
  NextMessageLine(program);
  if (outcome == SaveOutcome::kDone) {
    Print(program, Texts().done);
    program.files.SavedFileName = program.files.FileNameField;
    ++program.files.WorkKeptCount;
  } else {
    Print(program, outcome == SaveOutcome::kDiskFull ? Texts().disk_full : Texts().save_error);
  }
}

}  // namespace

void SaveFile(Program& program) {
  FileState& files = program.files;
  files.SavedFileName = files.FileNameField;
  if (!DiskPresenceCheck(program)) {
    NextMessageLine(program);
  } else {
    const std::uint16_t count = SaveByteCount(program);
    ShowByteCount(program, count);
    NextMessageLine(program);
    files.FieldRow = static_cast<std::uint8_t>(3 + program.shell.MessageLineCount);
    Print(program, kHideCursor);
    files::MoveToRowStart(program, files.FieldRow);
    Print(program, Texts().save_prompt);
    OfferCurrentName(program);
    if (files::RunNameEntry(program) == files::EntryEnd::kReturn) SaveTypedName(program, count);
    files.NameEntryActive = 0;
    files.FieldRow = 3;
    Print(program, kHideCursor);
    NextMessageLine(program);
  }
  files.FileNameField = files.SavedFileName;
}

}  // namespace velkor
