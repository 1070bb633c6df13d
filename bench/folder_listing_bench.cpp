// Big drive folders: 100,000 host names, half of them long names that get
// aliases. The listing (F) must take well under a second per 10,000 names;
// a search of one name and a whole-file replacement run once per save.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/program.h"
#include "files/files.h"
#include "machine/machine.h"

namespace {

namespace fs = std::filesystem;
constexpr int kNames = 100000;

// Wait moves the machine clock straight to the wanted tick instead of sleeping, so the listing's
// time holds work and no real-time pauses.
class NoWaitDriver : public pc98::Driver {
 public:
  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason) override { machine.AdvanceTo(until); }
};

// The folder, made once and removed at exit.
const fs::path& BigFolder() {
  static const fs::path folder = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // mkdtemp overwrites the six X's in place, so it needs a writable string.
    std::string pattern = (base / "velkor-bench-XXXXXX").string();
    fs::path made = mkdtemp(pattern.data());
    for (int i = 0; i < kNames; ++i) {
      char name[32];
      // Even numbers give names that fit 8.3, odd ones names that don't: 0 makes P0000000.DAT, 1
      // makes long sprite 1.dat. The longest, long sprite 99999.dat, takes 22 bytes with its
      // terminator.
      std::snprintf(name, sizeof name, i % 2 == 0 ? "P%07d.DAT" : "long sprite %d.dat", i);
      ::close(::open((made / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(BigFolder(), ec);
    });
    return made;
  }();
  return folder;
}

// The first benchmark to call BigFolder makes the files, ahead of its timed loop; later ones reuse
// the folder. Drive number 2 is C:.
void BM_ListFiles100000Names(benchmark::State& state) {
  NoWaitDriver driver;
  pc98::Machine machine(&driver);
  machine.drives().Map(2, {BigFolder().string(), std::nullopt});
  velkor::Program program(machine);
  velkor::InitialiseDriveLetter(program, 'C');
  for (auto _ : state) velkor::ListFiles(program);
  state.counters["names"] = kNames;
}
BENCHMARK(BM_ListFiles100000Names)->Unit(benchmark::kMillisecond);

void BM_FindOneName100000Names(benchmark::State& state) {
  pc98::Machine machine;
  machine.drives().Map(2, {BigFolder().string(), std::nullopt});
  std::array<std::uint8_t, pc98::kDtaBytes> dta{};
  machine.SetTransferArea(dta.data());
  // The name sought is an alias that no host file bears, so comparing host names alone can't find
  // it.
  for (auto _ : state) benchmark::DoNotOptimize(machine.FindFirst("C:LONGSP~9.DAT", 0));
}
BENCHMARK(BM_FindOneName100000Names)->Unit(benchmark::kMillisecond);

void BM_ReplaceAFile100000Names(benchmark::State& state) {
  pc98::Machine machine;
  machine.drives().Map(2, {BigFolder().string(), std::nullopt});
  const std::string data(6144, 'x');
  for (auto _ : state) {
    // P0000000.DAT is the file made for number 0, so each pass replaces a name already there and
    // the folder keeps its 100,000 names. Creating, writing and committing are all timed.
    const auto handle = machine.CreateReplacement("C:P0000000.DAT");
    machine.WriteFile(handle.value, reinterpret_cast<const std::uint8_t*>(data.data()), 6144);
    benchmark::DoNotOptimize(machine.CommitReplacement(handle.value));
  }
}
BENCHMARK(BM_ReplaceAFile100000Names)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
