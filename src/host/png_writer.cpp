// PNG output of a picture through libpng's simplified interface: 8-bit RGB,
// no alpha.
#include <png.h>

#include <cstdint>
#include <vector>

#include "host/renderer.h"

namespace host {

bool WritePng(const std::string& path, const Picture& picture, int width, int height, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = "cannot write PNG " + path + ": " + why;
    return false;
  };
  if (width <= 0 || height <= 0) return fail("empty picture");
  // Widened before multiplying, so the product is not computed in int.
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // A larger picture is accepted; only its first width * height pixels are written.
  if (picture.size() < pixels) return fail("picture smaller than its size");
  std::vector<std::uint8_t> rgb(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) {
    // Splits 0x00RRGGBB into bytes in file order: 0x00123456 gives 0x12, 0x34, 0x56.
    rgb[3 * i] = static_cast<std::uint8_t>(picture[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(picture[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(picture[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Rows are packed without padding, hence a stride of width * 3. The samples are already 8-bit,
  // so no conversion is asked for; zero means failure.
  if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr) == 0) {
    const std::string why = image.message;
    png_image_free(&image);
    return fail(why);
  }
  return true;
}

}  // namespace host
