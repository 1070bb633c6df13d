// Undo, redo and the mouse, measured: the cost of following the editor's
// rests (snapshot and delta) per key of a long editing script, the memory a
// step takes, the time from an undo to its whole picture, and in machine
// time the frames per painted cell of a mouse drag across a 48 x 48 grid and
// of a click on the far corner.
//
// Goals: at most 20 us and 1 KB per step on average; an undo with its
// picture within one frame (17.7 ms).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "run/program_history.h"
#include "run/program_run.h"
#include "run/renderer.h"
#include "run/script.h"
#include "run/script_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// A script driver that follows the rests with a history of its own, timed.
class TimedDriver : public host::ScriptDriver {
 public:
  explicit TimedDriver(std::vector<std::string>& errors) : ScriptDriver(errors) {}
  void Follow(host::ProgramHistory& history) { history_ = &history; }
  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) override {
    Timed();
    // At the rest after the last key: every step undone, each with its
    // whole picture.
    if (history_ != nullptr && pending() == 0 && undo_times.empty() && history_->view().RestsAtKeyWait()) {
      host::Picture picture;
      for (;;) {
        const auto start = Clock::now();
        if (!history_->Undo()) break;
        host::RenderScreen(machine, machine.frame(), picture);
        undo_times.push_back(Microseconds(Clock::now() - start));
      }
    }
    MachineTimeDriver::Wait(machine, until, reason);
  }
  std::vector<double> undo_times;
  void BeforeEvent(pc98::Machine& /*machine*/) override { Timed(); }
  Clock::duration spent{};
  long calls = 0;

 private:
  void Timed() {
    if (history_ == nullptr) return;
    const auto start = Clock::now();
    history_->Follow();
    spent += Clock::now() - start;
    ++calls;
  }
  host::ProgramHistory* history_ = nullptr;
};

std::string Ctrl(const std::string& key) { return "press CTRL\nkey " + key + "\nrelease CTRL\n"; }

// A long editing session: painting, strokes, colours, slots, blocks, flips,
// make and read data, push and pop, the palette.
std::string LongScript(int commands) {
  const std::vector<std::string> pool = {"key KP6\n",
                                         "key KP3 KP3\n",
                                         "key KP7\n",
                                         "key KP5\n",
                                         "key KP0\n",
                                         "key KP2\nkey KP5\n",
                                         "key KP4\nkey KP5\n",
                                         "press SPACE\nkey KP6 KP3 KP2 KP1 KP4\nrelease SPACE\n",
                                         "press GRPH\nkey KP4 KP8\nrelease GRPH\n",
                                         "key C 2\n",
                                         "key C 5\n",
                                         "key C 3\n",
                                         "key KANA KP6 KANA\n",
                                         "key KANA KP4 KANA\n",
                                         "key Z\n",
                                         "key X\n",
                                         "key F Y\n",
                                         "key M Y\n",
                                         Ctrl("X"),
                                         Ctrl("Y"),
                                         Ctrl("D"),
                                         Ctrl("F"),
                                         Ctrl("R"),
                                         "key KP+\n",
                                         "key KP=\n",
                                         "key RETURN\n",
                                         "key P 1 5\n",
                                         "key HOMECLR\n"};
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  std::string script = "key E\n";
  for (int i = 0; i < commands; ++i) script += pool[pick(random)];
  return script;
}

struct Run {
  std::vector<std::string> errors;
  TimedDriver driver{errors};
  host::ProgramRun run{driver, nullptr};
  explicit Run(const std::string& script) {
    driver.Play(host::ParseScript(script).steps, 0);
    driver.Attach(run.machine(), run.program());
  }
};

