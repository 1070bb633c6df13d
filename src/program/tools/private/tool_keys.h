// Key reading shared by the editor tools: every key read hides the text
// cursor again, and held keys are tested in the keyboard's key-group state.
#pragma once

#include <cstdint>

#include "core/console_codes.h"
#include "core/held_keys.h"
#include "core/program.h"

namespace velkor::tools {

inline constexpr std::uint8_t kKeyBackspace = pc98::key_code::kBackspace;
inline constexpr std::uint8_t kKeyReturn = pc98::key_code::kReturn;
inline constexpr std::uint8_t kKeyEsc = pc98::key_code::kEsc;

// A key through DOS function 07h: no echo, type-ahead kept.
inline std::uint8_t ReadKeyHidingCursor(Program& program) {
  const std::uint8_t key = program.machine.ReadKeyNoEcho();
  program.machine.ConsoleOut(kHideCursor);
  return key;
}

// A key through DOS function 0Ch with 07h: type-ahead discarded first.
inline std::uint8_t FlushReadKeyHidingCursor(Program& program) {
  const std::uint8_t key = program.machine.FlushAndReadKey();
  program.machine.ConsoleOut(kHideCursor);
  return key;
}

// Held keys are tested as in the editor.
using velkor::IsHeld;
using velkor::kHeldEsc;
using velkor::kHeldReturn;
using velkor::kHeldSpace;

}  // namespace velkor::tools
