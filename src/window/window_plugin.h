// The window as a plugin of its own (velkor-window.so, beside the executable
// in a build, in lib/velkor/ of an installed prefix): SDL2 and the libraries
// under it are loaded only when a window opens, so headless runs and the
// batch subcommands start without them. Both sides are built together from
// this header.
//
// Only plain data crosses: each side has a C++ runtime of its own, so the
// executable hands over the command line's values and the plugin makes its
// drives and colours itself. The plugin names the build it comes from, and
// the executable refuses a plugin of another build.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velkor_version.h"

// What the plugin exports.
extern "C" {
struct VelkorWindowSettings {
  int scale;
  int fullscreen;
  int mute;
  int monitor_aspect;  // 4:3, tall dots; else square dots
  int smooth;
  int keypad_digits;
  int colours;                      // 8 or 16
  const char* palette_path;         // "" for none
  const char* const* drive_values;  // each --drive value, in order
  int drive_count;
};
using VelkorRunWindowFunction = int(const VelkorWindowSettings* settings);
using VelkorKeyTableFunction = const char*();
using VelkorWindowBuildFunction = const char*();
}
inline constexpr const char* kVelkorRunWindowSymbol = "VelkorRunWindow";
inline constexpr const char* kVelkorKeyTableSymbol = "VelkorKeyTable";
inline constexpr const char* kVelkorWindowBuildSymbol = "VelkorWindowBuild";
// The build both sides come from; the number after "interface" counts the
// changes of the settings above.
inline constexpr const char* kVelkorWindowBuild = VELKOR_VERSION " " VELKOR_REVISION " interface 1";

namespace window_plugin {

// The window's settings as the command line gave them.
struct WindowValues {
  int scale = 0;  // 0: not given
  bool fullscreen = false;
  bool mute = false;
  bool monitor_aspect = false;
  bool smooth = false;
  bool keypad_digits = false;
  int colours = 8;
  std::string palette_path;
  std::vector<std::string> drive_values;
};

// Runs the window from the plugin; the exit code. A plugin that cannot be
// loaded, or that comes from another build, is one line on stderr and exit
// code 1.
int RunWindow(const WindowValues& values);

// The key table for --keys, or nothing (with one line on stderr).
std::optional<std::string> KeyTableText();

}  // namespace window_plugin
