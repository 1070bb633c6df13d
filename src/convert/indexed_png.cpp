// libpng's full interface, so that the written file is exactly 8-bit
// colour type 3 and indices of read files are kept. libpng reports errors by
// longjmp: the functions that set the jump point hold only plain data after
// it, and every C++ object they touch lives in the caller.
#include "convert/indexed_png.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

namespace host {
namespace {

struct PngErrors {
  std::string message;
};

void OnError(png_structp png, png_const_charp message) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  if (errors != nullptr && errors->message.empty()) errors->message = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void Flush(png_structp) {}

struct Source {
  const unsigned char* data;
  std::size_t left;
};

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->left) png_error(png, "the file ends early");
  std::memcpy(data, source->data, length);
  source->data += length;
  source->left -= length;
}

// Everything the write needs, prepared before the jump point.
struct WriteJob {
  const IndexedImage* image;
  std::vector<png_color> palette;
  std::vector<png_byte> alpha;
  std::vector<png_bytep> rows;
  std::string* out;
  PngErrors errors;
};

bool RunWrite(WriteJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job.errors, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, job.out, AppendBytes, Flush);
  // Runs of one index are what sprite sheets are made of; run-length
  // matching packs them as tightly as the default search at a fraction of
  // its time.
  png_set_compression_strategy(png, Z_RLE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(job.image->width), static_cast<png_uint_32>(job.image->height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, job.palette.data(), static_cast<int>(job.palette.size()));
  if (!job.alpha.empty()) png_set_tRNS(png, info, job.alpha.data(), static_cast<int>(job.alpha.size()), nullptr);
  png_write_info(png, info);
  png_write_image(png, job.rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// What the read needs, prepared before the jump point; filled by the read.
struct ReadJob {
  Source source;
  long max_dots;
  DecodedPng* out;
  std::vector<png_bytep> rows;
  std::vector<png_byte> pixels;
  PngErrors errors;
};

// Transformations that turn every kind into one byte an index or 8-bit RGBA.
void SetTransforms(png_structp png, png_infop info, bool indexed) {
  const int colour_type = png_get_color_type(png, info);
  if (indexed) {
    png_set_packing(png);
  } else {
    png_set_expand(png);  // grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colour_type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
      png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

void TakePalette(png_structp png, png_infop info, DecodedPng& out) {
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &palette, &count) != 0) {
    for (int i = 0; i < count; ++i) out.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
  }
  out.palette_alpha.assign(out.palette.size(), 0xFF);
  png_bytep alpha = nullptr;
  int alpha_count = 0;
  if (png_get_tRNS(png, info, &alpha, &alpha_count, nullptr) != 0) {
    for (int i = 0; i < alpha_count && i < count; ++i) out.palette_alpha[static_cast<std::size_t>(i)] = alpha[i];
  }
}

bool RunRead(ReadJob& job) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.errors, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &job.source, ReadBytes);
  png_set_benign_errors(png, 0);  // missing or extra image data is damage, not a warning
  // Text, profiles and other compressed extras say nothing about the dots:
  // they are skipped unread, so they cost no time.
  static constexpr png_byte kSkipped[] = "iCCP\0zTXt\0iTXt\0tEXt\0sPLT\0eXIf\0";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 6);
  png_read_info(png, info);
  DecodedPng& out = *job.out;
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  if (static_cast<long>(out.width) * out.height > job.max_dots) {
    out.too_large = true;
    png_error(png, "the image is too large");
  }
  out.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  if (out.indexed) TakePalette(png, info, out);
  SetTransforms(png, info, out.indexed);
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  if (row_bytes != static_cast<std::size_t>(out.width) * (out.indexed ? 1 : 4)) png_error(png, "unexpected row size");
  job.pixels.resize(row_bytes * static_cast<std::size_t>(out.height));
  job.rows.resize(static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) job.rows[static_cast<std::size_t>(y)] = job.pixels.data() + row_bytes * y;
  png_read_image(png, job.rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::string EncodeIndexedPng(const IndexedImage& image, std::span<const PaletteColour> colours, int transparent_index,
                             std::string* error) {
  std::string out;
  WriteJob job{&image, {}, {}, {}, &out, {}};
  for (const PaletteColour& colour : colours) job.palette.push_back({colour.red, colour.green, colour.blue});
  if (transparent_index >= 0) {
    job.palette.resize(static_cast<std::size_t>(transparent_index) + 1, png_color{0, 0, 0});
    job.alpha.assign(job.palette.size(), 0xFF);
    job.alpha.back() = 0;
  }
  for (int y = 0; y < image.height; ++y) {
    job.rows.push_back(const_cast<png_bytep>(image.index.data() + static_cast<std::size_t>(y) * image.width));
  }
  if (image.width <= 0 || image.height <= 0 ||
      image.index.size() < static_cast<std::size_t>(image.width) * image.height) {
    job.errors.message = "empty picture";
  } else if (RunWrite(job)) {
    return out;
  }
  if (error != nullptr) *error = job.errors.message.empty() ? "cannot encode PNG" : job.errors.message;
  return {};
}

PngSize PngSizeOf(std::string_view bytes) {
  PngSize size;
  // The signature, then the IHDR chunk: length, type, width, height.
  constexpr std::size_t kHeaderEnd = 24;
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    size.error = bytes.empty() ? "empty file, not a PNG" : "not a PNG file";
    return size;
  }
  if (bytes.size() < kHeaderEnd || bytes.substr(12, 4) != "IHDR") {
    size.error = "damaged PNG (no image header)";
    return size;
  }
  const auto word = [&](std::size_t at) {
    long value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
  };
  size.width = word(16);
  size.height = word(20);
  return size;
}

DecodedPng DecodePng(std::string_view bytes, long max_dots) {
  DecodedPng out;
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    out.error = bytes.empty() ? "empty file, not a PNG" : "not a PNG file";
    return out;
  }
  ReadJob job{{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, max_dots, &out, {}, {}, {}};
  if (!RunRead(job)) {
    if (out.too_large) {
      out.error = "the image is too large";
      return out;
    }
    out.error = "damaged PNG (" + (job.errors.message.empty() ? std::string("cannot read") : job.errors.message) + ")";
    return out;
  }
  const std::size_t dots = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
  if (out.indexed) {
    out.index = std::move(job.pixels);
  } else {
    out.rgba.resize(dots);
    for (std::size_t i = 0; i < dots; ++i) std::memcpy(out.rgba[i].data(), job.pixels.data() + 4 * i, 4);
  }
  return out;
}

}  // namespace host
