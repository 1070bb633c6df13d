// The plugin's side: the window host behind two plain C entry points.
#include "window/window_plugin.h"

#include <cstdio>
#include <exception>
#include <string>

#define VELKOR_EXPORT __attribute__((visibility("default")))

extern "C" {

// The plugin has a C++ runtime of its own: no exception crosses into velkor.
VELKOR_EXPORT int VelkorRunWindow(const host::WindowOptions* options) {
  try {
    return host::RunWindow(*options);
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
}
