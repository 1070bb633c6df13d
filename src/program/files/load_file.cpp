// Load with its file picker: the names matching LoadPattern in a grid of
// four columns and ten rows under the prompt line, chosen with the cursor
// keys (scrolling by whole rows) or typed; a typed wildcard pattern rebuilds
// the list. The chosen file's first bytes replace the start of PatternStore.
#include <algorithm>
#include <iterator>

#include "core/console_codes.h"
#include "core/message_area.h"
#include "machine/scan_codes.h"
#include "private/file_internal.h"

namespace velkor {

namespace {

using files::Texts;

// Runs a loop of building the list, showing the selection and serving keys until a file is read or
// the load is given up. BuildList fills FileNameList through the Dta; Selection then ties a list
// index s to a screen row r and column c, and the key handlers move all three together. Each
// handler returns a PickerStep that tells RunPickerKeys to go on, or RunPicker to stop or rebuild.
// LoadSucceeded carries the outcome back to LoadFile, which decides from it whether the old file
// name returns.
constexpr int kColumns = 4;
constexpr int kScreenRows = 10;
constexpr int kFirstRow = 4;
constexpr int kColumnWidth = 13;
constexpr int kShownBytes = 12;
constexpr int kPatternOffset = 2;
constexpr int kPatternCopyBytes = 13;

// What a picker key leads to.
enum class PickerStep : std::uint8_t { kContinue, kEnd, kRebuild };

const char* Entry(const Program& program, int index) {
  return reinterpret_cast<const char*>(program.files.FileNameList.data() + index * kFileNameEntryBytes);
}

const char* DtaName(const Program& program) {
  return reinterpret_cast<const char*>(program.files.Dta.data() + pc98::dta::kName);
}

std::string_view LoadPatternText(const Program& program) {
  return std::string_view(program.files.LoadPattern.data(), program.files.LoadPattern.size());
}

// Row 2, column 3 of the grid is screen row 6, column 40. The width of 13 is the 12 name
// characters and one blank.
void MoveToPlace(Program& program, int r, int c) { files::MoveTo(program, kFirstRow + r, 1 + kColumnWidth * c); }

// Writes the 12 characters of entry s, optionally copying them into the
// name field (with a NUL after them).
void WriteEntry(Program& program, int index, bool into_field) {
  const char* entry = Entry(program, index);
  files::PrintBytes(program, entry, kShownBytes);
  if (!into_field) return;
  std::copy(entry, entry + kShownBytes, program.files.FileNameField.begin());
  program.files.FileNameField[kShownBytes] = '\0';
}

// Draws the selected name twice, in its grid place and after the prompt. Both calls also put it
// into FileNameField, which is where LoadSelected takes it from.
void ShowSelection(Program& program) {
  const PickerSelection& sel = program.files.Selection;
  Print(program, "\x1b[23;40m");
  MoveToPlace(program, sel.r, sel.c);
  WriteEntry(program, sel.s, true);
  Print(program, std::string_view(program.files.LoadPrompt.data(), program.files.LoadPrompt.size()));
  WriteEntry(program, sel.s, true);
  Print(program, "\x1b[23;37m");
}

// Rewrites the name in the plain attribute, which must already be in force because it is set only
// after the write; ShowSelection leaves it so. Call this before changing Selection, or the old
// place stays marked.
void UnmarkSelection(Program& program) {
  const PickerSelection& sel = program.files.Selection;
  MoveToPlace(program, sel.r, sel.c);
  WriteEntry(program, sel.s, false);
  Print(program, "\x1b[23;37m");
}

// The selection's list row on its screen row.
void DrawListRow(Program& program) {
  const PickerSelection& sel = program.files.Selection;
  // s less c is the first entry of the row: s 10 in column 2 gives 8, so entries 8 to 11 are
  // drawn. A short last row stops at FileNameCount.
  const int first = sel.s - sel.c;
  for (int k = 0; k < kColumns && first + k < program.files.FileNameCount; ++k) {
    MoveToPlace(program, sel.r, k);
    WriteEntry(program, first + k, false);
    Print(program, "\x1b[23;37m");
  }
}

// --- The list ---

void NoFileNotice(Program& program) {
  ClearMessageArea(program);
  Print(program, Texts().no_file_notice);
  NextMessageLine(program);
  const std::string_view pattern = pc98::DosNameText(LoadPatternText(program).substr(kPatternOffset, 13));
  Print(program, "[ ");
  Print(program, pattern);
  Print(program, " ]");
  NextMessageLine(program);
  auto& stored = program.files.LoadPattern;
  // Puts the pattern back to *.* so that the next load lists everything again. The first two
  // bytes, with the drive letter, stay as they are.
  std::fill(stored.begin() + kPatternOffset, stored.begin() + kPatternOffset + 12, ' ');
  std::copy_n("*.*", 3, stored.begin() + kPatternOffset);
}

// Appends the Dta's name at FileNameCount without testing for room; BuildList's loop condition
// keeps the count below kFileNameListEntries. The rest of the entry is zeroed.
void StoreEntry(Program& program) {
  FileState& files = program.files;
  std::uint8_t* entry = files.FileNameList.data() + files.FileNameCount * kFileNameEntryBytes;
  std::copy_n(files.Dta.data() + pc98::dta::kName, pc98::dta::kNameBytes, entry);
  std::fill(entry + pc98::dta::kNameBytes, entry + kFileNameEntryBytes, 0);
  ++files.FileNameCount;
}

void ShowDtaName(Program& program) {
  files::PrintBytes(program, DtaName(program), kShownBytes);
  Print(program, " ");
}

// Starts a row of names unless the screen is full; returns whether it is.
bool StartRow(Program& program, int& rows) {
  if (rows + 1 > kScreenRows) return true;
  ++rows;
  Print(program, "\r\n");
  return false;
}

// Lists and stores the matching names; false when none matched. The list
// keeps the first kFileNameListEntries names and stops there.
bool BuildList(Program& program) {
  pc98::MachineServices& machine = program.machine;
  FileState& files = program.files;
  files.FileNameCount = 0;
  Print(program, Join("\x1b[3;1H\x1b[0J", kHideCursor));
  machine.SetTransferArea(files.Dta.data());
  if (machine.FindFirst(LoadPatternText(program), 0).failed) {
    NoFileNotice(program);
    return false;
  }
  Print(program, Join("\x1b[3;1H\x1b[0J", kHideCursor));
  int rows = 0;
  int in_row = 0;
  // The cursor stands on row 3, so this first line feed brings the names to row 4, which is
  // kFirstRow.
  bool full = StartRow(program, rows);
  ShowDtaName(program);
  StoreEntry(program);
  while (files.FileNameCount < kFileNameListEntries) {
    // A shorter name would otherwise keep the tail of the previous one, both on the screen and in
    // the stored entry.
    std::fill_n(files.Dta.begin() + pc98::dta::kName, pc98::dta::kNameBytes, ' ');
    if (machine.FindNext().failed) break;
    if (++in_row == kColumns) {
      in_row = 0;
      if (!full) full = StartRow(program, rows);
    }
    // From the 41st name on the screen is full, but names are still stored, and scrolling brings
    // them into view later.
    if (!full) ShowDtaName(program);
    StoreEntry(program);
  }
  return true;
}

// --- Reading the file ---

void Cancel(Program& program) {
  Print(program, Join("\x1b[3;1H\x1b[0J", kHideCursor));
  program.shell.MessageLineCount = 0;
  program.files.LoadSucceeded = 0;
}

void OpenAndRead(Program& program) {
  pc98::MachineServices& machine = program.machine;
  const std::string_view target(program.files.TargetFileName.data(), program.files.TargetFileName.size());
  const pc98::DosResult handle = machine.OpenFile(target, 0);
  if (handle.failed) return Cancel(program);
  // PatternStore must hold at least kLoadReadLimit bytes. A shorter file replaces only as many
  // bytes as it has and leaves the rest of the store unchanged.
  const pc98::DosResult read = machine.ReadFile(handle.value, program.patterns.PatternStore.data(), kLoadReadLimit);
  // Closed before the result is tested, so a failed read gives its handle back too.
  machine.CloseFile(handle.value);
  if (read.failed) return Cancel(program);
  Print(program, Join("\x1b[3;1H\x1b[0J", kHideCursor));
  Print(program, "LOAD END\n\r");
  // LOAD END fills the first message line, row 3, so the count starts at one.
  program.shell.MessageLineCount = 1;
  program.files.LoadSucceeded = 1;
  ++program.files.WorkKeptCount;
}

// --- Picker keys ---

PickerStep LoadSelected(Program& program) {
  auto& target = program.files.TargetFileName;
  target[0] = program.shell.CurrentDriveLetter;
  // Thirteen bytes take in the 12 name characters and the NUL that WriteEntry puts after them.
  std::copy_n(program.files.FileNameField.begin(), 13, target.begin() + 2);
  OpenAndRead(program);
  return PickerStep::kEnd;
}

PickerStep LoadTyped(Program& program) {
  // A lenient parse always yields a position, so the fallback of 0 is never used. The parse may
  // also change the drive, and SwitchDrive then writes the new letter into LoadPattern as well.
  const auto start = files::ParseDrivePrefix(program, files::PrefixForm::kLenient);
  files::CopyNamePlain(program, start.value_or(0));
  if (files::FieldHasWildcard(program)) {
    auto& pattern = program.files.LoadPattern;
    // Only the name part is copied. After "B:*.DAT" the pattern holds B, set by the drive switch,
    // and "*.DAT" from here, and RunPicker builds a new list from it.
    std::copy_n(program.files.TargetFileName.begin() + 2, kPatternCopyBytes, pattern.begin() + kPatternOffset);
    return PickerStep::kRebuild;
  }
  OpenAndRead(program);
  return PickerStep::kEnd;
}

PickerStep Escape(Program& program) {
  Cancel(program);
  return PickerStep::kEnd;
}

PickerStep Right(Program& program) {
  PickerSelection& sel = program.files.Selection;
  if (sel.c == kColumns - 1) {
    // The last column does not wrap to the next row. Drawing the selection again puts its name
    // back in the prompt and the field in place of anything typed.
    ShowSelection(program);
  } else if (sel.s + 1 < program.files.FileNameCount) {
    UnmarkSelection(program);
    ++sel.s;
    ++sel.c;
    ShowSelection(program);
  }
  return PickerStep::kContinue;
}

PickerStep Left(Program& program) {
  PickerSelection& sel = program.files.Selection;
  if (sel.c > 0) {
    UnmarkSelection(program);
    --sel.s;
    --sel.c;
  }
  ShowSelection(program);
  return PickerStep::kContinue;
}

PickerStep Up(Program& program) {
  PickerSelection& sel = program.files.Selection;
  // Row 0 with s below 4 is the top of the list. In row 0 with a larger s the list has been
  // scrolled, so there is still a row above to bring in.
  if (sel.r == 0 && sel.s < kColumns) return PickerStep::kContinue;
  UnmarkSelection(program);
  sel.s = static_cast<std::uint16_t>(sel.s - kColumns);
  if (sel.r > 0) {
    --sel.r;
  } else {
    // Row 13, the last grid row, is erased first, so that inserting a line at row 4 does not push
    // its names below the grid. DrawListRow then fills the new row 4.
    Print(program, "\x1b[13;1H\x1b[0K\x1b[4;1H\x1b[1L");
    DrawListRow(program);
  }
  ShowSelection(program);
  return PickerStep::kContinue;
}

PickerStep Down(Program& program) {
  PickerSelection& sel = program.files.Selection;
  // Moves only if there is an entry directly below. With 10 names, s 7 stays put, since 11 is past
  // the end, although 8 and 9 stand in the next row.
  if (sel.s + kColumns >= program.files.FileNameCount) return PickerStep::kContinue;
  UnmarkSelection(program);
  sel.s = static_cast<std::uint16_t>(sel.s + kColumns);
  if (sel.r < kScreenRows - 1) {
    ++sel.r;
  } else {
    // Deleting row 4 moves the rows under it up by one and frees row 13, where DrawListRow writes
    // the new names because r stays at 9.
    Print(program, "\x1b[4;1H\x1b[1M\x1b[13;1H");
    DrawListRow(program);
  }
  ShowSelection(program);
  return PickerStep::kContinue;
}

using PickerHandler = PickerStep (*)(Program&);

struct PickerKey {
  pc98::KeyWord word;
  PickerHandler handler;
};

// Named because RunPickerKeys also compares against it, to tell RETURN on a typed name from RETURN
// on the selection.
constexpr pc98::KeyWord kReturnWord = pc98::KeyWordOf(pc98::scan::kReturn, 0x0D);
constexpr PickerKey kPickerKeyTable[] = {
    {kReturnWord, LoadSelected},
    {pc98::KeyWordOf(pc98::scan::kEsc, 0x1B), Escape},
    {pc98::KeyWordOf(pc98::scan::kRight), Right},
    {pc98::KeyWordOf(pc98::scan::kLeft), Left},
    {pc98::KeyWordOf(pc98::scan::kUp), Up},
    {pc98::KeyWordOf(pc98::scan::kDown), Down},
};

PickerStep RunPickerKeys(Program& program) {
  pc98::MachineServices& machine = program.machine;
  for (;;) {
    // Drops keys queued while the last one was served, so a held cursor key does not run on after
    // its release.
    machine.FlushKeyboard();
    const pc98::KeyWord word = machine.WaitKeyWord();
    const auto key = std::find_if(std::begin(kPickerKeyTable), std::end(kPickerKeyTable),
                                  [word](const PickerKey& k) { return k.word == word; });
    // Keys outside the table go to the name editor, whose first key opens the field and sets
    // NameEntryActive.
    if (key == std::end(kPickerKeyTable)) {
      files::NameEditorKey(program, word);
      continue;
    }
    Print(program, kHideCursor);
    PickerHandler handler = key->handler;
    // Any picker key ends typing, but only RETURN uses the typed text. ESC gives up the whole
    // load, and a cursor key goes on from the selection as it stood.
    if (program.files.NameEntryActive == 1) {
      program.files.NameEntryActive = 0;
      if (word == kReturnWord) handler = LoadTyped;
    }
    const PickerStep step = handler(program);
    if (step != PickerStep::kContinue) return step;
  }
}

void RunPicker(Program& program) {
  for (;;) {
    // Checked again before each rebuild, since a typed pattern may have switched to another drive.
    if (!DiskPresenceCheck(program)) {
      NextMessageLine(program);
      return;
    }
    if (!BuildList(program)) return;
    // The new list may be shorter than the old one, so an index kept from before could point past
    // its end.
    program.files.Selection = PickerSelection{};
    ShowSelection(program);
    if (RunPickerKeys(program) == PickerStep::kEnd) return;
  }
}

}  // namespace

void LoadFile(Program& program) {
  FileState& files = program.files;
  files.SavedFileName = files.FileNameField;
  // Cleared first because RunPicker can return without touching it, when there is no disk or no
  // file matches.
  files.LoadSucceeded = 0;
  RunPicker(program);
  if (files.LoadSucceeded == 0) files.FileNameField = files.SavedFileName;
}

}  // namespace velkor
