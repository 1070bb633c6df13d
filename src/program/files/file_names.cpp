// The current drive and the buffers that carry its letter, drive-prefix
// parsing, the name copies into TargetFileName, the eight-digit field and
// the console helpers of the file commands.
#include <algorithm>
#include <cstdio>

#include "core/message_area.h"
#include "private/file_internal.h"

namespace velkor {

namespace {

// Keeps one drive letter in step across the buffers that carry it, and turns the text in
// FileNameField into a DOS path in TargetFileName. For a typed name, a command first calls
// ParseDrivePrefix, which may change the drive through SwitchDrive and returns where the name
// starts, then passes that position to one of the two copy functions. The copies read
// CurrentDriveLetter, so the parsing has to come first. Numbers are printed by way of the shared
// EightDigitField.
constexpr std::uint32_t kEightDigitCeiling = 99999999;
constexpr int kPlainCopyBytes = 13;
constexpr int kNameOffset = 2;  // TargetFileName: letter, ":", name

// Every place that holds a copy of the current letter, except the drive
// echo, which only the drive keys write.
void WriteLetterEverywhere(Program& program, char letter) {
  FileState& files = program.files;
  program.shell.CurrentDriveLetter = letter;
  files.LoadPattern[0] = letter;
  files.ListPattern[0] = letter;
  files.TargetFileName[0] = letter;
  files.LoadPrompt[kLoadPromptLetter] = letter;
}

char FieldByte(const Program& program, int index) {
  return index < kFileNameFieldBytes ? program.files.FileNameField[index] : ' ';
}

}  // namespace

void InitialiseDriveLetter(Program& program, char letter) {
  files::Texts();  // the Shift-JIS texts are made here, at start-up
  WriteLetterEverywhere(program, letter);
  program.files.DriveEcho[kDriveEchoLetter] = letter;
}

bool SwitchDrive(Program& program, char letter, DriveEcho echo) {
  FileState& files = program.files;
  // RootPath takes the letter before the change is tried and keeps it on failure; the next call
  // overwrites it first. The other copies are written only after the directory change has
  // succeeded, so a failed switch leaves the old drive in force.
  files.RootPath[0] = letter;
  const std::string_view root(files.RootPath.data(), files.RootPath.size());
  if (program.machine.ChangeDirectory(root).failed) return false;
  WriteLetterEverywhere(program, letter);
  if (echo == DriveEcho::kYes) files.DriveEcho[kDriveEchoLetter] = letter;
  program.machine.SetDefaultDrive(static_cast<std::uint8_t>(letter - 'A'));
  return true;
}

void MakeEightDigitField(Program& program, std::uint32_t value) {
  // Without the ceiling the loop would drop the high digits: 123456789 would come out as 23456789
  // instead of 99999999. The digits are made from the right, so 305 gives 00000305.
  value = std::min(value, kEightDigitCeiling);
  for (int i = 7; i >= 0; --i) {
    program.files.EightDigitField[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

namespace files {

void MoveTo(Program& program, int row, int column) {
  char sequence[16];
  std::snprintf(sequence, sizeof sequence, "\x1b[%02d;%02dH", row, column);
  Print(program, sequence);
}

void MoveToRowStart(Program& program, int row) {
  char sequence[16];
  std::snprintf(sequence, sizeof sequence, "\x1b[%02d;1H", row);
  Print(program, sequence);
}

void PrintByte(Program& program, char byte) { program.machine.ConsoleOut(static_cast<std::uint8_t>(byte)); }

void PrintBytes(Program& program, const char* bytes, int count) {
  for (int i = 0; i < count; ++i) PrintByte(program, bytes[i]);
}

void PrintEightDigits(Program& program, std::uint32_t value, DigitForm form) {
  MakeEightDigitField(program, value);
  const auto& digits = program.files.EightDigitField;
  // The search stops at the last digit, so zero still prints as "0" in the trimmed form.
  int first = 0;
  while (first < 7 && digits[first] == '0') ++first;
  if (form == DigitForm::kTrimmed) {
    PrintBytes(program, digits.data() + first, 8 - first);
    return;
  }
  // In the blank-led form zero becomes eight blanks, while 1234 becomes four blanks and its
  // digits. The width is eight either way, which keeps columns aligned.
  if (value == 0) first = 8;
  for (int i = 0; i < 8; ++i) PrintByte(program, i < first ? ' ' : digits[i]);
}

std::uint32_t DefaultDriveFreeBytes(Program& program) {
  const pc98::DiskSpace space = program.machine.FreeSpace(0);
  const auto cluster_bytes = static_cast<std::uint16_t>(space.sectors_per_cluster * space.bytes_per_sector);
  return static_cast<std::uint32_t>(cluster_bytes) * space.free_clusters;
}

// The drive is the last character before the first colon that is neither blank nor backslash, or
// the current letter if there is none. For " b:TEST" that is b, raised to B, and the result is 3.
// Without a colon the name starts at 0 and no switch is tried. Any other letter ends a strict
// parse with nullopt; a lenient one skips the prefix and leaves the drive alone.
std::optional<int> ParseDrivePrefix(Program& program, PrefixForm form) {
  char candidate = program.shell.CurrentDriveLetter;
  int colon = -1;
  for (int p = 0; p < kNameFieldPlaces && colon < 0; ++p) {
    const char c = program.files.FileNameField[p];
    if (c == ':') {
      colon = p;
    } else if (c != ' ' && c != '\\') {
      candidate = c;
    }
  }
  if (colon < 0) return 0;
  if (candidate >= 'a' && candidate <= 'd') candidate = static_cast<char>(candidate - 'a' + 'A');
  if (candidate >= 'A' && candidate <= 'D') {
    SwitchDrive(program, candidate, DriveEcho::kNo);
  } else if (form == PrefixForm::kStrict) {
    return std::nullopt;
  }
  return colon + 1;
}

// Positions beyond the field count as blanks, so a name that starts late in
// the field ends at the field's end.
void CopyNamePlain(Program& program, int start) {
  auto& target = program.files.TargetFileName;
  target[0] = program.shell.CurrentDriveLetter;
  for (int i = 0; i < kPlainCopyBytes; ++i) target[kNameOffset + i] = FieldByte(program, start + i);
}

// Copies up to the first blank or NUL and leaves out backslashes and colons, so "\TEST 1" becomes
// "TEST". After 13 stored bytes the closing NUL lands at index 15, so TargetFileName needs at
// least 16 bytes.
void CopyNameFiltered(Program& program, int start) {
  auto& target = program.files.TargetFileName;
  target[0] = program.shell.CurrentDriveLetter;
  int stored = 0;
  for (int i = 0; i < kPlainCopyBytes; ++i) {
    const char c = FieldByte(program, start + i);
    if (c == ' ' || c == '\0') break;
    if (c == '\\' || c == ':') continue;
    target[kNameOffset + stored++] = c;
  }
  target[kNameOffset + stored] = '\0';
}

bool FieldHasWildcard(const Program& program) {
  const auto& field = program.files.FileNameField;
  return std::any_of(field.begin(), field.begin() + kNameFieldPlaces, [](char c) { return c == '*' || c == '?'; });
}

std::string_view TargetName(const Program& program) {
  return pc98::DosNameText(std::string_view(program.files.TargetFileName.data(), program.files.TargetFileName.size()));
}

}  // namespace files

}  // namespace velkor
