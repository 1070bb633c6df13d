/*
 * Decides what happens to unsaved patterns when the window is closed or a quit signal arrives. A
 * close asks the user, while a signal goes straight to a rescue copy. The signal handler only
 * stores the signal number, for PendingQuitSignal to hand out later in ordinary code. Both ways
 * first bring the watch up to date, so that its answer covers the latest edits.
 */
#include "host/sdl/close_guard.h"

#include <SDL_messagebox.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace host {
namespace {

// The type a signal handler may write to. Zero means none, as no signal has that number; a second
// signal replaces the first.
volatile std::sig_atomic_t pending_signal = 0;

extern "C" void RememberSignal(int signal) { pending_signal = signal; }

enum ButtonId : int { kRescueAndQuit = 1, kQuitWithoutSaving = 2, kCancel = 3 };

constexpr const char* kQuestion =
    "The patterns changed since they were last saved or loaded.\n"
    "A rescue copy keeps all twelve slots in a new pattern file beside your files.";

// Must differ from the button ids and from -1, which stands for a box closed without a choice.
constexpr int kNoBox = -2;

// Return picks the rescue copy, Escape cancels; Quit without saving needs a
// click or its own key where the desktop gives buttons one. kNoBox when no
// box could be shown.
int AskOnClose(SDL_Window* window) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kRescueAndQuit, "Save a rescue copy and quit"},
      {0, kQuitWithoutSaving, "Quit without saving"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancel, "Cancel"},
  };
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, window,  "VELKOR", kQuestion,
                               SDL_arraysize(buttons), buttons, nullptr};
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) return kNoBox;
  return chosen;
}

}  // namespace

void CatchQuitSignals() {
  struct sigaction action {};
  action.sa_handler = RememberSignal;
  sigemptyset(&action.sa_mask);
  // sa_flags stays zero, so without SA_RESTART a blocking system call may return early with EINTR.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int PendingQuitSignal() { return pending_signal; }

CloseGuard::CloseGuard(SDL_Window* window, const pc98::Machine& machine, const velkor::Program& program)
    : window_(window), machine_(machine), program_(program), watch_(program) {}

CloseAnswer CloseGuard::OnClose() {
  watch_.Follow();
  if (!watch_.Changed()) return CloseAnswer::kQuit;
  switch (AskOnClose(window_)) {
    case kRescueAndQuit:
      if (Rescue()) return CloseAnswer::kQuit;
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "VELKOR",
                               "The rescue copy could not be written (see the terminal); the window stays open.",
                               window_);
      return CloseAnswer::kStay;
    case kQuitWithoutSaving:
      return CloseAnswer::kQuit;
    case kNoBox:
      // No way to ask: keep the work rather than lose it.
      return Rescue() ? CloseAnswer::kQuit : CloseAnswer::kStay;
    default:  // Cancel, or the box closed without a choice
      return CloseAnswer::kStay;
  }
}

// Returns 128 plus the signal, as shells report it (SIGTERM, 15, gives 143), or 1 if changed
// patterns could not be rescued.
int CloseGuard::OnSignal(int signal) {
  watch_.Follow();
  if (watch_.Changed() && !Rescue()) return 1;
  return 128 + signal;
}

// Reports both outcomes on stderr, which is the terminal that the error box in OnClose points to.
bool CloseGuard::Rescue() {
  std::string error;
  const auto copy = WriteRescueCopy(program_, RescueFolder(machine_.drives()), &error);
  if (!copy) {
    std::fprintf(stderr, "velkor: %s: the rescue copy could not be written\n", error.c_str());
    return false;
  }
  std::fprintf(stderr, "%s\n", RescueReport(*copy, program_.editor).c_str());
  return true;
}

}  // namespace host
