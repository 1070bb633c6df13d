// Key reading shared by the editor tools: every key read hides the text
// cursor again, and held keys are tested in the keyboard's key-group state.
#pragma once

#include <cstdint>

#include "shell/program.h"

namespace velkor::tools {

inline constexpr std::uint8_t kKeyBackspace = 0x08;
inline constexpr std::uint8_t kKeyReturn = 0x0D;
inline constexpr std::uint8_t kKeyEsc = 0x1B;
inline constexpr char kHideCursor[] = "\x1b[>5h";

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

// A key held at this moment, by its group and bit in the key-group state.
struct HeldKey {
  std::uint8_t group;
  std::uint8_t bit;
};
inline constexpr HeldKey kHeldReturn{0x03, 0x10};
inline constexpr HeldKey kHeldEsc{0x00, 0x01};
inline constexpr HeldKey kHeldSpace{0x06, 0x10};

inline bool IsHeld(Program& program, HeldKey key) { return (program.machine.KeyGroupState(key.group) & key.bit) != 0; }

}  // namespace velkor::tools
