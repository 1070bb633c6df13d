// The editor's per-frame and per-command drawing costs: the frame tick must
// finish well within a frame (17.7 ms) even on the frames where it toggles
// the cursor image; the full grid redraw at the largest size runs after
// every slot switch and block command.
#include <benchmark/benchmark.h>

#include "core/frame_tick.h"
#include "core/grid.h"
#include "core/program.h"
#include "editor/cursor.h"
#include "machine/machine.h"

namespace {

class NoWaitDriver : public pc98::Driver {
 public:
  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason) override { machine.AdvanceTo(until); }
};

void BM_FrameTickWithToggle(benchmark::State& state) {
  NoWaitDriver driver;
  pc98::Machine machine(&driver);
  velkor::Program program(machine);
  program.tick.BlinkEnabled = 1;
  for (auto _ : state) {
    program.tick.BlinkCountdown = 1;  // every tick toggles
    velkor::FrameTick(program);
  }
}
BENCHMARK(BM_FrameTickWithToggle);

void BM_RedrawEditGridLargest(benchmark::State& state) {
  NoWaitDriver driver;
  pc98::Machine machine(&driver);
  velkor::Program program(machine);
  program.editor.SlotHeight = 48;
  program.editor.SlotWidthBytes = 6;
  program.patterns.SlotMask.fill(0x55);
  for (auto _ : state) {
    velkor::RedrawEditGrid(program);
    benchmark::DoNotOptimize(machine.graphics().plane(0)[8 * 80 + 1]);
  }
}
BENCHMARK(BM_RedrawEditGridLargest);

void BM_PlotPixel(benchmark::State& state) {
  NoWaitDriver driver;
  pc98::Machine machine(&driver);
  velkor::Program program(machine);
  for (auto _ : state) {
    program.editor.CurrentColour = static_cast<std::uint8_t>((program.editor.CurrentColour + 1) % 9);
    velkor::PlotPixel(program);
  }
}
BENCHMARK(BM_PlotPixel);

}  // namespace

BENCHMARK_MAIN();
