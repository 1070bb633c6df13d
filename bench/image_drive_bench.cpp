// Saving and loading a pattern file on a drive whose disk is a 2HD image,
// in-process, with the DOS calls the save and load commands make: the save
// writes its data beside the old file, deletes the old one and renames the
// new one (two stores of the whole image, each flushed to the disk); the
// load finds, opens and reads. The image lives in the folder given by
// VELKOR_BENCH_DIR (default: the system's temporary folder), so the cost of
// flushing to a real disk can be measured there.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dos/fat_format.h"
#include "dos/image_drive.h"
#include "machine/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kPatternBytes = 13824;  // the largest save: 48 x 48 in T0BRG

struct ImageBench {
  fs::path folder;
  pc98::Machine machine;
  std::array<std::uint8_t, pc98::kDtaBytes> dta{};
  std::vector<std::uint8_t> pattern = std::vector<std::uint8_t>(kPatternBytes, 0x5A);

  ImageBench() {
    const char* base = std::getenv("VELKOR_BENCH_DIR");
    std::string pattern_path =
        ((base != nullptr ? fs::path(base) : fs::temp_directory_path()) / "velkor-bench-XXXXXX").string();
    folder = mkdtemp(pattern_path.data());
    const auto sectors = pc98::BlankVolume(pc98::DiskType::k2hd);
    const auto bytes = pc98::EncodeDiskImage(pc98::ImageFormat::kRaw, pc98::GeometryOf(pc98::DiskType::k2hd), sectors);
    std::ofstream(folder / "disk.hdm", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    pc98::DriveMapping mapping;
    mapping.image = pc98::ImageDrive::Open(folder / "disk.hdm").drive;
    machine.drives().Map(0, std::move(mapping));
    machine.SetTransferArea(dta.data());
    Save();
  }
  ~ImageBench() {
    machine.drives().Map(0, {});
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  void Save() {
    const bool exists = !machine.FindFirst("A:SPRITES.DAT", 0).failed;
    benchmark::DoNotOptimize(machine.FreeSpace(0));
    machine.FindFirst("A:VELKOR$$.$$$", 0x16);
    const pc98::DosResult handle = machine.CreateFile("A:VELKOR$$.$$$", 0);
    const pc98::DosResult written = machine.WriteFile(handle.value, pattern.data(), kPatternBytes);
    machine.CloseFile(handle.value);
    if (exists) machine.DeleteFile("A:SPRITES.DAT");
    machine.RenameFile("A:VELKOR$$.$$$", "A:SPRITES.DAT");
    machine.drives().StorePendingImages();  // the menu's next key read
    if (written.value != kPatternBytes) std::abort();
  }

  void Load() {
    std::array<std::uint8_t, 17280> store{};
    if (machine.FindFirst("A:*.DAT", 0).failed) std::abort();
    const pc98::DosResult handle = machine.OpenFile("A:SPRITES.DAT", 0);
    const pc98::DosResult read = machine.ReadFile(handle.value, store.data(), 17280);
    machine.CloseFile(handle.value);
    if (read.value != kPatternBytes) std::abort();
    benchmark::DoNotOptimize(store);
  }
};

void BM_SaveOnImageDrive(benchmark::State& state) {
  ImageBench bench;
  for (auto _ : state) bench.Save();
}
BENCHMARK(BM_SaveOnImageDrive)->Unit(benchmark::kMillisecond);

void BM_LoadOnImageDrive(benchmark::State& state) {
  ImageBench bench;
  for (auto _ : state) bench.Load();
}
BENCHMARK(BM_LoadOnImageDrive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
