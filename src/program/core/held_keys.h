// Keys the editor and its tools test as held, by their group and bit in the
// keyboard's key-group state (BIOS INT 18h function 04h).
#pragma once

#include <cstdint>

#include "core/program.h"
#include "machine/scan_codes.h"

namespace velkor {

using HeldKey = pc98::KeyGroupBits;

inline constexpr HeldKey kHeldEsc = pc98::GroupBitsOf(pc98::scan::kEsc);
inline constexpr HeldKey kHeldReturn = pc98::GroupBitsOf(pc98::scan::kReturn);
inline constexpr HeldKey kHeldSpace = pc98::GroupBitsOf(pc98::scan::kSpace);
inline constexpr HeldKey kHeldHomeClr = pc98::GroupBitsOf(pc98::scan::kHomeClr);
inline constexpr HeldKey kHeldKeypadPeriod = pc98::GroupBitsOf(pc98::scan::kKeypadPeriod);

inline bool IsHeld(Program& program, HeldKey key) { return (program.machine.KeyGroupState(key.group) & key.bits) != 0; }

}  // namespace velkor
