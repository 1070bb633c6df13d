// Whether a window manager runs on the window's X display. Fullscreen is a
// request to the manager; without one the window is instead moved and
// sized over the whole display by hand.
#pragma once

#include <SDL_video.h>

namespace host {

// True on displays other than X11 (their compositor does fullscreen) and
// on X11 when a manager names itself on the root window.
bool HasWindowManager(SDL_Window* window);

}  // namespace host
