// One run of the program: a machine and the program on it, built together,
// and the run to its end. The script runner, the window and the tests set
// their runs up through it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/program.h"
#include "dos/drives.h"
#include "machine/machine.h"
#include "shell/shell.h"

namespace host {

using Command = void (*)(velkor::Program&);

enum class RunEnd : std::uint8_t {
  kReturned,   // the command returned (a test runs one command by itself)
  kExited,     // the program ended through DOS (4Ch, or the STOP key's default handler)
  kInputOver,  // the machine-time driver had no more input (pc98::InputOver)
};

struct RunResult {
  RunEnd end = RunEnd::kReturned;
  int exit_code = 0;  // the program's, when it exited; 0 otherwise
};

// Runs the command (the whole program, from start-up, unless another is
// given) until it ends. Whatever else a host throws to end a run (the window
// was closed) goes on to the host.
RunResult RunCommand(velkor::Program& program, Command command = velkor::RunProgram);

// A fresh machine, moved by the driver and reported to the observer, with
// the drives given, and a fresh program on it. Both live on the heap: the
// program's fixed arrays are too big for a thread's stack.
class ProgramRun {
 public:
  ProgramRun(pc98::Driver& driver, pc98::MachineObserver* observer, const pc98::Drives& drives = {});

  pc98::Machine& machine() { return *machine_; }
  const pc98::Machine& machine() const { return *machine_; }
  velkor::Program& program() { return *program_; }
  const velkor::Program& program() const { return *program_; }

  RunResult Run(Command command = velkor::RunProgram) { return RunCommand(*program_, command); }

 private:
  std::unique_ptr<pc98::Machine> machine_;
  std::unique_ptr<velkor::Program> program_;
};

}  // namespace host
