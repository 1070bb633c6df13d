// The fixed buffers of the pattern subsystem: the store of made data, the
// twelve transparency masks, the push buffer and the block scratch area.
#pragma once

#include <array>
#include <cstdint>

#include "core/slot_layout.h"

namespace velkor {

inline constexpr int kPushBufferBytes = 1440;
inline constexpr int kBlockBufferBytes = 2880;

struct PatternState {
  std::array<std::uint8_t, kPatternStoreBytes> PatternStore{};
  std::array<std::uint8_t, kSlotMaskBytes * kSlotCount> SlotMask{};
  std::array<std::uint8_t, kPushBufferBytes> PushBuffer{};
  std::array<std::uint8_t, kBlockBufferBytes> BlockBuffer{};
  // The mask RedrawEditGrid reads transparency from: the current slot's
  // SlotMask unless the test animation points it at its own.
  const std::uint8_t* GridMaskSource = nullptr;
  // How a buffered block is aligned to its destination: shifted right by
  // BlockShift bits (0-7), and read from its second byte when BlockSkipByte.
  std::uint8_t BlockShift = 0;
  bool BlockSkipByte = false;
};

}  // namespace velkor
