// The one-line name editor on row FieldRow from column 22, and the key loop
// that save and kill run around it. The editor always overwrites, never
// inserts; BS only moves the cursor back; DEL removes the character under
// the cursor.
#include <algorithm>
#include <iterator>

#include "core/console_codes.h"
#include "core/message_area.h"
#include "machine/scan_codes.h"
#include "private/file_internal.h"

namespace velkor::files {

namespace {

// Edits the first kNameFieldPlaces bytes of FileNameField in place, with NameCursor and NameLength
// as the state and the screen updated at each key. NameEditorKey serves one key and opens the
// field first if NameEntryActive is 0. RunNameEntry loops over it until RETURN or ESC, while the
// load picker calls it key by key. NameCursor never passes NameLength.
constexpr int kFieldColumn = 22;
// StoreCharacter refuses this place, so it stays blank and a name has at most kLastPlace
// characters.
constexpr int kLastPlace = kNameFieldPlaces - 1;
// The editor's own cursor-right key is INS, because the load picker takes the arrow keys for its
// grid. RunNameEntry maps the arrows onto the editor's keys.
constexpr pc98::KeyWord kCursorRightWord = pc98::KeyWordOf(pc98::scan::kIns);
constexpr pc98::KeyWord kDeleteWord = pc98::KeyWordOf(pc98::scan::kDel);
constexpr pc98::KeyWord kBackspaceWord = pc98::key_code::kBackspace;
constexpr std::uint8_t kReturnCode = pc98::key_code::kReturn;
constexpr std::uint8_t kEscapeCode = pc98::key_code::kEsc;

void OpenField(Program& program) {
  FileState& files = program.files;
  std::fill(files.FileNameField.begin(), files.FileNameField.begin() + kNameFieldPlaces, ' ');
  files.NameCursor = 0;
  files.NameLength = 0;
  Print(program, "\a");
  MoveNameCursor(program);
  Print(program, Join("\x1b[K", kShowCursor));
  files.NameEntryActive = 1;
}

void Backspace(Program& program) {
  if (program.files.NameCursor == 0) return;
  --program.files.NameCursor;
  MoveNameCursor(program);
}

void CursorRight(Program& program) {
  FileState& files = program.files;
  // The cursor may go one place past the last character, where typing appends, but no further.
  if (files.NameCursor + 1 < kNameFieldPlaces && files.NameCursor + 1 <= files.NameLength) {
    ++files.NameCursor;
    MoveNameCursor(program);
  }
}

void DeleteCharacter(Program& program) {
  FileState& files = program.files;
  Print(program, kHideCursor);
  MoveNameCursor(program);
  Print(program, "\x1b[K");
  // The line has already been cleared, so an empty name needs nothing more.
  if (files.NameLength == 0) return;
  // Behind the last character, DEL takes that character: "ABC" with the cursor at 3 becomes "AB"
  // with the cursor at 2. With the cursor at 1 it becomes "AC".
  if (files.NameCursor == files.NameLength) --files.NameCursor;
  --files.NameLength;
  auto& field = files.FileNameField;
  std::copy(field.begin() + files.NameCursor + 1, field.begin() + kNameFieldPlaces, field.begin() + files.NameCursor);
  field[kLastPlace] = ' ';
  MoveTo(program, files.FieldRow, kFieldColumn);
  PrintBytes(program, field.data(), kNameFieldPlaces);
  MoveNameCursor(program);
}

void StoreCharacter(Program& program, char c) {
  FileState& files = program.files;
  if (files.NameCursor == kLastPlace) {
    Print(program, "\a");
    return;
  }
  files.FileNameField[files.NameCursor] = c;
  // Overwriting inside the name leaves the length alone; only a character stored at its end makes
  // it grow.
  if (files.NameCursor + 1 > files.NameLength) files.NameLength = static_cast<std::uint16_t>(files.NameCursor + 1);
  PrintByte(program, c);
  ++files.NameCursor;
  MoveNameCursor(program);
}

using EditorHandler = void (*)(Program&);

// The editing keys; the mask says whether the whole key word or only its
// character code is compared.
struct EditorKey {
  pc98::KeyWord mask;
  pc98::KeyWord word;
  EditorHandler handler;
};
// Backspace is matched by character code whatever the scan code, so its word must have a zero high
// byte. The other two need the full word.
constexpr EditorKey kEditorKeys[] = {
    {0x00FF, kBackspaceWord, Backspace},
    {0xFFFF, kCursorRightWord, CursorRight},
    {0xFFFF, kDeleteWord, DeleteCharacter},
};

}  // namespace

void MoveNameCursor(Program& program) {
  MoveTo(program, program.files.FieldRow, kFieldColumn + program.files.NameCursor);
}

void NameEditorKey(Program& program, pc98::KeyWord word) {
  if (program.files.NameEntryActive == 0) OpenField(program);
  const auto key = std::find_if(std::begin(kEditorKeys), std::end(kEditorKeys),
                                [word](const EditorKey& k) { return (word & k.mask) == k.word; });
  const auto code = static_cast<std::uint8_t>(word & 0xFF);
  if (key != std::end(kEditorKeys)) {
    // Control codes without a table entry are ignored. The code is unsigned, so the half-width
    // kana bytes above 7Fh pass the test and are stored.
    key->handler(program);
  } else if (code >= 0x20) {
    StoreCharacter(program, static_cast<char>(code));
  }
  Print(program, kShowCursor);
}

EntryEnd RunNameEntry(Program& program) {
  pc98::MachineServices& machine = program.machine;
  for (;;) {
    machine.FlushKeyboard();
    pc98::KeyWord word = machine.WaitKeyWord();
    const auto code = static_cast<std::uint8_t>(word & 0xFF);
    const std::uint8_t scan = pc98::ScanCodeOf(word);
    if (code == kReturnCode) return EntryEnd::kReturn;
    if (code == kEscapeCode) return EntryEnd::kEscape;
    // The scan code was taken before either replacement, so a mapped word is not mapped a second
    // time.
    if (scan == pc98::scan::kRight) word = kCursorRightWord;
    if (scan == pc98::scan::kLeft) word = kBackspaceWord;
    NameEditorKey(program, word);
  }
}

}  // namespace velkor::files
