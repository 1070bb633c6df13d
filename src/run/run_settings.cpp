/*
 * Applies the drive values in order, then the colours, and stops at the first error.
 */
#include "run/run_settings.h"

#include <cstdio>

#include "run/drive_options.h"

namespace host {

std::optional<int> MakeRunSettings(const RunSettingsValues& values, pc98::Drives& drives, ColourSettings& colours) {
  for (const auto& value : values.drive_values) {
    if (const auto error = ApplyDriveOption(value, drives)) {
      std::fprintf(stderr, "velkor: %s\n", error->c_str());
      return kExitBadInput;
    }
  }
  // Comes after the options, since only then is it settled whether A: still needs its default.
  MapDefaultDrive(drives);
  if (const auto error = ChooseColours(values.colours, values.palette_path, colours)) {
    std::fprintf(stderr, "%s\n", error->Line().c_str());
    return error->exit_code;
  }
  return std::nullopt;
}

}  // namespace host
