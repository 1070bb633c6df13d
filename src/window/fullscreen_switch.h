// Fullscreen on and off (F11, --fullscreen): leaving it puts the window back
// where and as large as it was. Without a window manager nobody acts on the
// fullscreen request: the window is then laid over the display by hand, and
// put back by hand.
#pragma once

#include <SDL_video.h>

#include <optional>

#include "window/presenter.h"

namespace host {

class FullscreenSwitch {
 public:
  FullscreenSwitch(SDL_Window* window, Presenter& presenter) : window_(window), presenter_(presenter) {}

  void Toggle();

 private:
  SDL_Window* window_;
  Presenter& presenter_;
  // The window's size and place before it went fullscreen.
  std::optional<SDL_Rect> windowed_;
};

}  // namespace host
