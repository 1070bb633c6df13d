// PNG output of a picture through libpng's simplified interface: 8-bit RGB,
// no alpha. The file is encoded in memory and then replaces the target whole
// (host_file), so a failed write leaves whatever was there.
#include <png.h>

#include <cstdint>
#include <vector>

#include "fileio/host_file.h"
#include "run/renderer.h"

namespace host {

namespace {

// The PNG bytes of an RGB picture, or libpng's message.
bool EncodePng(const std::vector<std::uint8_t>& rgb, int width, int height, std::string& bytes, std::string& why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (png_image_write_get_memory_size(image, size, 0, rgb.data(), width * 3, nullptr) != 0) {
    bytes.resize(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), width * 3, nullptr) != 0) {
      bytes.resize(size);
      return true;
    }
  }
  why = image.message;
  png_image_free(&image);
  return false;
}

}  // namespace

bool WritePng(const std::string& path, const Picture& picture, int width, int height, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = path + ": " + why;
    return false;
  };
  if (width <= 0 || height <= 0) return fail("cannot write a PNG of an empty picture");
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (picture.size() < pixels) return fail("cannot write a PNG of a picture smaller than its size");
  std::vector<std::uint8_t> rgb(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(picture[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(picture[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(picture[i]);
  }
  std::string bytes;
  std::string why;
  if (!EncodePng(rgb, width, height, bytes, why)) return fail("cannot encode the PNG (" + why + ")");
  if (const auto failed = WriteFileOrStandardOutput(path, bytes)) return fail(failed->what);
  return true;
}

}  // namespace host
