// Save: the byte-count line, the name entry with the current name offered,
// the overwrite question, the free-space test and the write of the first
// SaveByteCount bytes of PatternStore.
//
// The data is written beside the target under a name of its own and takes
// the target's name only once every byte is stored: a short write (a full
// disk) or a failed one never leaves the old file truncated or a half-written
// file under the name.
#include <algorithm>
#include <cstring>

#include "core/geometry.h"
#include "core/message_area.h"
#include "private/file_internal.h"

namespace velkor {

namespace {

using files::Texts;

constexpr int kSlotCount = 12;
constexpr int kNameOffset = 2;
// Names for the data written beside the target, tried in turn; one that is
// the target's own or already names something in the folder is passed over.
constexpr const char* kTemporaryNames[] = {"VELKOR$$.$$$", "VELKOR$$.$$1", "VELKOR$$.$$2", "VELKOR$$.$$3",
                                           "VELKOR$$.$$4", "VELKOR$$.$$5", "VELKOR$$.$$6", "VELKOR$$.$$7"};
constexpr std::uint8_t kAnyEntry = pc98::kAttributeHidden | pc98::kAttributeSystem | pc98::kAttributeDirectory;

enum class SaveOutcome : std::uint8_t { kDone, kDiskFull, kError };

std::uint16_t SaveByteCount(const Program& program) {
  return static_cast<std::uint16_t>(SlotDataSize(program.editor) * kSlotCount);
}

std::string_view TargetName(const Program& program) {
  return pc98::DosNameText(std::string_view(program.files.TargetFileName.data(), program.files.TargetFileName.size()));
}

bool SameName(std::string_view a, const char* b) {
  return a.size() == std::strlen(b) &&
         std::equal(a.begin(), a.end(), b, [](char x, char y) { return (x & ~0x20) == (y & ~0x20); });
}

// The temporary name: the target's drive and folder, then the first name of
// the list that is not the target's own and names nothing there yet (a file
// of the user's under it would be overwritten). False when every one is taken.
bool MakeTemporaryName(Program& program) {
  const std::string_view target = TargetName(program);
  const std::size_t folder_end = std::max<std::size_t>(target.find_last_of("\\/:") + 1, kNameOffset);
  const std::string_view last = target.substr(folder_end);
  auto& buffer = program.files.SaveTemporaryName;
  for (const char* name : kTemporaryNames) {
    if (SameName(last, name)) continue;
    buffer.fill('\0');
    std::copy(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(folder_end), buffer.begin());
    std::copy(name, name + std::strlen(name), buffer.begin() + static_cast<std::ptrdiff_t>(folder_end));
    program.machine.SetTransferArea(program.files.Dta.data());
    if (program.machine.FindFirst(std::string_view(buffer.data()), kAnyEntry).failed) return true;
  }
  return false;
}

SaveOutcome WritePatternFile(Program& program, std::uint16_t count, bool replaces) {
  pc98::Machine& machine = program.machine;
  if (!MakeTemporaryName(program)) return SaveOutcome::kError;
  const std::string_view temporary(program.files.SaveTemporaryName.data());
  const pc98::DosResult handle = machine.CreateFile(temporary, 0);
  if (handle.failed) return SaveOutcome::kError;
  const pc98::DosResult written = machine.WriteFile(handle.value, program.patterns.PatternStore.data(), count);
  machine.CloseFile(handle.value);
  if (written.failed || written.value < count) {
    machine.DeleteFile(temporary);
    return written.failed ? SaveOutcome::kError : SaveOutcome::kDiskFull;
  }
  const std::string_view target = TargetName(program);
  if (replaces && machine.DeleteFile(target).failed) {
    machine.DeleteFile(temporary);
    return SaveOutcome::kError;
  }
  // Once the old file is gone the new data stays under the temporary name
  // rather than be lost.
  if (machine.RenameFile(temporary, target).failed) {
    if (!replaces) machine.DeleteFile(temporary);
    return SaveOutcome::kError;
  }
  return SaveOutcome::kDone;
}

void ShowByteCount(Program& program, std::uint16_t count) {
  Print(program, "\x1b[>5h");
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
bool ConfirmOverwrite(Program& program, bool& exists) {
  pc98::Machine& machine = program.machine;
  machine.SetTransferArea(program.files.Dta.data());
  exists = !machine.FindFirst(TargetName(program), 0).failed;
  if (!exists) return true;
  NextMessageLine(program);
  Print(program, Texts().file_exists);
  return files::IsYes(machine.FlushAndReadKey());
}

// Steps from the typed name to the written file; returns when the save ends.
void SaveTypedName(Program& program, std::uint16_t count) {
  const auto start = files::ParseDrivePrefix(program, files::PrefixForm::kStrict);
  if (!start) return;
  files::CopyNamePlain(program, *start);
  bool exists = false;
  if (!ConfirmOverwrite(program, exists)) return;
  if (files::DefaultDriveFreeBytes(program) < count) {
    NextMessageLine(program);
    Print(program, Texts().disk_full);
    return;
  }
  const SaveOutcome outcome = WritePatternFile(program, count, exists);
  NextMessageLine(program);
  if (outcome == SaveOutcome::kDone) {
    Print(program, Texts().done);
    program.files.SavedFileName = program.files.FileNameField;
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
    Print(program, "\x1b[>5h");
    files::MoveToRowStart(program, files.FieldRow);
    Print(program, Texts().save_prompt);
    OfferCurrentName(program);
    if (files::RunNameEntry(program) == files::EntryEnd::kReturn) SaveTypedName(program, count);
    files.NameEntryActive = 0;
    files.FieldRow = 3;
    Print(program, "\x1b[>5h");
    NextMessageLine(program);
  }
  files.FileNameField = files.SavedFileName;
}

}  // namespace velkor
