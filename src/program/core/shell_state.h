// State of the program shell: the saved STOP vector, the message area's line
// count and the current drive letter.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/machine_services.h"

namespace velkor {

struct ShellState {
  pc98::InterruptHandler SavedStopVector;
  std::uint8_t MessageLineCount = 0;
  char CurrentDriveLetter = 'A';
  // The colour mode start-up selects (kColourMode8 unless the host chose
  // 16 colours before the run).
  std::uint8_t StartColourMode = 0;
  // The 48 key codes of the menu, made once at start-up from the readable
  // table in menu.cpp.
  std::array<std::uint8_t, 48> MenuKeyTable{};
  // The help list's twelve lines in Shift-JIS, made at start-up.
  std::array<std::string, 12> HelpLines;
};

}  // namespace velkor
