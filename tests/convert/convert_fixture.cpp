/*
 * Makes the inputs for the converter tests and reads their results back. A size and format is
 * turned into a script of key presses, the script runner lets the editor save a pattern file into
 * a scratch folder, and the bytes are read before that folder is deleted, then kept in a static
 * cache. PNGs take a separate path: samples are packed into rows and written through libpng into a
 * string, and finished PNGs are read back as raw palette indices. libpng reports errors by
 * longjmp, so each of these paths sets its own jump target and hands back an empty result on
 * failure.
 */
#include "convert_fixture.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <fstream>
#include <map>
#include <sstream>

#include "support/scenario.h"

namespace convert_test {

// Six sizes times three formats give 18 entries. The widths are multiples of 8 because
// SettingsKeys can only reach such widths.
std::vector<SizeFormat> AllSizesAndFormats() {
  std::vector<SizeFormat> all;
  const std::pair<int, int> sizes[] = {{8, 1}, {16, 16}, {24, 13}, {32, 32}, {40, 7}, {48, 48}};
  for (const auto& [width, height] : sizes) {
    for (const char* format : {"t1brg", "t0brg", "brg"}) all.push_back({width, height, format});
  }
  return all;
}

host::LayoutOptions OptionsOf(const SizeFormat& c) {
  host::LayoutOptions options;
  options.size = std::to_string(c.width) + "x" + std::to_string(c.height);
  options.format = c.format;
  return options;
}

velkor::PatternLayout LayoutOf(const SizeFormat& c) { return host::LayoutOfOptions(OptionsOf(c)); }

std::string SizeText(const SizeFormat& c) {
  return std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.format;
}

namespace {

// Each copy brings its own leading space, so the result can be appended straight after a command
// such as "key S". Zero times gives an empty string.
std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += " " + key;
  return keys;
}

// Keys that set the size and format from the start-up 32 x 32 T1BRG.
std::string SettingsKeys(const SizeFormat& c) {
  // One key press changes the width by 8 dots: 48 gives 6 - 4 = 2, two presses of "6", and 8 gives
  // 1 - 4 = -3, three presses of "4".
  const int width_steps = c.width / 8 - 4;
  // Height moves one dot per press, so 13 gives -19, nineteen presses of "4".
  const int height_steps = c.height - 32;
  std::string keys = "key S" + Repeat(width_steps > 0 ? "6" : "4", std::abs(width_steps)) + " RETURN" +
                     Repeat(height_steps > 0 ? "6" : "4", std::abs(height_steps)) + " RETURN\n";
  // Copied into a std::string so that the comparisons below look at the text and not at the
  // pointers.
  const std::string format = c.format;
  // Formats are reached by stepping on from T1BRG: no press for t1brg, one for t0brg, two for brg.
  // An unknown name would stay at T1BRG.
  keys += "key D" + std::string(format == "t0brg" ? " 4" : format == "brg" ? " 4 4" : "") + " RETURN\n";
  return keys;
}

// Strokes of colours 1-7, transparent dots and a filled block.
const char* const kDrawing =
    "key C 1\npress SPACE\nkey KP3 KP3 KP3 KP6 KP6 KP6 KP6\nrelease SPACE\n"
    "key C 8\npress SPACE\nkey KP2 KP2 KP6 KP6 KP6 KP9\nrelease SPACE\n"
    "key C 6\nkey SPACE KP6 KP6 KP6 KP6 KP6 SPACE\n"
    "key C 3\npress SPACE\nkey KP1 KP1 KP1 KP4 KP4\nrelease SPACE\n"
    "key KANA KP6 KANA\n"
    "key C 2\npress SPACE\nkey KP6 KP6 KP6 KP6 KP6 KP6 KP6 KP6 KP6\nrelease SPACE\n"
    "key C 8\nkey HOMECLR Z KP3 KP3 KP3 KP3 X F Y\n"
    "key KANA KP2 KP4 KANA\n"
    "key C 5\npress SPACE\nkey KP3 KP6 KP3 KP6 KP3\nrelease SPACE\n"
    "key KANA KP2 KP6 KP6 KP6 KP6 KANA\n"
    "key C 7\nkey HOMECLR Z KP3 KP3 KP6 KP6 KP6 X F Y\n"
    "key C 4\npress SPACE\nkey KP2 KP2 KP2 KP2\nrelease SPACE\n";

}  // namespace

// The returned reference stays good while further entries are added, because std::map does not
// move its elements. Callers rely on this when they hold the files of two formats at once.
const std::string& EditorFile(const SizeFormat& c) {
  static std::map<std::string, std::string> cache;
  const std::string key = SizeText(c);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  ScratchFolder folder;
  // The settings come before the drawing and are sent once per run, since their steps are counted
  // from the start-up values and not from the current ones.
  const std::string script = "key E\n" + SettingsKeys(c) + kDrawing +
                             "press CTRL\nkey F\nrelease CTRL\nkey ESC\nkey S\ntype P.DAT\nkey RETURN\n";
  velkor_test::RunScenario(script, folder.path().string());
  // The file has to be read here, before the folder's destructor deletes it at the end of this
  // scope.
  return cache[key] = ReadFile(folder.path() / "P.DAT");
}

// Binary mode keeps each byte as stored. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the bytes are written out
  // before the caller's next step opens the file. An existing file is replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

