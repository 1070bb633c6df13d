// The palette defaults (identity mapping of the digital palette, also the
// editor's RETURN key) and the blanking that make data shows while it works.
// In 16-colour mode both go to the analog palette: the defaults send the
// current AnalogPalette, the blanking shows every colour but 0 as yellow.
#include <array>
#include <cstdint>

#include "core/frame_tick.h"
#include "core/palette.h"
#include "machine/ports.h"

namespace velkor {
namespace {

// PaletteShadow and these tables are in the order of pc98::port::kPalettePorts.
// Colour 0 black, colours 1-7 yellow (code 6).
constexpr std::array<std::uint8_t, 4> kBlankPalette{0x66, 0x66, 0x66, 0x06};

void SendAnalogEntry(pc98::MachineServices& machine, int entry, const AnalogEntry& levels) {
  machine.Out(pc98::port::kAnalogEntry, static_cast<std::uint8_t>(entry));
  machine.Out(pc98::port::kAnalogBlue, levels[kAnalogBlue]);
  machine.Out(pc98::port::kAnalogRed, levels[kAnalogRed]);
  machine.Out(pc98::port::kAnalogGreen, levels[kAnalogGreen]);
}

bool SixteenColours(const Program& program) { return program.editor.ColourMode == kColourMode16; }

// Yellow: green and red at full level, no blue.
constexpr AnalogEntry kAnalogBlankEntry{0x00, 0x0F, 0x0F};

}  // namespace

void SendAnalogPalette(Program& program) {
  for (int n = 0; n < kAnalogEntryCount; ++n) {
    SendAnalogEntry(program.machine, n, program.tools.AnalogPalette[static_cast<std::size_t>(n)]);
  }
}

void ResetAnalogPalette(Program& program) {
  for (int n = 0; n < kAnalogEntryCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    program.tools.AnalogPalette[i] = AnalogPaletteDefaults[i];
    SendAnalogEntry(program.machine, n, program.tools.AnalogPalette[i]);
  }
}

void SetDefaultPalette(Program& program) {
  if (SixteenColours(program)) {
    SendAnalogPalette(program);
    return;
  }
  for (std::size_t i = 0; i < pc98::port::kPalettePorts.size(); ++i) {
    program.machine.Out(pc98::port::kPalettePorts[i], kDefaultPaletteShadow[i]);
    program.tools.PaletteShadow[i] = kDefaultPaletteShadow[i];
  }
}

// The shadow keeps the user's values: blanking is undone by the defaults.
void BlankPalette(Program& program) {
  if (SixteenColours(program)) {
    pc98::MachineServices& machine = program.machine;
    for (int n = 1; n < kAnalogEntryCount; ++n) {
      machine.Out(pc98::port::kAnalogEntry, static_cast<std::uint8_t>(n));
      machine.Out(pc98::port::kAnalogGreen, kAnalogBlankEntry[kAnalogGreen]);
      machine.Out(pc98::port::kAnalogRed, kAnalogBlankEntry[kAnalogRed]);
      machine.Out(pc98::port::kAnalogBlue, kAnalogBlankEntry[kAnalogBlue]);
    }
  } else {
    for (std::size_t i = 0; i < pc98::port::kPalettePorts.size(); ++i)
      program.machine.Out(pc98::port::kPalettePorts[i], kBlankPalette[i]);
  }
  BlinkStop(program);
}

}  // namespace velkor
