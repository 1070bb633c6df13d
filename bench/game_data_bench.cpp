// What a game takes from the converter, at the largest slots: the pre-shifted
// copies of twelve 48 x 48 T1BRG slots (bytes alone, and as C and NASM), the
// preview of all twelve at odd dot positions (composite alone, and the whole
// PNG), and the animated GIF of the twelve (target: a few ms each).
#include <benchmark/benchmark.h>

#include <random>

#include "convert/composite.h"
#include "convert/gif_writer.h"
#include "convert/palette_file.h"
#include "convert/pattern_sheet.h"
#include "convert/pattern_source.h"
#include "convert/preshift.h"

namespace {

// Six bytes of eight dots make the 48 dots across; fields not set here keep their defaults.
velkor::PatternLayout Layout48() {
  velkor::PatternLayout layout;
  layout.width_bytes = 6;
  layout.height = 48;
  return layout;
}

// Twelve slots of random dots, transparent ones among them.
std::string PatternFile() {
  const velkor::PatternLayout layout = Layout48();
  std::string file(static_cast<std::size_t>(layout.FileBytes()), '\0');
  // The fixed seed gives the same file on every call, so the benchmarks here all work on the same
  // dots.
  std::mt19937 random(5);
  std::vector<std::uint8_t> dots(48 * 48);
  for (int slot = 1; slot <= 12; ++slot) {
    // Values run from 0 to 8: eight colours, and 8 for a transparent dot.
    for (auto& dot : dots) dot = static_cast<std::uint8_t>(random() % 9);
    velkor::SlotOfDots(layout, dots, 4, reinterpret_cast<std::uint8_t*>(file.data()) + layout.SlotOffset(slot));
  }
  return file;
}

// The span only points into the string, so the string must outlive it; the callers here keep
// theirs in a local variable.
std::span<const std::uint8_t> Bytes(const std::string& file) {
  return {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
}

const std::vector<int> kAllSlots = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

void PreshiftTwelveSlots(benchmark::State& state) {
  const std::string file = PatternFile();
  for (auto _ : state) {
    const std::string copies = host::PreshiftedData(Layout48(), Bytes(file), kAllSlots);
    benchmark::DoNotOptimize(copies.data());
  }
}
BENCHMARK(PreshiftTwelveSlots)->Unit(benchmark::kMicrosecond);

void PreshiftTwelveSlotsAsSource(benchmark::State& state) {
  const std::string file = PatternFile();
  const bool nasm = state.range(0) == 1;
  for (auto _ : state) {
    // The shifting is timed again here, so the source text alone costs roughly this result less
    // that of PreshiftTwelveSlots.
    const std::string copies = host::PreshiftedData(Layout48(), Bytes(file), kAllSlots);
    host::SourcePart part{"HERO.DAT", "HERO", Bytes(copies), kAllSlots, true};
    const host::SourceExtras extras{{0x37, 0x15, 0x26, 0x04}};
    const std::string source = nasm ? host::NasmSource(Layout48(), {&part, 1}, extras)
                                    : host::CSource(Layout48(), {&part, 1}, false, "", extras);
    benchmark::DoNotOptimize(source.data());
  }
}
BENCHMARK(PreshiftTwelveSlotsAsSource)->ArgName("nasm")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void PreviewTwelveSlots(benchmark::State& state) {
  const std::string file = PatternFile();
  const auto colours = host::DefaultDigitalColours();
  const std::vector<std::uint8_t> checker = host::CheckerDots(3);
  const bool png = state.range(0) == 1;
  for (auto _ : state) {
    // Each pass takes a new screen and lays the ground again, so that work is timed too; only the
    // checker dots are made once, before the loop.
    host::ScreenPlanes screen;
    host::SetScreenDots(checker, screen);
    for (int slot = 1; slot <= 12; ++slot) {
      // Adding slot % 8 brings in the odd positions: 50 * slot alone is always even. Slot 1 lands
      // at 51 (3 dots into a byte), slot 2 at 102 (6 dots in), and slot 8 at 400, the one slot on
      // a byte boundary. Together the twelve meet all eight shifts.
      host::DrawSlot(Layout48(), Bytes(file).data() + Layout48().SlotOffset(slot), 50 * slot + slot % 8, 7 * slot,
                     screen);
    }
    // Argument 1 adds the conversion to an image and the PNG encoding, so the gap between the two
    // results is their cost.
    if (png) {
      std::string error;
      const std::string bytes = host::EncodeIndexedPng(host::ScreenImage(screen, 3), colours, -1, &error);
      benchmark::DoNotOptimize(bytes.data());
    }
    benchmark::DoNotOptimize(screen.planes.data());
  }
}
BENCHMARK(PreviewTwelveSlots)->ArgName("png")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void AnimatedGifTwelveSlots(benchmark::State& state) {
  const std::string file = PatternFile();
  const auto colours = host::DefaultDigitalColours();
  const std::vector<int> delays(12, 14);
  for (auto _ : state) {
    std::vector<host::IndexedImage> frames;
    // A span of one slot makes each frame a sheet of that slot alone, giving twelve frames to
    // match the twelve delays. Building them is timed along with the encoding.
    for (const int slot : kAllSlots) frames.push_back(host::SlotSheet(Layout48(), Bytes(file), {&slot, 1}, 1));
    std::string error;
    const std::string gif = host::EncodeAnimatedGif(frames, delays, colours, 8, &error);
    benchmark::DoNotOptimize(gif.data());
  }
}
BENCHMARK(AnimatedGifTwelveSlots)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
