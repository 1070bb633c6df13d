// State of the editor tools: the palette shadow, the colour of transparent
// dots, the test animation's sequence and speed, the dialogs' saved values.
#pragma once

#include <array>
#include <cstdint>

namespace velkor {

struct ToolState {
  // Colour (0-7) in which transparent dots are shown.
  std::uint8_t TransparentDisplayColour = 4;
  // The values last written to the digital palette ports A8h, AAh, ACh, AEh.
  std::array<std::uint8_t, 4> PaletteShadow{0x37, 0x15, 0x26, 0x04};
};

}  // namespace velkor
