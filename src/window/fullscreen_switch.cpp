/*
 * Moves the window between its place on the desktop and the whole display; the saved windowed
 * rectangle doubles as the record of which state it is in.
 */
#include "window/fullscreen_switch.h"

#include "window/window_manager.h"

namespace host {

void FullscreenSwitch::Toggle() {
  const bool fullscreen = windowed_.has_value();
  if (!fullscreen) {
    SDL_Rect place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.w, &place.h);
    windowed_ = place;
    SDL_Rect display;
    if (!HasWindowManager(window_) && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) == 0) {
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
    } else {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  } else {
    // A window laid over the display by hand never got this flag and only needs its old rectangle
    // back.
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowed_->w, windowed_->h);
    SDL_SetWindowPosition(window_, windowed_->x, windowed_->y);
    windowed_.reset();
  }
  presenter_.Invalidate();
  presenter_.Repaint();
}

}  // namespace host
