/*
 * Refuses to open a window: prints an error pointing to --script and returns 1.
 */
#include "host/sdl/window.h"

#include <cstdio>

namespace host {

int RunWindow(const WindowOptions& /*options*/) {
  std::fprintf(stderr, "velkor: the window is not available in this build; use --script FILE\n");
  return 1;
}

std::string KeyTableText() { return {}; }

}  // namespace host
