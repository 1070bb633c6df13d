// The colour mode a run starts in and its first analog palette: chosen on
// the command line (--colours, --palette), applied to the program before
// start-up by the window and the script runner alike.
#pragma once

#include <optional>

#include "shell/program.h"

namespace host {

struct ColourSettings {
  int colours = 8;                             // 8 or 16
  std::optional<velkor::AnalogTable> palette;  // the initial AnalogPalette, 16 colours only
};

void ApplyColourSettings(const ColourSettings& settings, velkor::Program& program);

}  // namespace host
