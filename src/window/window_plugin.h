// The window as a plugin of its own (velkor-window.so, next to the
// executable): SDL2 and the libraries under it are loaded only when a window
// opens, so headless runs and the batch subcommands start without them.
// Both sides are built together from this header.
#pragma once

#include <optional>
#include <string>

#include "window/window.h"

// What the plugin exports.
extern "C" {
using VelkorRunWindowFunction = int(const host::WindowOptions* options);
using VelkorKeyTableFunction = const char*();
}
inline constexpr const char* kVelkorRunWindowSymbol = "VelkorRunWindow";
inline constexpr const char* kVelkorKeyTableSymbol = "VelkorKeyTable";

namespace window_plugin {

// Runs the window from the plugin; the exit code. A plugin that cannot be
// loaded is one line on stderr and exit code 1.
int RunWindow(const host::WindowOptions& options);

// The key table for --keys, or nothing (with one line on stderr).
std::optional<std::string> KeyTableText();

}  // namespace window_plugin
