// The window's side of the run: the clock and the event pump, which hands
// events to the window's parts (input, picture, lamps, title, fullscreen,
// sleeper) and does what the window's keys ask. A frame is rendered and
// presented only when the picture changed: at the start of a machine frame,
// and as soon as the program waits after a key.
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <cstdint>
#include <memory>

#include "core/program.h"
#include "machine/machine.h"
#include "run/edit_hands.h"
#include "run/realtime_driver.h"
#include "window/audio.h"
#include "window/fullscreen_switch.h"
#include "window/lamp_panel.h"
#include "window/picture_fit.h"
#include "window/picture_show.h"
#include "window/server_traffic.h"
#include "window/wall_clock.h"
#include "window/window_commands.h"
#include "window/window_input.h"
#include "window/window_sleeper.h"
#include "window/window_title.h"

namespace host {

class CloseGuard;

// Thrown out of a wait when the window is closed or a quit signal came;
// ends the run, like the program's own exit, with that process exit code.
// Nothing in the program catches it.
struct WindowClosed {
  int exit_code = 0;
};

// How the window shows the machine: the picture's shape and fit, and
// whether the laptop keypad switch starts on.
struct WindowLook {
  FitOptions fit;
  bool keypad_digits = false;
};

class SdlHost : public HostPort, public pc98::MachineObserver {
 public:
  // audio may be null (muted: beeps flash the lamp strip instead, as they
  // do while the beeper has no device).
  SdlHost(SDL_Window* window, BeeperAudio* audio, const WindowLook& look = {});

  void Attach(pc98::Machine& machine) { machine_ = &machine; }
  // Asked before a close ends the run; none: every close ends it.
  void SetCloseGuard(CloseGuard* guard) { close_guard_ = guard; }
  // The program whose analog palette the palette key writes, and whose
  // editor the undo and redo keys and the mouse work in.
  void AttachProgram(velkor::Program& program);
  // Goes fullscreen as the fullscreen key does (--fullscreen).
  void StartFullscreen() { ToggleFullscreen(); }
  // The window's first picture is the program's first screen, shown as soon
  // as the program first waits (a few hundred microseconds in): drawing the
  // empty machine before it would be one more whole present in the way.
  void ShowFirst(pc98::Machine& machine);
  // The program has ended: its last screen, shown now.
  void ShowLast(pc98::Machine& machine) { show_.Present(machine); }

  // HostPort
  pc98::Ticks WallTicks() const override;
  bool PumpInput(pc98::Machine& machine) override;
  SleepResult Sleep(pc98::Ticks ticks) override;
  SleepResult SleepIgnoringInput(pc98::Ticks ticks) override;
  void Idle(pc98::Machine& machine) override;
  pc98::Ticks QuietUntil(const pc98::Machine& machine) const override;

  // MachineObserver
  void OnBeep(std::uint64_t frame) override;
  void OnFrame(std::uint64_t frame) override;

 private:
  bool HandleKey(pc98::Machine& machine, const SDL_KeyboardEvent& key);
  // Does what a window key or a click asks.
  void Act(pc98::Machine& machine, HostAction action);
  void HandleWindowEvent(pc98::Machine& machine, const SDL_WindowEvent& event);
  // Undo or redo; a refusal flashes the lamp strip.
  void UndoRedo(pc98::Machine& machine, bool undo);
  // A close of the window or a quit signal: throws WindowClosed unless the
  // user chose to stay.
  void HandleQuit(pc98::Machine& machine, int signal);
  void ToggleFullscreen();
  // SHIFT+F11: the key help over the picture; any key closes it, and no key
  // reaches the machine while it is open.
  void OpenHelp(const pc98::Machine& machine);
  // The lamps as the machine and the switches are now.
  void UpdateLamps(const pc98::Machine& machine);
  // The title message or a flash is over: work that the event pump does,
  // due even when no event comes.
  bool HousekeepingDue() const;
  // A planned key of the mouse is due now.
  bool FeedDue() const;

  BeeperAudio* audio_;
  pc98::Machine* machine_ = nullptr;
  CloseGuard* close_guard_ = nullptr;
  const velkor::Program* program_ = nullptr;
  std::unique_ptr<EditHands> hands_;
  WallClock clock_;
  ServerTraffic traffic_;
  PictureShow show_;
  FullscreenSwitch fullscreen_;
  WindowTitle title_;
  LampPanel lamps_;
  WindowInput input_;
  WindowCommands commands_;
  WindowSleeper sleeper_;
};

}  // namespace host
