// The drives and colours a run starts with, made from the command line's
// plain values (--drive, --colours, --palette) by whichever side runs the
// program: the executable for a key script, the window plugin for a window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/colour_settings.h"
#include "dos/drives.h"

namespace host {

struct RunSettingsValues {
  std::vector<std::string> drive_values;  // each --drive value, in order
  int colours = 8;
  std::string palette_path;  // empty: none
};

// Maps the drives (A: the current folder unless mapped) and chooses the
// colours. On a bad value prints its one line on stderr and returns the
// exit code.
std::optional<int> MakeRunSettings(const RunSettingsValues& values, pc98::Drives& drives, ColourSettings& colours);

}  // namespace host
