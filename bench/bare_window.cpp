// The yardstick for the window measurements: the least an SDL2 program does
// to show the same things. A 1280 x 800 window on the window surface, a green
// line at the top drawn at once, a text cursor that blinks 16 frames on and
// 16 off (at 56.42 frames a second), a box at text row 4 lit by End and
// cleared by Space. It sleeps in SDL_WaitEventTimeout and presents only the
// rectangles it changed.
//
//   bare_window
#include <SDL.h>

#include <cstdint>

namespace {

constexpr int kScale = 2;
constexpr int kWidth = 640 * kScale;
constexpr int kHeight = 400 * kScale;
constexpr double kFrameMs = 1000.0 / 56.42;
constexpr double kBlinkMs = 16 * kFrameMs;

void Fill(SDL_Window* window, SDL_Rect rect, Uint8 r, Uint8 g, Uint8 b) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, r, g, b));
  SDL_UpdateWindowSurfaceRects(window, &rect, 1);
}

void DrawAll(SDL_Window* window, bool help, bool cursor) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  SDL_FillRect(surface, nullptr, 0);
  const SDL_Rect title{0, 0, 200 * kScale, 16 * kScale};
  SDL_FillRect(surface, &title, SDL_MapRGB(surface->format, 0, 255, 0));
  const SDL_Rect box{0, 3 * 16 * kScale, 160 * kScale, 16 * kScale};
  if (help) SDL_FillRect(surface, &box, SDL_MapRGB(surface->format, 255, 255, 255));
  const SDL_Rect block{0, 24 * 16 * kScale, 8 * kScale, 16 * kScale};
  if (cursor) SDL_FillRect(surface, &block, SDL_MapRGB(surface->format, 255, 255, 255));
  SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int /*argc*/, char** /*argv*/) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, SDL_WINDOW_SHOWN);
  if (window == nullptr) return 1;
  bool help = false;
  bool cursor = true;
  DrawAll(window, help, cursor);
  const SDL_Rect box{0, 3 * 16 * kScale, 160 * kScale, 16 * kScale};
  const SDL_Rect block{0, 24 * 16 * kScale, 8 * kScale, 16 * kScale};
  double next_blink = static_cast<double>(SDL_GetTicks64()) + kBlinkMs;
  for (;;) {
    const double now = static_cast<double>(SDL_GetTicks64());
    if (now >= next_blink) {
      cursor = !cursor;
      Fill(window, block, cursor ? 255 : 0, cursor ? 255 : 0, cursor ? 255 : 0);
      next_blink += kBlinkMs;
      continue;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(next_blink - now) + 1) == 0) continue;
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) DrawAll(window, help, cursor);
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) continue;
    if (event.key.keysym.scancode == SDL_SCANCODE_END) help = true;
    if (event.key.keysym.scancode == SDL_SCANCODE_SPACE) help = false;
    Fill(window, box, help ? 255 : 0, help ? 255 : 0, help ? 255 : 0);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
