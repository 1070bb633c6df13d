/*
 * Puts the picture and the lamp strip on the SDL window surface and sends the window as little as
 * it can. Show compares the new picture with shown_, the one last sent, draws the differing boxes
 * through CopyBox and sends them with SendBoxes; a due repaint or a filtered picture goes out
 * whole instead. ShowLamps updates the strip on its own. Both paths draw the strip from lamps_,
 * and both must unlock the surface before the window is updated.
 */
#include "window/presenter.h"

#include <SDL_surface.h>

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// Window surfaces that take our 0x00RRGGBB pixels as they are.
bool TakesPicturePixels(const SDL_Surface* surface) {
  const Uint32 format = surface->format->format;
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

bool WholeScale(const PictureFit& fit) { return fit.width % kPictureWidth == 0; }

// Blackens the window around the picture's place, above the lamp strip: the
// picture itself is drawn over its place, which need not be cleared first.
void FillMargins(SDL_Surface* surface, const PictureFit& fit) {
  const int bottom = std::max(0, surface->h - kLampStripHeight);
  const int fit_bottom = std::min(bottom, fit.y + fit.height);
  const int fit_right = std::min(surface->w, fit.x + fit.width);
  // Top, bottom, left and right. In a 1000 x 820 window a 640 x 400 picture at 180, 200 leaves 200
  // rows above and below and 180 columns on each side; sides without room come out empty and are
  // skipped.
  const SDL_Rect margins[] = {
      {0, 0, surface->w, fit.y},
      {0, fit_bottom, surface->w, bottom - fit_bottom},
      {0, fit.y, fit.x, fit_bottom - fit.y},
      {fit_right, fit.y, surface->w - fit_right, fit_bottom - fit.y},
  };
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const SDL_Rect& margin : margins) {
    if (margin.w > 0 && margin.h > 0) SDL_FillRect(surface, &margin, black);
  }
}

}  // namespace

PictureFit Presenter::FitIn(int window_width, int window_height) const {
  return FitPicture(window_width, std::max(0, window_height - kLampStripHeight), options_);
}

bool Presenter::Show(const Picture& picture, RowMask rows) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  const PictureFit fit = FitIn(surface->w, surface->h);
  // A filtered picture mixes neighbouring rows: it is drawn whole.
  const bool smooth = options_.smooth && !(WholeScale(fit) && fit.height % kPictureHeight == 0);
  // Nothing drawn yet on a window the display keeps black: black is what
  // it shows.
  const bool first_on_black = on_black_ && shown_.empty() && !smooth;
  // Zeros stand for the black already on the window, so the comparison below yields just what is
  // not black.
  if (first_on_black) shown_.assign(picture.size(), 0);
  // Everything is drawn when a repaint is due, when filtering, or when shown_ holds no picture of
  // this size to compare with.
  const bool whole = !first_on_black && (whole_ || smooth || shown_.size() != picture.size());
  const std::vector<PixelBox> boxes = whole ? std::vector<PixelBox>{PixelBox{0, 0, kPictureWidth, kPictureHeight}}
                                            : ChangedBands(shown_, picture, first_on_black ? kAllRows : rows);
  // On a black start even an all-black picture goes on, because the strip has still to be drawn.
  if (boxes.empty() && !first_on_black) return true;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    // Emptied again so that the next call still counts as the first one; left filled, it would
    // skip the strip.
    if (first_on_black) shown_.clear();
    return false;
  }
  if (whole) FillMargins(surface, fit);
  if (whole || first_on_black) DrawStrip(surface);
  // If the stretch fails, CopyBox still covers the whole picture, since smooth makes boxes the
  // single full-size one.
  if (!smooth || !StretchSmooth(surface, picture, fit)) {
    for (const PixelBox& box : boxes) CopyBox(surface, picture, box, fit);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

  if (whole) {
    SDL_UpdateWindowSurface(window_);
    shown_ = picture;
  } else {
    SendBoxes(surface, picture, boxes, fit, first_on_black);
  }
  // Cleared only after drawing, so a call that failed earlier leaves the repaint due.
  whole_ = false;
  return true;
}

