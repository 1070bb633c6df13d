// A fresh machine and program in machine time for the editor's unit tests,
// with key presses and releases scheduled at frames and the beeps counted.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/frame_tick.h"
#include "core/program.h"
#include "platform/machine.h"

namespace velkor_test {

// Thrown when the program waits for a key that no event will bring.
struct NoMoreKeys {};

class EventDriver : public pc98::Driver, public pc98::MachineObserver {
 public:
  struct Event {
    std::uint64_t frame;
    std::uint8_t scan_code;
    bool press;
  };

  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) override {
    ApplyDue(machine);
    if (reason == pc98::WaitReason::kKey && !machine.keyboard().HasKeyWord() && next_ == events_.size()) {
      throw NoMoreKeys{};
    }
    if (next_ < events_.size()) {
      const pc98::Ticks at = pc98::FrameStart(events_[next_].frame);
      if (at < until) {
        machine.AdvanceTo(at);
        ApplyDue(machine);
        return;
      }
    }
    machine.AdvanceTo(until);
    ApplyDue(machine);
  }
  void OnBeep(std::uint64_t frame) override { beeps.push_back(frame); }
  void OnPaletteWrite(std::uint64_t, std::uint8_t, std::uint8_t) override { ++palette_writes; }

  // Events must be added in frame order.
  void At(std::uint64_t frame, std::uint8_t scan_code, bool press) { events_.push_back({frame, scan_code, press}); }

  std::vector<std::uint64_t> beeps;
  int palette_writes = 0;

 private:
  void ApplyDue(pc98::Machine& machine) {
    while (next_ < events_.size() && pc98::FrameStart(events_[next_].frame) <= machine.now()) {
      const Event& e = events_[next_++];
      if (e.press) {
        machine.keyboard().Press(e.scan_code, machine.now());
      } else {
        machine.keyboard().Release(e.scan_code, machine.now());
      }
    }
  }

  std::vector<Event> events_;
  std::size_t next_ = 0;
};

struct EditorFixture : ::testing::Test {
  EditorFixture() { machine.SetObserver(&driver); }

  std::uint8_t* Plane(int p) { return machine.graphics().plane(p); }
  std::uint8_t At(int p, int line, int byte_column) { return Plane(p)[line * 80 + byte_column]; }
  void Press(std::uint8_t scan_code) { machine.keyboard().Press(scan_code, machine.now()); }
  void Release(std::uint8_t scan_code) { machine.keyboard().Release(scan_code, machine.now()); }
  // Lets n frames pass, running the frame tick if it is installed.
  void RunFrames(int n) { machine.AdvanceTo(pc98::FrameStart(machine.frame() + static_cast<std::uint64_t>(n))); }
  // FrameTick on the vertical-sync interrupt, unmasked and armed, as the
  // editor's entry leaves it.
  void InstallFrameTick() {
    machine.SetVector(pc98::kVsyncVector, [this] { velkor::FrameTick(program); });
    machine.Out(0x02, static_cast<std::uint8_t>(machine.In(0x02) & ~0x04));
    machine.Out(0x64, 0);
  }

  EventDriver driver;
  pc98::Machine machine{&driver};
  velkor::Program program{machine};
};

}  // namespace velkor_test
