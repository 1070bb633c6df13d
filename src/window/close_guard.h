// Closing the window never throws work away unasked. When the work changed
// since the program last saved or loaded, the window's close asks in a
// message box (a rescue copy and quit, quit without saving, or cancel), and
// so does the program's own end (without cancel, since it cannot go on); a
// quit signal (SIGTERM, SIGINT, SIGHUP), also while that box asks, or a
// close where no box can be shown, writes the rescue copy at once and says
// where on standard error.
// With nothing changed every close ends the run at once.
#pragma once

#include <SDL_video.h>

#include <memory>

#include "machine/machine.h"
#include "run/rescue_copy.h"

namespace host {

// Sends SIGTERM, SIGINT and SIGHUP to a flag that the event pump reads,
// instead of ending the process (or becoming SDL's quit event).
void CatchQuitSignals();
// The quit signal that arrived, or 0.
int PendingQuitSignal();

enum class CloseAnswer : std::uint8_t { kQuit, kStay };

class CloseGuard {
 public:
  // The rescue copy goes to the folder of the machine's drives.
  CloseGuard(SDL_Window* window, const pc98::Machine& machine, const velkor::Program& program);

  // The program saved or loaded: its work counts as kept again.
  void Follow() { watch_.Follow(); }
  // The window is being closed: asks when work would be lost.
  CloseAnswer OnClose();
  // The program ended (M at the menu) with this exit code: asks when work
  // would be lost (a rescue copy, or quit without saving); the process
  // exit code.
  int OnProgramEnd(int exit_code);
  // A quit signal: keeps changed work; the process exit code.
  int OnSignal(int signal);

 private:
  // Shows a question box while a watcher keeps the work on a quit signal.
  int AskWatchingSignals(int (*ask)(SDL_Window*));
  // Writes the rescue copy and reports on stderr; false on failure.
  bool Rescue();

  SDL_Window* window_;
  const pc98::Machine& machine_;
  const velkor::Program& program_;
  WorkWatch watch_;
};

}  // namespace host
