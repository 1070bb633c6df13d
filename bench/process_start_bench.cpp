// Whole-process cost of the headless commands: `velkor --version`, a
// ten-line key script and `velkor export` of one pattern file (to a new
// file, over an existing one, and to standard output), each started as a new
// process, against /bin/true (the cost of starting any process here). The executable is build/velkor next to
// this benchmark's folder, or $VELKOR.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string Velkor() {
  if (const char* path = std::getenv("VELKOR")) return path;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "velkor").string();
}

// `before` runs ahead of each start, outside the timing.
void RunProcess(benchmark::State& state, const std::vector<std::string>& argv,
                const std::function<void()>& before = {}) {
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  for (auto _ : state) {
    if (before) {
      state.PauseTiming();
      before();
      state.ResumeTiming();
    }
    const pid_t pid = fork();
    if (pid == 0) {
      freopen("/dev/null", "w", stdout);
      execv(args[0], args.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the command failed");
  }
}

void BM_True(benchmark::State& state) { RunProcess(state, {"/bin/true"}); }
BENCHMARK(BM_True)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Version(benchmark::State& state) { RunProcess(state, {Velkor(), "--version"}); }
BENCHMARK(BM_Version)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TenLineScript(benchmark::State& state) {
  const auto path =
      std::filesystem::temp_directory_path() / ("velkor-start-bench-" + std::to_string(getpid()) + ".vks");
  std::ofstream(path)
      << "key E\nwait 3\nkey KP6 KP6 KP3\nkey KP4\nwait 2\nkey ESC\nkey SPACE\nkey HELP\nwait 5\nkey SPACE\n";
  const auto drive = std::filesystem::temp_directory_path();
  RunProcess(state, {Velkor(), "--drive", "A=" + drive.string(), "--script", path.string()});
  std::filesystem::remove(path);
}
BENCHMARK(BM_TenLineScript)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pattern file of twelve 32 x 32 slots in a folder of its own.
std::filesystem::path ExportFolder() {
  const auto folder = std::filesystem::temp_directory_path() / ("velkor-export-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::string data(12 * 4 * 128, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 37 % 251);
  std::ofstream(folder / "PAT1.DAT", std::ios::binary) << data;
  return folder;
}

void BM_ExportToNewFile(benchmark::State& state) {
  const auto folder = ExportFolder();
  const auto out = folder / "pat1.png";
  RunProcess(state, {Velkor(), "export", (folder / "PAT1.DAT").string(), "-o", out.string()},
             [&] { std::filesystem::remove(out); });
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExportToNewFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportOverExistingFile(benchmark::State& state) {
  const auto folder = ExportFolder();
  RunProcess(state, {Velkor(), "export", (folder / "PAT1.DAT").string(), "-o", (folder / "pat1.png").string()});
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExportOverExistingFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportToStandardOutput(benchmark::State& state) {
  const auto folder = ExportFolder();
  RunProcess(state, {Velkor(), "export", (folder / "PAT1.DAT").string(), "-o", "-", "--kind", "c"});
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExportToStandardOutput)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
