// The plugin's side: the window host behind plain C entry points.
#include "window/window_plugin.h"

#include <cstdio>
#include <exception>
#include <string>

#include "run/run_settings.h"
#include "window/window.h"

#define VELKOR_EXPORT __attribute__((visibility("default")))

namespace {

// The window's options, with drives and colours made on this side.
int RunWithSettings(const VelkorWindowSettings& settings) {
  host::RunSettingsValues values;
  values.drive_values.assign(settings.drive_values, settings.drive_values + settings.drive_count);
  values.colours = settings.colours;
  values.palette_path = settings.palette_path;
  host::WindowOptions options;
  if (const auto code = host::MakeRunSettings(values, options.drives, options.colours)) return *code;
  options.scale = settings.scale;
  options.fullscreen = settings.fullscreen != 0;
  options.mute = settings.mute != 0;
  options.aspect = settings.monitor_aspect != 0 ? host::Aspect::kMonitor : host::Aspect::kSquareDots;
  options.smooth = settings.smooth != 0;
  options.keypad_digits = settings.keypad_digits != 0;
  return host::RunWindow(options);
}

}  // namespace

extern "C" {

// The plugin has a C++ runtime of its own: no exception crosses into velkor.
VELKOR_EXPORT int VelkorRunWindow(const VelkorWindowSettings* settings) {
  try {
    return RunWithSettings(*settings);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velkor: %s\n", error.what());
  } catch (...) {
    std::fputs("velkor: unexpected failure\n", stderr);
  }
  return 1;
}

VELKOR_EXPORT const char* VelkorKeyTable() {
  static const std::string text = host::KeyTableText();
  return text.c_str();
}

VELKOR_EXPORT const char* VelkorWindowBuild() { return kVelkorWindowBuild; }
}
