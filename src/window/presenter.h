// Puts pictures into the window: fitted and centred above the lamp strip
// (picture_fit.h), each picture row onto its window rows and each pixel
// onto its window columns (or, smooth, filtered to any size), and only the
// bands of rows that changed since the last picture are copied and handed
// to the display.
#pragma once

#include <SDL_video.h>

#include <vector>

#include "run/renderer.h"
#include "run/screen_watch.h"
#include "window/lamp_strip.h"
#include "window/picture_fit.h"

namespace host {

class Presenter {
 public:
  explicit Presenter(SDL_Window* window, FitOptions options = {}) : window_(window), options_(options) {}

  // The next Show draws the whole window (after it was exposed or resized).
  void Invalidate() { whole_ = true; }
  // The display paints the window black where nothing is drawn
  // (ClearToBlack): the first picture then draws only what is not black,
  // and the lamp strip.
  void StartOnBlack() { on_black_ = true; }
  // Shows the picture and keeps a copy, looking for changes in the given
  // text rows only (the others are as last shown). False when the window
  // has no surface.
  bool Show(const Picture& picture, RowMask rows);
  // Draws the kept picture again, all of it (the window was exposed).
  void Repaint();
  // Shows the lamps in the strip, when they differ from those shown.
  void ShowLamps(const Lamps& lamps);
  // Where the picture is in a window surface of that size.
  PictureFit FitIn(int window_width, int window_height) const;

 private:
  void CopyBox(SDL_Surface* surface, const Picture& picture, const PixelBox& box, const PictureFit& fit);
  bool StretchSmooth(SDL_Surface* surface, const Picture& picture, const PictureFit& fit);
  void DrawStrip(SDL_Surface* surface);
  // Hands the boxes (and the strip, if asked) to the display and keeps them
  // as shown.
  void SendBoxes(const SDL_Surface* surface, const Picture& picture, const std::vector<PixelBox>& boxes,
                 const PictureFit& fit, bool with_strip);
  // The window rows that picture rows first .. end - 1 cover.
  static int WindowRow(int picture_row, const PictureFit& fit) {
    return fit.y + (picture_row * fit.height + kPictureHeight - 1) / kPictureHeight;
  }

  SDL_Window* window_;
  FitOptions options_;
  bool whole_ = true;
  bool on_black_ = false;
  Picture shown_;
  Lamps lamps_;
  std::vector<std::uint32_t> row_;  // one window row of a box
  std::vector<int> columns_;        // the picture column of each window column of the fit
  std::vector<SDL_Rect> rects_;     // the window's rectangles of the boxes
};

}  // namespace host
