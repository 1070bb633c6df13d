// State of the file commands: the file-name buffers that carry the drive
// letter, the name-entry line, the eight-digit field, the transfer area and
// the picker's name list. Every buffer has a fixed size; names handed to
// DOS stand in them with trailing blanks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/console_codes.h"
#include "core/slot_layout.h"
#include "dos/dos_files.h"

namespace velkor {

inline constexpr int kFileNameFieldBytes = 17;
inline constexpr int kNameFieldPlaces = 16;
inline constexpr int kFileNameListEntries = 2000;
inline constexpr int kFileNameEntryBytes = 16;
inline constexpr int kLoadReadLimit = kPatternStoreBytes;

// A buffer of N bytes: the text, blanks after it, and a NUL as the last byte
// when the buffer is terminated.
template <std::size_t N>
constexpr std::array<char, N> TextBuffer(std::string_view text, bool terminated) {
  std::array<char, N> buffer{};
  buffer.fill(' ');
  for (std::size_t i = 0; i < text.size() && i < N; ++i) buffer[i] = text[i];
  if (terminated) buffer[N - 1] = '\0';
  return buffer;
}

inline constexpr std::string_view kLoadPromptText =
    "\x1b[3;1H\x1b[21;33m[A]\x1b[22;36m LOAD FILE NAME = \x1b[K\x1b[23;37m\a";
inline constexpr std::size_t kLoadPromptLetter = kLoadPromptText.find('[', 8) + 1;
inline constexpr auto kDriveEchoBytes = Join(kHideCursor, "A:");
inline constexpr std::string_view kDriveEchoText = kDriveEchoBytes;
inline constexpr std::size_t kDriveEchoLetter = sizeof kHideCursor - 1;
static_assert(kLoadPromptText[kLoadPromptLetter] == 'A' && kDriveEchoText[kDriveEchoLetter] == 'A');

// The picker's selection: entry s, its column c (s mod 4) and screen row r.
struct PickerSelection {
  std::uint16_t s = 0;
  std::uint8_t c = 0;
  std::uint8_t r = 0;
};

struct FileState {
  std::array<char, 4> RootPath = {'A', ':', '\\', '\0'};
  std::array<char, 19> TargetFileName = TextBuffer<19>("A:", true);
  std::array<char, 20> LoadPattern = TextBuffer<20>("A:*.DAT", true);
  std::array<char, 18> ListPattern = TextBuffer<18>("A:*.*", true);
  std::array<char, kFileNameFieldBytes> FileNameField = TextBuffer<kFileNameFieldBytes>("", false);
  std::array<char, kFileNameFieldBytes> SavedFileName = TextBuffer<kFileNameFieldBytes>("", false);
  std::array<char, kLoadPromptText.size()> LoadPrompt = TextBuffer<kLoadPromptText.size()>(kLoadPromptText, false);
  std::array<char, kDriveEchoText.size()> DriveEcho = TextBuffer<kDriveEchoText.size()>(kDriveEchoText, false);
  std::array<char, 8> EightDigitField = TextBuffer<8>("00000000", false);

  std::uint8_t NameEntryActive = 0;
  std::uint16_t NameCursor = 0;
  std::uint16_t NameLength = 0;
  std::uint8_t FieldRow = 3;

  std::array<std::uint8_t, pc98::kDtaBytes> Dta{};
  std::array<std::uint8_t, kFileNameListEntries * kFileNameEntryBytes> FileNameList{};
  std::uint16_t FileNameCount = 0;
  PickerSelection Selection;
  std::uint8_t LoadSucceeded = 0;
  // Saves and loads that succeeded, counted for the host (the window asks
  // before it throws away work changed since); the program never reads it.
  std::uint32_t WorkKeptCount = 0;
};

}  // namespace velkor
