#include "window/close_guard.h"

#include <SDL_messagebox.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace host {
namespace {

volatile std::sig_atomic_t pending_signal = 0;

extern "C" void RememberSignal(int signal) { pending_signal = signal; }

enum ButtonId : int { kRescueAndQuit = 1, kQuitWithoutSaving = 2, kCancel = 3 };

constexpr const char* kCloseQuestion =
    "The patterns changed since they were last saved or loaded.\n"
    "A rescue copy keeps all twelve slots in a new pattern file beside your files.";
constexpr const char* kEndQuestion =
    "VELKOR has ended, and the patterns changed since they were last saved or loaded.\n"
    "A rescue copy keeps all twelve slots in a new pattern file beside your files.";

constexpr int kNoBox = -2;

// The box with its buttons; the answer's id, -1 when it closed without
// one, kNoBox when no box could be shown.
int Ask(SDL_Window* window, const char* question, std::span<const SDL_MessageBoxButtonData> buttons) {
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING,           window,         "VELKOR", question,
                               static_cast<int>(buttons.size()), buttons.data(), nullptr};
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) return kNoBox;
  return chosen;
}

// Return picks the rescue copy, Escape cancels; Quit without saving needs a
// click or its own key where the desktop gives buttons one.
int AskOnClose(SDL_Window* window) {
  static constexpr SDL_MessageBoxButtonData kButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kRescueAndQuit, "Save a rescue copy and quit"},
      {0, kQuitWithoutSaving, "Quit without saving"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancel, "Cancel"},
  };
  return Ask(window, kCloseQuestion, kButtons);
}

// The program has ended and cannot go on: the same choice without Cancel.
// Return picks the rescue copy.
int AskOnEnd(SDL_Window* window) {
  static constexpr SDL_MessageBoxButtonData kButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kRescueAndQuit, "Save a rescue copy and quit"},
      {0, kQuitWithoutSaving, "Quit without saving"},
  };
  return Ask(window, kEndQuestion, kButtons);
}

// The question box runs an event loop of its own, where the pump never
// looks at the signal flag. While the box is up a watcher does: a quit
// signal then keeps the work as it would outside the box and ends the
// process. The program is stopped inside the box meanwhile, so the watcher
// reads the work undisturbed.
class SignalWatch {
 public:
  explicit SignalWatch(const std::function<int(int)>& on_signal)
      : on_signal_(on_signal), thread_([this] { Watch(); }) {}
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;
  ~SignalWatch() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  void Watch() {
    constexpr auto kLook = std::chrono::milliseconds(20);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_) {
      if (const int signal = pending_signal) std::_Exit(on_signal_(signal));
      wake_.wait_for(lock, kLook);
    }
  }

  std::function<int(int)> on_signal_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

void CatchQuitSignals() {
  struct sigaction action {};
  action.sa_handler = RememberSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int PendingQuitSignal() { return pending_signal; }

CloseGuard::CloseGuard(SDL_Window* window, const pc98::Machine& machine, const velkor::Program& program)
    : window_(window), machine_(machine), program_(program), watch_(program) {}

int CloseGuard::AskWatchingSignals(int (*ask)(SDL_Window*)) {
  const SignalWatch signals([this](int signal) { return OnSignal(signal); });
  return ask(window_);
}

CloseAnswer CloseGuard::OnClose() {
  watch_.Follow();
  if (!watch_.Changed()) return CloseAnswer::kQuit;
  switch (AskWatchingSignals(AskOnClose)) {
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

int CloseGuard::OnProgramEnd(int exit_code) {
  watch_.Follow();
  if (!watch_.Changed()) return exit_code;
  for (;;) {
    switch (AskWatchingSignals(AskOnEnd)) {
      case kQuitWithoutSaving:
        return exit_code;
      case kNoBox:
        return Rescue() ? exit_code : 1;
      default:  // the rescue copy, also for a box closed without a choice
        if (Rescue()) return exit_code;
        // The program cannot go on: ask again, so that room can be made
        // or the work be given up knowingly.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "VELKOR",
                                 "The rescue copy could not be written (see the terminal).", window_);
        break;
    }
  }
}

int CloseGuard::OnSignal(int signal) {
  watch_.Follow();
  if (watch_.Changed() && !Rescue()) return 1;
  return 128 + signal;
}

bool CloseGuard::Rescue() {
  const std::vector<RescuePlace> places = RescuePlaces(machine_.drives());
  const RescueOutcome outcome = WriteRescueCopyToFirstPlace(program_, places);
  for (const std::string& refusal : outcome.refusals) {
    std::fprintf(stderr, "velkor: %s: the rescue copy could not be written there\n", refusal.c_str());
  }
  if (!outcome.copy) {
    std::fprintf(stderr, "velkor: the rescue copy could not be written in any of those folders\n");
    return false;
  }
  std::fprintf(stderr, "%s\n", RescueReport(*outcome.copy, program_.editor, places.front().folder).c_str());
  return true;
}

}  // namespace host
