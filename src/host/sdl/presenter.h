// Puts pictures into the window: each pixel as a square of scale x scale
// window pixels, the picture centred in the window, and only the bands of
// rows that changed since the last picture are copied and handed to the
// display.
#pragma once

#include <SDL_video.h>

#include <vector>

#include "host/renderer.h"
#include "host/sdl/screen_watch.h"

namespace host {

class Presenter {
 public:
  explicit Presenter(SDL_Window* window) : window_(window) {}

  // The next Show draws the whole window (after it was exposed or resized).
  void Invalidate() { whole_ = true; }
  // Shows the picture and keeps a copy, looking for changes in the given
  // text rows only (the others are as last shown). False when the window
  // has no surface.
  bool Show(const Picture& picture, RowMask rows);
  // Draws the kept picture again, all of it (the window was exposed).
  void Repaint();

 private:
  void CopyBox(SDL_Surface* surface, const Picture& picture, const PixelBox& box, const PictureLayout& layout);

  SDL_Window* window_;
  bool whole_ = true;
  Picture shown_;
  std::vector<std::uint32_t> row_;  // one scaled row of a box
  std::vector<SDL_Rect> rects_;     // the window's rectangles of the boxes
};

}  // namespace host
