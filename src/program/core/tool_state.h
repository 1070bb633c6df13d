// State of the editor tools: the palette shadow, the colour of transparent
// dots, the test animation's sequence and speed, the dialogs' saved values.
#pragma once

#include <array>
#include <cstdint>

#include "core/slot_layout.h"

namespace velkor {

// The test animation keeps at most this many slot characters.
inline constexpr int kTestSequenceLength = 14;

// The current slot's preview is saved here while the animation runs: from
// this byte of the BlockBuffer, every plane of the pattern rectangle, plane
// after plane, rows of SlotWidthBytes bytes.
inline constexpr int kPreviewSaveAreaOffset = 1440;
inline constexpr int kPreviewSaveAreaBytes = kMaxSlotHeight * kMaxSlotWidthBytes * 4;

// The digital palette with each colour number shown as itself, in the order
// of pc98::port::kPalettePorts (colours 3/7, 1/5, 2/6, 0/4).
inline constexpr std::array<std::uint8_t, 4> kDefaultPaletteShadow{0x37, 0x15, 0x26, 0x04};

// The analog palette of 16-colour mode: 16 entries of three levels 0-15.
inline constexpr int kAnalogEntryCount = 16;
inline constexpr int kAnalogLevelMax = 15;
// The components of an entry, in this order.
enum AnalogComponent : int { kAnalogBlue = 0, kAnalogRed = 1, kAnalogGreen = 2 };
using AnalogEntry = std::array<std::uint8_t, 3>;
using AnalogTable = std::array<AnalogEntry, kAnalogEntryCount>;

// Entries 0-7 at full level, 8 a grey, 9-15 the same hues at level 10.
// clang-format off
inline constexpr AnalogTable AnalogPaletteDefaults{{
    {0, 0, 0},   {15, 0, 0},  {0, 15, 0},  {15, 15, 0},  {0, 0, 15},  {15, 0, 15},  {0, 15, 15},  {15, 15, 15},
    {7, 7, 7},   {10, 0, 0},  {0, 10, 0},  {10, 10, 0},  {0, 0, 10},  {10, 0, 10},  {0, 10, 10},  {10, 10, 10},
}};
// clang-format on

// Pattern size and data format, in this order.
struct SizeFormat {
  std::uint8_t SlotHeight = 0;
  std::uint8_t SlotWidthBytes = 0;
  std::uint8_t DataPlaneCount = 0;
  std::uint8_t TPlanePolarity = 0;
};

struct ToolState {
  // Colour (0-7) in which transparent dots are shown.
  std::uint8_t TransparentDisplayColour = 4;
  // The values last written to the digital palette ports A8h, AAh, ACh, AEh.
  std::array<std::uint8_t, 4> PaletteShadow = kDefaultPaletteShadow;
  // 16-colour mode: the levels shown for each colour number, and the
  // component the level editor of the P command works on (kept between runs).
  AnalogTable AnalogPalette = AnalogPaletteDefaults;
  std::uint8_t LevelComponent = kAnalogBlue;

  // The slot characters of the last test animation ("1"-"9", "A"-"C"),
  // followed by the blank that ends them.
  std::array<char, kTestSequenceLength + 1> TestSequence{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                                         ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  // Animation speed 1-9: each frame is shown for 2 x TestWait frame ticks.
  std::uint8_t TestWait = 4;

  // Size and format as the D or S dialog found them: restored on ESC,
  // compared on RETURN.
  SizeFormat SavedSizeFormat;
};

}  // namespace velkor
