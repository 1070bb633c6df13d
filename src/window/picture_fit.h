// Where the 640 x 400 picture goes in the window: the monitor's shape (square
// dots, or the 4:3 screen of a PC-9801 monitor with its tall dots), the
// largest whole scale that fits the window, or with smooth scaling any
// fraction, centred in the window above the lamp strip.
#pragma once

#include <cstdint>

namespace host {

enum class Aspect : std::uint8_t { kSquareDots, kMonitor };  // 1:1, 4:3

struct FitOptions {
  Aspect aspect = Aspect::kSquareDots;
  bool smooth = false;
};

// The rectangle of window pixels the picture fills.
struct PictureFit {
  int x = 0;
  int y = 0;
  int width = 640;
  int height = 400;
  bool operator==(const PictureFit&) const = default;
};

// The height of the strip of lamps along the window's bottom edge.
inline constexpr int kLampStripHeight = 20;

// The picture's height at a whole scale: 400 lines, or 480 for 4:3.
int PictureHeightAt(int scale, Aspect aspect);

// The scale a window opens at without --scale.
inline constexpr int kDefaultScale = 2;

// The largest whole scale up to `wanted` whose window (the picture and the
// lamp strip) fits an area of that size; at least 1.
int LargestScaleThatFits(int wanted, int area_width, int area_height, Aspect aspect);

// The fit in an area (the window less the lamp strip). At least scale 1,
// so a window smaller than the picture shows its top left.
PictureFit FitPicture(int area_width, int area_height, const FitOptions& options);

}  // namespace host
