// The window's side of the run: the clock, the SDL event loop (keys into the
// key matrix, window events, the fullscreen and screenshot keys), sleeping,
// presenting frames and the beeper. A frame is rendered and presented only
// when the picture changed: at the start of a machine frame, and as soon as
// the program waits after a key (its answer need not wait for the frame).
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "core/program.h"
#include "machine/machine.h"
#include "run/edit_hands.h"
#include "run/help_overlay.h"
#include "run/realtime_driver.h"
#include "run/renderer.h"
#include "run/screen_watch.h"
#include "window/audio.h"
#include "window/fullscreen_switch.h"
#include "window/help_view.h"
#include "window/key_map.h"
#include "window/presenter.h"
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
  void ShowLast(pc98::Machine& machine) { Present(machine); }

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
  // Returns true when a key of the machine went down or up.
  bool HandleKey(pc98::Machine& machine, const SDL_KeyboardEvent& key);
  void HandleWindowEvent(pc98::Machine& machine, const SDL_WindowEvent& event);
  void HandleMouseButton(const SDL_MouseButtonEvent& button);
  void HandleMouseMotion(const SDL_MouseMotionEvent& motion);
  // The picture dot under a window pixel, if the picture is there.
  std::optional<std::pair<int, int>> PictureDot(int x, int y) const;
  // Undo or redo; a refusal flashes the lamp strip.
  void UndoRedo(pc98::Machine& machine, bool undo);
  // A close of the window or a quit signal: throws WindowClosed unless the
  // user chose to stay.
  void HandleQuit(pc98::Machine& machine, int signal);
  void ReleaseAllKeys(pc98::Machine& machine);
  // Presents a changed picture once per machine frame.
  void PresentIfChanged(pc98::Machine& machine);
  // Presents a changed picture now.
  void Present(pc98::Machine& machine);
  void ToggleFullscreen();
  void ToggleKeypadDigits(pc98::Machine& machine);
  // CTRL+F12: a mute beeper looks for a sound device again; the title
  // says what came of it.
  void LookForSound();
  // SHIFT+F11: the key help over the picture; any key closes it, and no key
  // reaches the machine while it is open.
  void OpenHelp(pc98::Machine& machine);
  void CloseHelp();
  // Shows picture_, with the help over it while that is open.
  void ShowPicture(RowMask rows);
  // The lamps as the machine and the switches are now, into the strip and
  // the title.
  void UpdateLamps(const pc98::Machine& machine);
  void TakeScreenshot(const pc98::Machine& machine);
  // SHIFT with the screenshot key in 16-colour mode.
  void WritePalette();
  void ShowTitle(const std::string& text);
  // The title message is over: work that the event pump does, due even
  // when no event comes.
  bool HousekeepingDue() const;
  // A planned key of the mouse is due now.
  bool FeedDue() const;

  SDL_Window* window_;
  BeeperAudio* audio_;
  pc98::Machine* machine_ = nullptr;
  CloseGuard* close_guard_ = nullptr;
  const velkor::Program* program_ = nullptr;
  std::unique_ptr<EditHands> hands_;
  Presenter presenter_;
  ScreenWatch watch_;
  Picture picture_;  // the current picture, rendered row by row as it changes
  std::chrono::steady_clock::time_point start_;
  std::optional<std::uint64_t> presented_frame_;
  // Keys went down or up since the picture was last compared: the program
  // may have drawn its answer before the next frame starts.
  bool input_since_check_ = false;
  HeldKeys held_;
  bool key_pressed_ = false;  // a key went down since the start: the help hint is gone
  bool keypad_digits_ = false;
  HelpView help_;
  Lamps lamps_;
  // A muted beep shows until then.
  std::optional<pc98::Ticks> flash_until_;
  FullscreenSwitch fullscreen_;
  WindowTitle title_;
  int x_socket_;  // -1 when not on X11
  // SDL talked to the X server since events were last taken in, and may
  // have queued some that the socket no longer shows.
  bool x_traffic_ = true;
};

}  // namespace host