void Presenter::SendBoxes(const SDL_Surface* surface, const Picture& picture, const std::vector<PixelBox>& boxes,
                          const PictureFit& fit, bool with_strip) {
  rects_.clear();
  for (const PixelBox& box : boxes) {
    const int top = WindowRow(box.y, fit);
    const int left = fit.x + box.x * fit.width / kPictureWidth;
    // The right edge rounds up where the left rounds down, so the rectangle covers the box. At
    // width 1280 and fit.x 0, a box at 8 that is 16 wide gives 16 to 48.
    const int right = fit.x + ((box.x + box.width) * fit.width + kPictureWidth - 1) / kPictureWidth;
    rects_.push_back(SDL_Rect{left, top, right - left, WindowRow(box.y + box.height, fit) - top});
    // shown_ takes over full rows, even for a narrower box, and must match what was sent or the
    // next comparison would miss changes.
    const auto first = picture.begin() + box.y * kPictureWidth;
    std::copy(first, first + box.height * kPictureWidth, shown_.begin() + box.y * kPictureWidth);
  }
  if (with_strip && surface->h >= kLampStripHeight) {
    rects_.push_back(SDL_Rect{0, surface->h - kLampStripHeight, surface->w, kLampStripHeight});
  }
  SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

void Presenter::Repaint() {
  whole_ = true;
  if (shown_.empty()) return;
  // A copy, because Show writes shown_ while it works from the picture passed in.
  const Picture picture = shown_;
  Show(picture, kAllRows);
}

void Presenter::ShowLamps(const Lamps& lamps) {
  if (lamps == lamps_) return;
  // Kept even if the strip cannot be drawn now: DrawStrip reads lamps_ the next time.
  lamps_ = lamps;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->h < kLampStripHeight) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  DrawStrip(surface);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const SDL_Rect strip{0, surface->h - kLampStripHeight, surface->w, kLampStripHeight};
  SDL_UpdateWindowSurfaceRects(window_, &strip, 1);
}

void Presenter::DrawStrip(SDL_Surface* surface) {
  if (surface->h < kLampStripHeight) return;
  DrawLampStrip(surface, SDL_Rect{0, surface->h - kLampStripHeight, surface->w, kLampStripHeight}, lamps_);
}

bool Presenter::StretchSmooth(SDL_Surface* surface, const Picture& picture, const PictureFit& fit) {
  if (!TakesPicturePixels(surface)) return false;
  // This surface borrows the picture's pixels, so freeing it leaves them alone. It takes the
  // window's format because the stretch needs both surfaces alike.
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.data()), kPictureWidth, kPictureHeight, 32,
                                         kPictureWidth * 4, surface->format->format);
  if (source == nullptr) return false;
  SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
  const bool done = SDL_SoftStretchLinear(source, nullptr, surface, &target) == 0;
  SDL_FreeSurface(source);
  return done;
}

void Presenter::CopyBox(SDL_Surface* surface, const Picture& picture, const PixelBox& box, const PictureFit& fit) {
  // The map from window column to picture column depends on the width alone, so it is rebuilt only
  // when that changes.
  if (columns_.size() != static_cast<std::size_t>(fit.width)) {
    columns_.resize(static_cast<std::size_t>(fit.width));
    for (int x = 0; x < fit.width; ++x) columns_[x] = x * kPictureWidth / fit.width;
  }
  // The window columns of the box, clipped to the surface: a window
  // smaller than the picture shows its top left.
  const int first_column = box.x * fit.width / kPictureWidth;
  const int end_column = std::min((box.x + box.width) * fit.width / kPictureWidth, surface->w - fit.x);
  // Rows end above the strip, so a picture taller than its area does not paint over the lamps.
  const int end_row = std::min(WindowRow(box.y + box.height, fit), surface->h - kLampStripHeight);
  if (end_column <= first_column) return;
  const int width_px = end_column - first_column;
  row_.resize(static_cast<std::size_t>(width_px));
  const bool direct = TakesPicturePixels(surface);
  const int scale = fit.width / kPictureWidth;
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  int built_for = -1;
  for (int window_y = WindowRow(box.y, fit); window_y < end_row; ++window_y) {
    // At 4:3 and scale 1 the height is 480, so window rows 0 to 6 of the picture take its rows 0,
    // 0, 1, 2, 3, 4, 5; a repeated row reuses row_.
    const int y = (window_y - fit.y) * kPictureHeight / fit.height;
    if (y != built_for) {
      const std::uint32_t* source = picture.data() + y * kPictureWidth;
      if (WholeScale(fit)) {
        std::uint32_t* out = row_.data();
        // Each pixel is written as a full run of scale, so width_px must be a multiple of scale.
        // It is, because FitPicture lets the picture exceed the window's width only below scale 2.
        for (int x = first_column / scale; out < row_.data() + width_px; ++x) out = std::fill_n(out, scale, source[x]);
      } else {
        for (int i = 0; i < width_px; ++i) row_[i] = source[columns_[first_column + i]];
      }
      built_for = y;
    }
    std::uint8_t* target = base + window_y * surface->pitch + (fit.x + first_column) * surface->format->BytesPerPixel;
    if (direct) {
      std::memcpy(target, row_.data(), row_.size() * sizeof(std::uint32_t));
    } else {
      SDL_ConvertPixels(width_px, 1, SDL_PIXELFORMAT_RGB888, row_.data(), width_px * 4, surface->format->format, target,
                        surface->pitch);
    }
  }
}

}  // namespace host
