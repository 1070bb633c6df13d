/*
 * Draws a picture scaled into the window's surface and keeps a copy of what was shown, so that the
 * next picture needs only its changed bands. Show picks the boxes, CopyBox scales each into the
 * surface, and Show then hands the window those areas and brings the copy up to date.
 */
#include "host/sdl/presenter.h"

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

}  // namespace

bool Presenter::Show(const Picture& picture, RowMask rows) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // Failing here or at the lock leaves whole_ and the kept picture as they were, so the next Show
  // still finds the same work to do.
  if (surface == nullptr) return false;
  const PictureLayout layout = FitPicture(surface->w, surface->h);
  // The kept picture is empty before the first Show, so the size test also covers that case.
  const bool whole = whole_ || shown_.size() != picture.size();
  const std::vector<PixelBox> boxes = whole ? std::vector<PixelBox>{PixelBox{0, 0, kPictureWidth, kPictureHeight}}
                                            : ChangedBands(shown_, picture, rows);
  if (boxes.empty()) return true;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  // Blackens the margins too, which the band updates never touch.
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  for (const PixelBox& box : boxes) CopyBox(surface, picture, box, layout);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

  if (whole) {
    SDL_UpdateWindowSurface(window_);
    shown_ = picture;
  } else {
    rects_.clear();
    for (const PixelBox& box : boxes) {
      rects_.push_back(SDL_Rect{layout.x + box.x * layout.scale, layout.y + box.y * layout.scale,
                                box.width * layout.scale, box.height * layout.scale});
      const auto first = picture.begin() + box.y * kPictureWidth;
      // Takes over full rows, whatever the box's x and width.
      std::copy(first, first + box.height * kPictureWidth, shown_.begin() + box.y * kPictureWidth);
    }
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
  whole_ = false;
  return true;
}

void Presenter::Repaint() {
  whole_ = true;
  // Nothing to repeat yet, but whole_ is now set for the first Show.
  if (shown_.empty()) return;
  // Show writes to shown_, so it gets a separate copy to read from.
  const Picture picture = shown_;
  Show(picture, kAllRows);
}

void Presenter::CopyBox(SDL_Surface* surface, const Picture& picture, const PixelBox& box,
                        const PictureLayout& layout) {
  const int scale = layout.scale;
  // Clip to the surface: a window smaller than the picture shows its top left.
  const int right = std::min(box.x + box.width, (surface->w - layout.x) / scale);
  const int bottom = std::min(box.y + box.height, (surface->h - layout.y) / scale);
  // Also keeps a negative width from reaching the resize below.
  if (right <= box.x || bottom <= box.y) return;
  const int width_px = (right - box.x) * scale;
  row_.resize(static_cast<std::size_t>(width_px));
  const bool direct = TakesPicturePixels(surface);
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = box.y; y < bottom; ++y) {
    const std::uint32_t* source = picture.data() + y * kPictureWidth + box.x;
    std::uint32_t* out = row_.data();
    // Each row is widened once and then written `scale` times: at scale 2, the box's pixel 3 fills
    // entries 6 and 7 of row_.
    for (int x = box.x; x < right; ++x, ++source) out = std::fill_n(out, scale, *source);
    for (int copy = 0; copy < scale; ++copy) {
      const int window_y = layout.y + y * scale + copy;
      std::uint8_t* target =
          base + window_y * surface->pitch + (layout.x + box.x * scale) * surface->format->BytesPerPixel;
      if (direct) {
        std::memcpy(target, row_.data(), row_.size() * sizeof(std::uint32_t));
      } else {
        SDL_ConvertPixels(width_px, 1, SDL_PIXELFORMAT_RGB888, row_.data(), width_px * 4, surface->format->format,
                          target, surface->pitch);
      }
    }
  }
}

}  // namespace host