void MeasureFollowing(int commands) {
  const std::string script = LongScript(commands);
  Run plain(script);
  const auto plain_start = Clock::now();
  plain.run.Run();
  const auto plain_time = Clock::now() - plain_start;

  Run timed(script);
  host::ProgramHistory history(timed.run.machine(), timed.run.program());
  timed.driver.Follow(history);
  timed.run.Run();
  const auto rests = static_cast<double>(timed.run.machine().flushing_reads());
  const auto& undos = timed.driver.undo_times;
  const double steps = static_cast<double>(undos.size());
  std::printf("long script: %d commands, %.0f rests (keys), %.0f steps, machine time %.1f s, run %.1f ms\n", commands,
              rests, steps, static_cast<double>(timed.run.machine().frame()) / 56.42, Microseconds(plain_time) / 1000);
  std::printf("  following the rests: %.2f us per rest, %.2f us per step; %ld calls\n",
              Microseconds(timed.driver.spent) / rests, Microseconds(timed.driver.spent) / steps, timed.driver.calls);
  std::printf("  memory: %.0f bytes per step (%.1f KB for %.0f steps; limit 16 MB)\n",
              static_cast<double>(history.bytes()) / steps, static_cast<double>(history.bytes()) / 1024.0, steps);

  double total = 0;
  for (const double us : undos) total += us;
  std::printf("  undo to picture: %.1f us on average, %.1f us at worst, over %zu undos (a frame is 17,724 us)\n",
              total / steps, *std::max_element(undos.begin(), undos.end()), undos.size());
}

// The frames from the end of `before` to the end of `before` + `more`.
std::uint64_t FramesOf(const std::string& before, const std::string& more) {
  Run a(before);
  a.run.Run();
  Run b(before + more);
  b.run.Run();
  return b.run.machine().frame() - a.run.machine().frame();
}

void MeasureMouse() {
  std::string to48 = "key E\nkey S 6 6 RETURN";
  for (int i = 0; i < 16; ++i) to48 += " 6";
  to48 += " RETURN\nkey KP5\n";  // a first key: the editor's first step delay is spent
  // Cell (x, y) is at dots 8x + 8 .. 8x + 15 across, 8y + 8 .. 8y + 15 down.
  const auto dot = [](int cell) { return std::to_string(8 * cell + 12); };
  const std::uint64_t diagonal = FramesOf(to48, "drag " + dot(0) + " " + dot(0) + " " + dot(47) + " " + dot(47) + "\n");
  const std::uint64_t across = FramesOf(to48, "drag " + dot(0) + " " + dot(20) + " " + dot(47) + " " + dot(20) + "\n");
  const std::uint64_t corner = FramesOf(to48, "click " + dot(47) + " " + dot(47) + "\n");
  const std::uint64_t first = FramesOf("key E\n", "click " + dot(31) + " " + dot(31) + "\n");
  const std::uint64_t keys = FramesOf(
      to48, "press SPACE\nkey" + std::string() + [] {
        std::string k;
        for (int i = 0; i < 47; ++i) k += " KP6";
        return k;
      }() + "\nrelease SPACE\n");
  const auto repeated = [](const std::string& key, int n) {
    std::string k = "key";
    for (int i = 0; i < n; ++i) k += " " + key;
    return k + "\n";
  };
  const std::uint64_t plain_moves = FramesOf(to48, repeated("KP3", 12));
  const std::uint64_t shift_moves = FramesOf(to48, "press SHIFT\n" + repeated("KP3", 11) + "release SHIFT\n");
  // The editor's first step of a run of moves waits 30 frames, the later
  // ones 2 (core/frame_tick.cpp): the mouse's moves pay the same.
  std::printf("keys: 12 keypad moves %llu frames; 11 with SHIFT held %llu frames\n",
              static_cast<unsigned long long>(plain_moves), static_cast<unsigned long long>(shift_moves));
  std::printf("mouse, 48 x 48 grid, machine time (56.42 frames a second):\n");
  std::printf("  drag corner to corner: %llu frames for 48 cells, %.2f frames a cell\n",
              static_cast<unsigned long long>(diagonal), static_cast<double>(diagonal) / 48.0);
  std::printf("  drag across a row: %llu frames for 48 cells, %.2f frames a cell\n",
              static_cast<unsigned long long>(across), static_cast<double>(across) / 48.0);
  std::printf("  the same row by keys (SPACE held, keypad 6): %llu frames, %.2f frames a cell\n",
              static_cast<unsigned long long>(keys), static_cast<double>(keys) / 48.0);
  std::printf("  click on the far corner from (0, 0): %llu frames, %.2f s\n", static_cast<unsigned long long>(corner),
              static_cast<double>(corner) / 56.42);
  std::printf("  the first click of a session (32 x 32, far corner): %llu frames, %.2f s\n",
              static_cast<unsigned long long>(first), static_cast<double>(first) / 56.42);
}

}  // namespace

int main() {
  MeasureFollowing(3000);
  MeasureMouse();
  return 0;
}
