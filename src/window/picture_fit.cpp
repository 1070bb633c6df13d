/*
 * Computes the picture's size and place in window pixels, by whole scales or by a rounded fraction
 * when smooth. LargestScaleThatFits adds the lamp strip itself, while FitPicture expects an area
 * already without it.
 */
#include "window/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "run/renderer.h"

namespace host {

int PictureHeightAt(int scale, Aspect aspect) {
  return scale * (aspect == Aspect::kMonitor ? kPictureWidth * 3 / 4 : kPictureHeight);
}

int LargestScaleThatFits(int wanted, int area_width, int area_height, Aspect aspect) {
  int scale = std::max(1, wanted);
  // Wanted 3 on 1920 x 1080 at 4:3 needs 1440 + 20 lines, so it drops to 2, which needs 980.
  while (scale > 1 &&
         (kPictureWidth * scale > area_width || PictureHeightAt(scale, aspect) + kLampStripHeight > area_height)) {
    --scale;
  }
  return scale;
}

PictureFit FitPicture(int area_width, int area_height, const FitOptions& options) {
  const int base_height = PictureHeightAt(1, options.aspect);
  PictureFit fit;
  if (options.smooth) {
    // The largest size of the picture's shape that fits, in whole pixels.
    const double scale = std::max(0.25, std::min(static_cast<double>(area_width) / kPictureWidth,
                                                 static_cast<double>(area_height) / base_height));
    fit.width = static_cast<int>(std::lround(kPictureWidth * scale));
    fit.height = static_cast<int>(std::lround(base_height * scale));
  } else {
    // Integer division drops the fraction: 1000 x 800 with square dots gives min(1, 2) = 1, which
    // puts the picture at 180, 200.
    const int scale = std::max(1, std::min(area_width / kPictureWidth, area_height / base_height));
    fit.width = kPictureWidth * scale;
    fit.height = base_height * scale;
  }
  fit.x = std::max(0, (area_width - fit.width) / 2);
  fit.y = std::max(0, (area_height - fit.height) / 2);
  return fit;
}

}  // namespace host
