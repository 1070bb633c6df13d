// How long the renderer takes for one frame. The window renders each changed
// frame, so the target is well under 2 ms a frame: a busy screen (every dot
// of the four planes set at random, every text cell filled, reversed and
// blinking cells, full-width characters, the cursor) and an idle one
// (display on, planes and text blank).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "run/renderer.h"

namespace {

void FillBusyScreen(pc98::Machine& machine) {
  machine.graphics().SetDisplayOn(true);
  std::uint32_t seed = 12345;
  for (int p = 0; p < pc98::kPlaneCount; ++p) {
    for (int i = 0; i < pc98::kPlaneBytes; ++i) {
      seed = seed * 1664525u + 1013904223u;
      machine.graphics().plane(p)[i] = static_cast<std::uint8_t>(seed >> 24);
    }
  }
  auto& text = machine.text_screen();
  for (int r = 0; r < pc98::TextScreen::kRows; ++r) {
    for (int c = 0; c < pc98::TextScreen::kColumns; c += 2) {
      if (r % 2 == 0) {
        text.Cell(r, c) = {0x8ABF, 0xC1, pc98::CellPart::kLeftHalf};
        text.Cell(r, c + 1) = {0x8ABF, 0xC1, pc98::CellPart::kRightHalf};
      } else {
        text.Cell(r, c) = {static_cast<std::uint16_t>(0x41 + c % 26), 0xE5, pc98::CellPart::kSingle};
        text.Cell(r, c + 1) = {0xB1, 0x83, pc98::CellPart::kSingle};
      }
    }
  }
  text.SetCursor(12, 40);
  text.SetCursorVisible(true);
}

void RenderBusyScreen(benchmark::State& state) {
  pc98::Machine machine;
  FillBusyScreen(machine);
  host::Picture picture;
  std::uint64_t frame = 0;
  for (auto _ : state) {
    host::RenderScreen(machine, frame++, picture);
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(RenderBusyScreen)->Unit(benchmark::kMicrosecond);

void RenderIdleScreen(benchmark::State& state) {
  pc98::Machine machine;
  machine.graphics().SetDisplayOn(true);
  host::Picture picture;
  for (auto _ : state) {
    host::RenderScreen(machine, 0, picture);
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(RenderIdleScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
