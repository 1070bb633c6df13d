// Keys the editor and its tools test as held, by their group and bit in the
// keyboard's key-group state (BIOS INT 18h function 04h).
#pragma once

#include <cstdint>

#include "core/program.h"

namespace velkor {

struct HeldKey {
  std::uint8_t group;
  std::uint8_t bit;
};

// Group 0Eh: SHIFT, CAPS, KANA, GRPH and CTRL (the pc98::k...Bit masks).
inline constexpr std::uint8_t kShiftStateGroup = 0x0E;
inline constexpr HeldKey kHeldEsc{0x00, 0x01};
inline constexpr HeldKey kHeldReturn{0x03, 0x10};
inline constexpr HeldKey kHeldSpace{0x06, 0x10};
inline constexpr HeldKey kHeldHomeClr{0x07, 0x40};
inline constexpr HeldKey kHeldKeypadPeriod{0x0A, 0x01};

inline bool IsHeld(Program& program, HeldKey key) { return (program.machine.KeyGroupState(key.group) & key.bit) != 0; }

}  // namespace velkor
