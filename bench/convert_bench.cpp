// The converters' cost: exporting a 48 x 48 twelve-slot T1BRG file to an
// indexed PNG sheet and to C source, and importing the sheet back, all in
// memory (target: well under 1 ms of CPU each); and one export run over
// 1,000 files on disk, each to its own sheet (target: under 1 s).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "convert/convert_commands.h"
#include "convert/pattern_sheet.h"
#include "convert/pattern_source.h"

namespace {

velkor::PatternLayout Layout48() {
  velkor::PatternLayout layout;
  layout.width_bytes = 6;
  layout.height = 48;
  return layout;
}

// Twelve slots as the editor makes them: random dots with transparent ones
// (noise, the worst case for the PNG compressor) or drawn ones (a
// transparent ground, a filled box and a diagonal stroke in each slot).
enum Content { kNoise = 0, kDrawn = 1 };

std::string PatternFile(Content content) {
  const velkor::PatternLayout layout = Layout48();
  std::string file(static_cast<std::size_t>(layout.FileBytes()), '\0');
  std::mt19937 random(5);
  std::vector<std::uint8_t> dots(48 * 48);
  for (int slot = 1; slot <= 12; ++slot) {
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        std::uint8_t& dot = dots[static_cast<std::size_t>(y * 48 + x)];
        if (content == kNoise) {
          dot = static_cast<std::uint8_t>(random() % 9);
        } else {
          const bool box = x >= slot && x < 30 + slot && y >= 10 && y < 40;
          dot = static_cast<std::uint8_t>(x == y ? 7 : box ? slot % 8 : 8);
        }
      }
    }
    velkor::SlotOfDots(layout, dots, 4, reinterpret_cast<std::uint8_t*>(file.data()) + layout.SlotOffset(slot));
  }
  return file;
}

std::span<const std::uint8_t> Bytes(const std::string& file) {
  return {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
}

void ExportSheetPng(benchmark::State& state) {
  const std::string file = PatternFile(static_cast<Content>(state.range(0)));
  const auto colours = host::DefaultDigitalColours();
  for (auto _ : state) {
    std::string error;
    const std::string png = host::PatternSheetPng(Layout48(), Bytes(file), 12, 4, colours, &error);
    benchmark::DoNotOptimize(png.data());
  }
}
BENCHMARK(ExportSheetPng)->ArgName("drawn")->Arg(kNoise)->Arg(kDrawn)->Unit(benchmark::kMicrosecond);

void ExportCSource(benchmark::State& state) {
  const std::string file = PatternFile(kDrawn);
  const host::SourcePart part{"HERO.DAT", "HERO", Bytes(file), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  for (auto _ : state) {
    const std::string source = host::CSource(Layout48(), {&part, 1}, false, "");
    benchmark::DoNotOptimize(source.data());
  }
}
BENCHMARK(ExportCSource)->Unit(benchmark::kMicrosecond);

void ImportSheetPng(benchmark::State& state) {
  const velkor::PatternLayout layout = Layout48();
  const std::string file = PatternFile(static_cast<Content>(state.range(0)));
  const auto colours = host::DefaultDigitalColours();
  std::string error;
  const std::string png = host::PatternSheetPng(layout, Bytes(file), 12, 4, colours, &error);
  std::string made(file.size(), '\0');
  for (auto _ : state) {
    const host::DecodedPng sheet = host::DecodePng(png, 12L * 48 * 48);
    const host::SheetSlots slots = host::SlotsOfSheet(layout, sheet, colours, {}, 12);
    for (int slot = 1; slot <= 12; ++slot) {
      velkor::SlotOfDots(layout, slots.slots[static_cast<std::size_t>(slot - 1)], 4,
                         reinterpret_cast<std::uint8_t*>(made.data()) + layout.SlotOffset(slot));
    }
    benchmark::DoNotOptimize(made.data());
  }
  if (made != file) state.SkipWithError("the import differs from the file");
}
BENCHMARK(ImportSheetPng)->ArgName("drawn")->Arg(kNoise)->Arg(kDrawn)->Unit(benchmark::kMicrosecond);

// One export over 1,000 pattern files, each to {name}.png, through the same
// function the command line runs (reading and writing real files).
void ExportThousandFiles(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("velkor-convert-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder / "out");
  const std::string file = PatternFile(static_cast<Content>(state.range(0)));
  host::ExportOptions options;
  options.layout.size = "48x48";
  for (int i = 0; i < 1000; ++i) {
    const fs::path path = folder / ("P" + std::to_string(i) + ".DAT");
    std::ofstream(path, std::ios::binary) << file;
    options.inputs.push_back(path.string());
  }
  options.output = (folder / "out" / "{name}.png").string();
  for (auto _ : state) {
    const host::CommandOutcome outcome = host::RunExport(options);
    if (outcome.exit_code != 0) state.SkipWithError(outcome.error.c_str());
  }
  fs::remove_all(folder);
}
BENCHMARK(ExportThousandFiles)
    ->ArgName("drawn")
    ->Arg(kNoise)
    ->Arg(kDrawn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