ScratchFolder::ScratchFolder() {
  static int counter = 0;
  // The process id keeps parallel test processes apart, and the counter keeps the folders within
  // one process apart.
  path_ = std::filesystem::temp_directory_path() /
          ("velkor-convert-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // A process id can come round again, so leftovers of an earlier run under the same name are
  // cleared first.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The overload with an error code is used because an exception leaving a destructor would end
  // the program.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
  // Directory order is unspecified, so the names are sorted for comparison with a fixed list. The
  // order is by byte, which puts "OLD.DAT" before "bad.png".
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  // The io pointer is the output string that MakePng registers together with this callback.
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

int Channels(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// Rows packed as the file holds them: samples of bit_depth bits, MSB first,
// 16-bit samples big-endian.
std::vector<std::vector<png_byte>> PackedRows(const PngShape& shape) {
  const int channels = Channels(shape.colour_type);
  std::vector<std::vector<png_byte>> rows;
  for (int y = 0; y < shape.height; ++y) {
    const int samples = shape.width * channels;
    // Rounded up to whole bytes: 8 samples of 1 bit take 1 byte, 9 would take 2. The zero fill
    // matters because short samples are ORed in.
    std::vector<png_byte> row(static_cast<std::size_t>((samples * shape.bit_depth + 7) / 8), 0);
    for (int s = 0; s < samples; ++s) {
      const std::uint16_t value = shape.samples[static_cast<std::size_t>(y * samples + s)];
      if (shape.bit_depth == 16) {
        row[static_cast<std::size_t>(2 * s)] = static_cast<png_byte>(value >> 8);
        row[static_cast<std::size_t>(2 * s + 1)] = static_cast<png_byte>(value);
      } else {
        const int bit = s * shape.bit_depth;
        // With 2-bit samples, s = 5 starts at bit 10, so it goes into byte 1 shifted left by 8 - 2
        // - 2 = 4. A value must fit its depth, or it would run into its neighbour.
        row[static_cast<std::size_t>(bit / 8)] |= static_cast<png_byte>(value << (8 - shape.bit_depth - bit % 8));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::string MakePng(const PngShape& shape) {
  std::string out;
  std::vector<std::vector<png_byte>> rows = PackedRows(shape);
  std::vector<png_bytep> pointers;
  // The pointers lead into the row buffers, so rows must stay unchanged until the image is
  // written.
  for (auto& row : rows) pointers.push_back(row.data());
  std::vector<png_color> palette;
  for (const auto& entry : shape.palette) palette.push_back({entry[0], entry[1], entry[2]});
  std::vector<png_byte> alpha(shape.palette_alpha.begin(), shape.palette_alpha.end());
  png_color_16 transparent{};
  // The number of values tells grey (1) from RGB (3).
  if (shape.transparent.size() == 1) transparent.gray = shape.transparent[0];
  if (shape.transparent.size() == 3) {
    transparent.red = shape.transparent[0];
    transparent.green = shape.transparent[1];
    transparent.blue = shape.transparent[2];
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Errors in the libpng calls below land here and give an empty string. The vectors are built
  // before this point, so a jump skips no destructor.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(shape.width), static_cast<png_uint_32>(shape.height),
               shape.bit_depth, shape.colour_type, shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Palette and transparency must be set before png_write_info, which writes those chunks out.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!alpha.empty()) png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
  if (!shape.transparent.empty()) png_set_tRNS(png, info, nullptr, 0, &transparent);
  png_write_info(png, info);
  if (shape.interlaced) png_set_interlace_handling(png);
  // The rows are full size even for an interlaced image; libpng picks the dots of each pass
  // itself.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Read position in a PNG held in memory. The bytes belong to the caller and must outlive the
// reading.
struct PngSource {
  const std::string* bytes;
  std::size_t at;
};

// Reads 8-bit palette indices into the rows; false on any libpng error. Kept
// apart from the caller's vectors, so nothing that setjmp could clobber lives
// in this frame.
bool ReadIndexRows(png_structp png, png_infop info, PngSource* source, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, [](png_structp p, png_bytep data, png_size_t length) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(p));
    // png_error does not return: it jumps to the setjmp above, so a PNG that ends early makes
    // ReadIndexRows return false.
    if (s->at + length > s->bytes->size()) png_error(p, "short");
    std::copy_n(s->bytes->data() + s->at, length, data);
    s->at += length;
  });
  png_read_info(png, info);
  // Other kinds are refused instead of converted, so each byte in the rows is an index just as the
  // file holds it.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) return false;
  png_read_image(png, rows);
  return true;
}

// Returns the indices row by row from the top, or an empty vector on failure. Width and height are
// set as soon as the header has been read, and left alone if that fails.
std::vector<std::uint8_t> PngIndices(const std::string& bytes, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return {};
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  png_image_free(&image);
  // The simplified reader remaps colour maps, so read the indices with the
  // full interface.
  PngSource source{&bytes, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(*width * *height));
  std::vector<png_bytep> rows;
  // All rows share one block, with row y starting at y * width, so libpng fills the result in
  // place.
  for (int y = 0; y < *height; ++y) rows.push_back(indices.data() + y * *width);
  const bool read = ReadIndexRows(png, info, &source, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) return {};
  return indices;
}

}  // namespace convert_test
