// Whole-process cost of the headless commands: `velkor --version` and a
// ten-line key script, each started as a new process, against /bin/true (the
// cost of starting any process here). The executable is build/velkor next to
// this benchmark's folder, or $VELKOR.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Velkor() {
  if (const char* path = std::getenv("VELKOR")) return path;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "velkor").string();
}

void RunProcess(benchmark::State& state, const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  for (auto _ : state) {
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

}  // namespace

BENCHMARK_MAIN();
