/*
 * Starts the run in 16-colour mode when asked to; with another count the program stays untouched,
 * palette included.
 */
#include "host/colour_settings.h"

namespace host {

void ApplyColourSettings(const ColourSettings& settings, velkor::Program& program) {
  if (settings.colours != 16) return;
  program.shell.StartColourMode = velkor::kColourMode16;
  if (settings.palette) program.tools.AnalogPalette = *settings.palette;
}

}  // namespace host
