/*
 * Encodes frames of palette indexes into a looping GIF held in a std::string, which giflib fills
 * through a write callback. The order of calls is fixed by the format: screen descriptor with the
 * shared colour table, loop extension, then for each frame its control block, image descriptor and
 * rows. The first failed call stops the rest, and the bytes are returned only if closing succeeds
 * too.
 */
#include "convert/gif_writer.h"

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace host {
namespace {

// giflib takes a return value other than count as a write error.
int Append(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
  return count;
}

// Covers leaving by an exception; the normal path releases the pointer and closes by hand to see
// the result.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
  }
};

struct MapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The table's size: a power of two from 2 that holds `count` entries.
int TableSize(int count) {
  // giflib makes no colour map of another size. 0 to 2 entries give 2, 8 give 8 and 17 give 32.
  int size = 2;
  while (size < count) size *= 2;
  return size;
}

bool PutLoopForEver(GifFileType* gif) {
  static constexpr GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static constexpr GifByteType kLoop[] = {1, 0, 0};  // sub-block 1: repeat count 0, for ever
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kApplication, kApplication) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kLoop, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrame(GifFileType* gif, const IndexedImage& frame, int delay, int transparent_index) {
  GraphicsControlBlock control{};
  // With transparency the old frame must be cleared, or it would show through the next one's
  // transparent pixels.
  control.DisposalMode = transparent_index >= 0 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = transparent_index >= 0 ? transparent_index : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, extension) != GIF_OK) return false;
  // The control block applies to the image that follows it. No local colour map is given, so the
  // shared one is used.
  if (EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, nullptr) != GIF_OK) return false;
  std::vector<GifPixelType> row(static_cast<std::size_t>(frame.width));
  for (int y = 0; y < frame.height; ++y) {
    const auto* start = frame.index.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
    // A copy, because EGifPutLine takes a writable row and may mask its pixels.
    row.assign(start, start + frame.width);
    if (EGifPutLine(gif, row.data(), frame.width) != GIF_OK) return false;
  }
  return true;
}

}  // namespace

std::string EncodeAnimatedGif(std::span<const IndexedImage> frames, std::span<const int> delays,
                              std::span<const PaletteColour> colours, int transparent_index, std::string* error) {
  std::string bytes;
  if (frames.empty() || delays.size() != frames.size()) {
    *error = "no frames";
    return {};
  }
  // The transparent index needs an entry even when it lies past the colours: 16 colours with index
  // 16 need 17.
  const int entries = std::max(static_cast<int>(colours.size()), transparent_index + 1);
  std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(TableSize(entries), nullptr));
  if (!map) {
    *error = "out of memory";
    return {};
  }
  for (std::size_t i = 0; i < colours.size(); ++i) {
    map->Colors[i] = {colours[i].red, colours[i].green, colours[i].blue};
  }
  int code = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, Append, &code));
  if (!gif) {
    *error = GifErrorString(code);
    return {};
  }
  // Must come before the screen descriptor, which writes the version; extensions need GIF89a.
  EGifSetGifVersion(gif.get(), true);
  const int background = transparent_index >= 0 ? transparent_index : 0;
  bool done = EGifPutScreenDesc(gif.get(), frames[0].width, frames[0].height, 8, background, map.get()) == GIF_OK &&
              PutLoopForEver(gif.get());
  for (std::size_t i = 0; done && i < frames.size(); ++i)
    done = PutFrame(gif.get(), frames[i], delays[i], transparent_index);
  int close_code = 0;
  // Released first so that it is not closed twice. Closing writes the trailer, so its failure
  // counts as well.
  const bool closed = EGifCloseFile(gif.release(), &close_code) == GIF_OK;
  if (!done || !closed) {
    *error = "giflib could not write the frames";
    return {};
  }
  return bytes;
}

}  // namespace host
