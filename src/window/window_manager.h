// What the window asks of its X display beyond SDL: whether a window
// manager runs there (fullscreen is a request to the manager; without one
// the window is instead moved and sized over the whole display by hand),
// and a black background.
#pragma once

#include <SDL_video.h>

namespace host {

// True on displays other than X11 (their compositor does fullscreen) and
// on X11 when a manager names itself on the root window.
bool HasWindowManager(SDL_Window* window);

// Gives the window a black background and clears it to black, so that the
// display server paints black wherever the window is shown or grows and
// the first picture needs to send only what is not black. False, and
// nothing done, on displays other than X11.
bool ClearToBlack(SDL_Window* window);

}  // namespace host
