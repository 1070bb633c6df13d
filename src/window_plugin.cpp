// The plugin's side: the window host behind two plain C entry points.
#include "window_plugin.h"

#include <string>

#define VELKOR_EXPORT __attribute__((visibility("default")))

extern "C" {

VELKOR_EXPORT int VelkorRunWindow(const host::WindowOptions* options) { return host::RunWindow(*options); }

VELKOR_EXPORT const char* VelkorKeyTable() {
  static const std::string text = host::KeyTableText();
  return text.c_str();
}
}
