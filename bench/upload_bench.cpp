// The pixels each present hands to the display, and the rows it renders, as
// the window's watch and presenter decide them: the program runs in machine
// time through the main menu (text cursor blinking), the editor (grid cursor
// blinking), paint steps and the test animation. For each, one box around
// every change (how the window once presented) against bands of changed
// rows. Every partly rendered picture is checked against a whole render.
//
//   upload_bench
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/program.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "run/renderer.h"
#include "run/screen_watch.h"
#include "shell/shell.h"

namespace {

struct KeyEvent {
  std::uint64_t frame;
  std::uint8_t scan_code;
  bool down;
};

// Frames run from first_frame up to but not including end_frame, so phases that share a boundary
// never count one present twice. The totals and maxima grow in Count.
struct Phase {
  const char* name;
  std::uint64_t first_frame;
  std::uint64_t end_frame;
  int presents = 0;
  long box_pixels = 0;
  long box_max = 0;
  long band_pixels = 0;
  long band_max = 0;
  long rows_rendered = 0;
};

// Thrown by Wait once the script is used up, to unwind out of RunProgram back to main, where the
// results are printed.
struct Done {};

class Bench : public pc98::Driver, public pc98::MachineObserver {
 public:
  Bench(std::vector<KeyEvent> keys, std::vector<Phase> phases) : keys_(std::move(keys)), phases_(std::move(phases)) {}

  // Moves machine time to `until` or to the next scripted key, whichever comes first. When a key
  // is due it delivers just that one and returns, possibly before `until`; the next call picks up
  // from there.
  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason /*reason*/) override {
    const pc98::Ticks next = next_ < keys_.size() ? pc98::FrameStart(keys_[next_].frame) : End();
    if (next > until) {
      machine.AdvanceTo(until);
      return;
    }
    // The scripted frame may already lie behind the machine's time, and max keeps the clock from
    // being asked to go back.
    machine.AdvanceTo(std::max(machine.now(), next));
    if (next_ == keys_.size()) throw Done{};
    const KeyEvent& key = keys_[next_++];
    if (key.down) {
      machine.keyboard().Press(key.scan_code, machine.now());
    } else {
      machine.keyboard().Release(key.scan_code, machine.now());
    }
  }

  // Renders only the rows the watch reports into partial_, which is never cleared, so a changed
  // row missing from the mask would keep its old pixels and differ from whole_.
  void OnFrame(std::uint64_t frame) override {
    const host::RowMask rows = watch_.ChangedRows(*machine_, frame);
    if (rows == 0) return;
    host::RenderRows(*machine_, frame, rows, partial_);
    host::RenderScreen(*machine_, frame, whole_);
    if (partial_ != whole_) {
      std::fprintf(stderr, "upload_bench: frame %llu: the rows rendered miss a change\n",
                   static_cast<unsigned long long>(frame));
      std::exit(1);
    }
    watch_.Take(*machine_, frame);
    // Count compares whole_ with the previous picture, so shown_ may be replaced only afterwards.
    Count(frame, rows);
    shown_ = whole_;
  }

  // The machine's constructor takes the driver, so the bench exists first and gets its machine
  // here. This must happen before the program runs, because OnFrame dereferences the pointer.
  void Attach(pc98::Machine& machine) { machine_ = &machine; }

  void Print() const {
    std::printf("%-34s %8s %20s %20s %12s\n", "pixels handed to the display", "presents", "one box: mean / max",
                "bands: mean / max", "rows drawn");
    for (const Phase& phase : phases_) {
      // A phase without presents would divide by zero below.
      if (phase.presents == 0) {
        std::printf("%-34s %8d\n", phase.name, 0);
        continue;
      }
      // Pixel means are whole-number divisions, the row mean is not: 1000 pixels over 3 presents
      // print as 333, 10 rows over 3 as 3.3.
      std::printf("%-34s %8d %11ld / %6ld %11ld / %6ld %12.1f\n", phase.name, phase.presents,
                  phase.box_pixels / phase.presents, phase.box_max, phase.band_pixels / phase.presents, phase.band_max,
                  static_cast<double>(phase.rows_rendered) / phase.presents);
    }
  }

 private:
  // Uses the last phase in the list, which therefore has to be the one that ends latest.
  pc98::Ticks End() const { return pc98::FrameStart(phases_.back().end_frame); }

