// The executable's side: finds velkor-window.so from the executable's own
// place (never from the current folder), checks that it comes from the same
// build and calls into it.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "window/window_plugin.h"

namespace window_plugin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPluginName = "velkor-window.so";

// Beside the executable in a build tree; in PREFIX/lib/velkor/ when velkor
// is PREFIX/bin/velkor. Nothing when the executable's place is unknown.
std::optional<fs::path> PluginPath() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !self.is_absolute()) return std::nullopt;
  const fs::path beside = self.parent_path() / kPluginName;
  if (fs::exists(beside, ec)) return beside;
  return (self.parent_path().parent_path() / VELKOR_PLUGIN_FOLDER / kPluginName).lexically_normal();
}

// The plugin's handle, or null after one line on stderr. It stays loaded
// for the rest of the process.
void* Load() {
  const auto plugin = PluginPath();
  if (!plugin) {
    std::fprintf(stderr, "velkor: %s: cannot load the window (the executable's own folder is unknown)\n", kPluginName);
    return nullptr;
  }
  // Lazy binding, as at a program's own start: SDL2 and the libraries under
  // it have thousands of functions the window never calls.
  void* handle = dlopen(plugin->c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "velkor: %s: cannot load the window (%s)\n", plugin->c_str(), dlerror());
    return nullptr;
  }
  auto* build = reinterpret_cast<VelkorWindowBuildFunction*>(dlsym(handle, kVelkorWindowBuildSymbol));
  const char* its_build = build != nullptr ? build() : "none";
  if (std::strcmp(its_build, kVelkorWindowBuild) != 0) {
    std::fprintf(stderr, "velkor: %s: a window plugin of another build (%s; this velkor is %s)\n", plugin->c_str(),
                 its_build, kVelkorWindowBuild);
    dlclose(handle);
    return nullptr;
  }
  return handle;
}

template <typename Function>
Function* Find(const char* symbol) {
  void* handle = Load();
  if (handle == nullptr) return nullptr;
  auto* function = reinterpret_cast<Function*>(dlsym(handle, symbol));
  if (function == nullptr) std::fprintf(stderr, "velkor: %s: not in the window plugin\n", symbol);
  return function;
}

}  // namespace

int RunWindow(const WindowValues& values) {
  auto* run = Find<VelkorRunWindowFunction>(kVelkorRunWindowSymbol);
  if (run == nullptr) return 1;
  std::vector<const char*> drives;
  for (const auto& value : values.drive_values) drives.push_back(value.c_str());
  const VelkorWindowSettings settings{
      values.scale,          values.fullscreen ? 1 : 0,       values.mute ? 1 : 0, values.monitor_aspect ? 1 : 0,
      values.smooth ? 1 : 0, values.keypad_digits ? 1 : 0,    values.colours,      values.palette_path.c_str(),
      drives.data(),         static_cast<int>(drives.size()),
  };
  return run(&settings);
}

std::optional<std::string> KeyTableText() {
  auto* table = Find<VelkorKeyTableFunction>(kVelkorKeyTableSymbol);
  if (table == nullptr) return std::nullopt;
  return std::string(table());
}

}  // namespace window_plugin
