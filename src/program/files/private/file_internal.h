// What the file commands share among themselves: their texts, the name
// entry line, drive-prefix parsing, the name copies and console helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/files.h"
#include "machine/keyboard.h"

namespace velkor::files {

// The program's texts in Shift-JIS, made once from their readable form.
struct FileTexts {
  std::string size_before;  // save: the byte-count line
  std::string size_after;
  std::string save_prompt;  // after "\e[RR;1H"
  std::string kill_prompt;
  std::string file_exists;  // save's overwrite question
  std::string disk_full;
  std::string save_error;
  std::string done;
  std::string no_file_notice;  // picker
  std::string kill_not_found;
  std::string kill_confirm;
  std::string kill_error;
  std::string kill_cancelled;
  std::string not_ready;      // DiskPresenceCheck
  std::string entry_tail;     // listing: after each entry's size
  std::string free_tail;      // listing: after the free bytes
  std::uint8_t kana_yes = 0;  // the Y key in kana mode
};
const FileTexts& Texts();

// "Y", "y" or the kana Y.
bool IsYes(std::uint8_t c);

// "\e[RR;CCH" with two-digit fields (rows and columns 1-based).
void MoveTo(Program& program, int row, int column);
// "\e[RR;1H", the two-digit row form the prompts use.
void MoveToRowStart(Program& program, int row);
void PrintByte(Program& program, char byte);
void PrintBytes(Program& program, const char* bytes, int count);

// EightDigitField in its two display forms.
enum class DigitForm : std::uint8_t { kBlankLed, kTrimmed };
void PrintEightDigits(Program& program, std::uint32_t value, DigitForm form);

// Free bytes of the DOS default drive, as the file commands compute them:
// (sectors per cluster x bytes per sector, kept to 16 bits) x free clusters.
std::uint32_t DefaultDriveFreeBytes(Program& program);

// The name editor: one key word per call (the caller runs the key loop).
void NameEditorKey(Program& program, pc98::KeyWord word);
// Moves the console cursor to (FieldRow, 22 + NameCursor).
void MoveNameCursor(Program& program);

// The key loop of save and kill around the name editor.
enum class EntryEnd : std::uint8_t { kReturn, kEscape };
EntryEnd RunNameEntry(Program& program);

// Drive-prefix parsing of FileNameField: the index where the name starts,
// or nothing when the strict form ends the command.
enum class PrefixForm : std::uint8_t { kStrict, kLenient };
std::optional<int> ParseDrivePrefix(Program& program, PrefixForm form);

// Name copies from FileNameField[start] into TargetFileName (letter first).
void CopyNamePlain(Program& program, int start);
void CopyNameFiltered(Program& program, int start);

// True when FileNameField positions 0..15 hold "*" or "?".
bool FieldHasWildcard(const Program& program);

// TargetFileName as the name handed to DOS (up to its first NUL or blank).
std::string_view TargetName(const Program& program);

}  // namespace velkor::files
