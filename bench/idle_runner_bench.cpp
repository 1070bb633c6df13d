// How fast the script runner moves an idle program through machine time:
// the main menu waiting for a key while 600 frames (10.6 s of machine time)
// pass. The target is under 10 ms a run, 1,000 times faster than real time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "run/drive_options.h"
#include "run/script_runner.h"

namespace {

void IdleMenu600Frames(benchmark::State& state) {
  host::ScriptOptions options;
  options.script_path = "idle";
  host::ApplyDriveOption("A=" + std::filesystem::temp_directory_path().string(), options.drives);
  for (auto _ : state) {
    const host::ScriptResult result = host::RunScriptText("wait 600\n", options);
    benchmark::DoNotOptimize(result.exit_code);
  }
  state.counters["machine_seconds_per_run"] = 600.0 / 56.42;
}
BENCHMARK(IdleMenu600Frames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
