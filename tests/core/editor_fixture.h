// A fresh machine and program in machine time for the editor's unit tests,
// with key presses and releases scheduled at frames and the beeps counted.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/frame_tick.h"
#include "core/program.h"
#include "machine/machine.h"
#include "machine/machine_time_driver.h"
#include "run/program_run.h"

namespace velkor_test {

// Thrown when the program waits for a key that no event will bring.
using NoMoreKeys = pc98::InputOver;

// The machine-time driver with key presses and releases at frames, counting
// the beeps and palette writes.
class EventDriver : public pc98::MachineTimeDriver, public pc98::MachineObserver {
 public:
  void OnBeep(std::uint64_t frame) override { beeps.push_back(frame); }
  void OnPaletteWrite(std::uint64_t, std::uint8_t, std::uint8_t) override { ++palette_writes; }

  // Events must be added in frame order.
  void At(std::uint64_t frame, std::uint8_t scan_code, bool press) {
    Add({pc98::EventTrigger::kAtFrame, frame, press ? pc98::EventAction::kPress : pc98::EventAction::kRelease,
         scan_code});
  }

  std::vector<std::uint64_t> beeps;
  int palette_writes = 0;
};

struct EditorFixture : ::testing::Test {
  std::uint8_t* Plane(int p) { return machine.graphics().plane(p); }
  std::uint8_t At(int p, int line, int byte_column) { return Plane(p)[line * 80 + byte_column]; }
  void Press(std::uint8_t scan_code) { machine.keyboard().Press(scan_code, machine.now()); }
  void Release(std::uint8_t scan_code) { machine.keyboard().Release(scan_code, machine.now()); }
  // Lets n frames pass, running the frame tick if it is installed.
  void RunFrames(int n) { machine.AdvanceTo(pc98::FrameStart(machine.frame() + static_cast<std::uint64_t>(n))); }
  // FrameTick on the vertical-sync interrupt, unmasked and armed, as the
  // editor's entry leaves it.
  void InstallFrameTick() { velkor::InstallFrameTick(program); }

  EventDriver driver;
  host::ProgramRun run{driver, &driver};
  pc98::Machine& machine = run.machine();
  velkor::Program& program = run.program();
};

}  // namespace velkor_test