  void Count(std::uint64_t frame, host::RowMask rows) {
    // The first picture has no predecessor to compare with, so it is not counted.
    if (shown_.empty()) return;
    long box = 0;
    if (const auto changed = host::ChangedBox(shown_, whole_)) box = long{changed->width} * changed->height;
    long bands = 0;
    for (const host::PixelBox& band : host::ChangedBands(shown_, whole_, rows)) bands += long{band.width} * band.height;
    // Rows can be reported as changed while the pixels come out the same; such a frame is not a
    // present.
    if (box == 0) return;
    for (Phase& phase : phases_) {
      if (frame < phase.first_frame || frame >= phase.end_frame) continue;
      ++phase.presents;
      phase.box_pixels += box;
      phase.box_max = std::max(phase.box_max, box);
      phase.band_pixels += bands;
      phase.band_max = std::max(phase.band_max, bands);
      phase.rows_rendered += __builtin_popcount(rows);
    }
  }

  std::vector<KeyEvent> keys_;
  std::size_t next_ = 0;
  std::vector<Phase> phases_;
  pc98::Machine* machine_ = nullptr;
  host::ScreenWatch watch_;
  host::Picture partial_;
  host::Picture whole_;
  host::Picture shown_;
};

// Keys at frames: each pressed, and released two frames later.
class Keys {
 public:
  // Returns the frame of the press. The release does not advance frame_, so the next event needs a
  // gap of at least two frames to keep the list in time order.
  std::uint64_t Tap(std::uint8_t scan_code, std::uint64_t after = 6) {
    frame_ += after;
    events_.push_back({frame_, scan_code, true});
    events_.push_back({frame_ + 2, scan_code, false});
    return frame_;
  }
  void Hold(std::uint8_t scan_code, bool down) { events_.push_back({frame_ += 2, scan_code, down}); }
  std::uint64_t Wait(std::uint64_t frames) { return frame_ += frames; }
  std::uint64_t frame() const { return frame_; }
  std::vector<KeyEvent> events() const { return events_; }

 private:
  std::uint64_t frame_ = 0;
  std::vector<KeyEvent> events_;
};

}  // namespace

int main() {
  constexpr std::uint8_t kE = 0x12, kF = 0x20, kT = 0x14, k1 = 0x01, k2 = 0x02, kKeypad5 = 0x47, kKeypad6 = 0x48,
                         kKeypad3 = 0x4C;
  Keys keys;
  std::vector<Phase> phases;
  const std::uint64_t menu = keys.Wait(60);
  const std::uint64_t editor = keys.Tap(kE, 300);
  keys.Wait(60);
  // The editor opens at frame 360 and its idle phase starts at 420, so the frames that draw the
  // editor fall in no phase.
  const std::uint64_t editor_idle = keys.frame();
  const std::uint64_t steps = keys.Wait(300);
  for (int i = 0; i < 8; ++i) keys.Tap(i % 2 == 0 ? kKeypad6 : kKeypad3, 10);
  const std::uint64_t paint = keys.Wait(20);
  for (int i = 0; i < 8; ++i) {
    keys.Tap(kKeypad5, 10);
    keys.Tap(i % 2 == 0 ? kKeypad6 : kKeypad3, 10);
  }
  const std::uint64_t paint_end = keys.Wait(10);
  keys.Hold(pc98::scan::kCtrl, true);
  keys.Tap(kF, 2);
  keys.Hold(pc98::scan::kCtrl, false);
  keys.Wait(60);
  for (const std::uint8_t key : {kT, k1, k2, pc98::scan::kReturn, pc98::scan::kReturn}) keys.Tap(key, 10);
  const std::uint64_t animation = keys.Wait(30);
  const std::uint64_t animation_end = keys.Wait(600);
  // Pressed at frame 1736, where the last phase ends, and released at 1738. End() is then already
  // past, so the following Wait throws Done at once.
  keys.Tap(pc98::scan::kEsc, 0);
  phases.push_back({"main menu, text cursor blinking", menu, editor});
  phases.push_back({"editor, grid cursor blinking", editor_idle, steps});
  phases.push_back({"editor, cursor steps", steps, paint});
  phases.push_back({"editor, paint and step", paint, paint_end});
  phases.push_back({"editor, test animation", animation, animation_end});

  // The bench counts in its own copy of the phases; the vector here keeps its zeros. Being
  // declared before the machine, the bench also outlives it.
  Bench bench(keys.events(), phases);
  auto machine = std::make_unique<pc98::Machine>(&bench);
  machine->SetObserver(&bench);
  bench.Attach(*machine);
  auto program = std::make_unique<velkor::Program>(*machine);
  try {
    velkor::RunProgram(*program);
  } catch (const Done&) {
  } catch (const pc98::ProgramEnded&) {
  }
  bench.Print();
  return 0;
}
