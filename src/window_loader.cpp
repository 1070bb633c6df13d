// The executable's side: finds velkor-window.so next to the executable and
// calls into it.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "window/window_plugin.h"

namespace window_plugin {
namespace {

constexpr const char* kPluginName = "velkor-window.so";

// The plugin's handle, or null after one line on stderr. It stays loaded
// for the rest of the process.
void* Load() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path plugin = (ec ? std::filesystem::path(".") : self.parent_path()) / kPluginName;
  // Lazy binding, as at a program's own start: SDL2 and the libraries under
  // it have thousands of functions the window never calls.
  void* handle = dlopen(plugin.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) std::fprintf(stderr, "velkor: %s: cannot load the window (%s)\n", plugin.c_str(), dlerror());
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

int RunWindow(const host::WindowOptions& options) {
  auto* run = Find<VelkorRunWindowFunction>(kVelkorRunWindowSymbol);
  return run != nullptr ? run(&options) : 1;
}

std::optional<std::string> KeyTableText() {
  auto* table = Find<VelkorKeyTableFunction>(kVelkorKeyTableSymbol);
  if (table == nullptr) return std::nullopt;
  return std::string(table());
}

}  // namespace window_plugin
