// The socket of the X connection behind an SDL window, so that a sleep can
// wait on it directly: one system call instead of SDL's event pumping, with
// microsecond timeouts.
#pragma once

#include <SDL_video.h>

namespace host {

// The file descriptor, or -1 when the window is not on X11.
int X11Socket(SDL_Window* window);

}  // namespace host
