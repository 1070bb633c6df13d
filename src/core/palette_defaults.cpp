// The palette defaults (identity mapping of the digital palette, also the
// editor's RETURN key) and the blanking that make data shows while it works.
#include <array>
#include <cstdint>

#include "core/frame_tick.h"
#include "core/palette.h"

namespace velkor {
namespace {

// The digital palette ports in the order of PaletteShadow.
constexpr std::array<std::uint8_t, 4> kPalettePorts{0xA8, 0xAA, 0xAC, 0xAE};
// Each colour number shown as itself.
constexpr std::array<std::uint8_t, 4> kDefaultPalette{0x37, 0x15, 0x26, 0x04};
// Colour 0 black, colours 1-7 yellow (code 6).
constexpr std::array<std::uint8_t, 4> kBlankPalette{0x66, 0x66, 0x66, 0x06};

}  // namespace

void SetDefaultPalette(Program& program) {
  for (std::size_t i = 0; i < kPalettePorts.size(); ++i) {
    program.machine.Out(kPalettePorts[i], kDefaultPalette[i]);
    program.tools.PaletteShadow[i] = kDefaultPalette[i];
  }
}

// The shadow keeps the user's values: blanking is undone by the defaults.
void BlankPalette(Program& program) {
  for (std::size_t i = 0; i < kPalettePorts.size(); ++i) program.machine.Out(kPalettePorts[i], kBlankPalette[i]);
  BlinkStop(program);
}

}  // namespace velkor
