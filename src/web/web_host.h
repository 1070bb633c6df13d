// The page's side of the run: the clock, the browser's key events (queued
// by the page, into the key matrix), sleeping until a key or a timeout
// (the program's waits become promises through ASYNCIFY), the picture on
// the canvas (only the text rows that changed), the lamps, the key help and
// the beep; and drive A:'s sync into IndexedDB once the program changed a
// file there (a save or a kill).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/program.h"
#include "machine/machine.h"
#include "run/edit_hands.h"
#include "run/help_overlay.h"
#include "run/program_view.h"
#include "run/realtime_driver.h"
#include "run/renderer.h"
#include "run/screen_watch.h"
#include "web/web_keys.h"

namespace host {

// A mouse event from the page, in picture dots (0-639, 0-399).
struct PageMouse {
  enum class Kind : std::uint8_t { kPress, kMove, kRelease } kind = Kind::kPress;
  int x = 0;
  int y = 0;
  bool right = false;
};

struct PageKey {
  std::string code;  // KeyboardEvent.code
  bool down = false;
  bool shift = false;
  bool ctrl = false;
};

class WebHost : public HostPort, public pc98::MachineObserver {
 public:
  // The folder whose changes are synced to IndexedDB (drive A:).
  explicit WebHost(std::string synced_folder, bool keypad_digits = false);

  void Attach(pc98::Machine& machine, velkor::Program& program);
  // A key from the page; wakes a sleeping wait.
  void QueueKey(PageKey key);
  // A mouse event on the picture; wakes a sleeping wait.
  void QueueMouse(PageMouse mouse) { mice_.push_back(mouse); }
  // The page lost the keyboard: every key is let go of.
  void QueueReleaseAll() { release_all_ = true; }
  // The page asks for the whole picture again (after a reload of the canvas).
  void Repaint();
  // Syncs drive A: now when a file there changed since the last sync.
  void SyncIfChanged();
  // How many of the page's key and mouse events the run has taken in, and
  // whether keys the mouse planned are still to be played.
  std::uint64_t events_taken() const { return events_taken_; }
  bool feeding() const { return hands_ && hands_->NextDue().has_value(); }

  // HostPort
  pc98::Ticks WallTicks() const override;
  bool PumpInput(pc98::Machine& machine) override;
  SleepResult Sleep(pc98::Ticks ticks) override;
  void Idle(pc98::Machine& machine) override;
  pc98::Ticks QuietUntil(const pc98::Machine& machine) const override;

  // MachineObserver
  void OnBeep(std::uint64_t frame) override;
  void OnFrame(std::uint64_t frame) override;

 private:
  bool HandleKey(pc98::Machine& machine, const PageKey& key);
  void HandleMouse(const PageMouse& mouse);
  // The mouse's planned keys are due now.
  bool FeedDue() const;
  // CTRL+SHIFT+F11 undo, CTRL+SHIFT+F12 redo, at the editor's rest, as in the
  // window; a refused one flashes the lamp strip.
  void UndoRedo(pc98::Machine& machine, bool undo);
  void Present(pc98::Machine& machine);
  // Puts the text rows of the picture (with the help over it while that is
  // open) on the canvas, each run of rows at once.
  void Show(RowMask rows);
  void UpdateLamps(const pc98::Machine& machine);
  // Names, sizes and times of the files in the synced folder.
  std::string FolderSignature() const;

  std::string synced_folder_;
  std::string synced_signature_;
  pc98::Machine* machine_ = nullptr;
  const velkor::Program* program_ = nullptr;
  double start_ms_;
  std::deque<PageKey> keys_;
  std::uint64_t events_taken_ = 0;
  bool release_all_ = false;
  WebHeldKeys held_;
  bool keypad_digits_;
  ScreenWatch watch_;
  Picture picture_;
  Picture with_help_;
  std::vector<std::uint8_t> rgba_;  // what the canvas shows, 4 bytes a pixel
  std::optional<std::uint64_t> presented_frame_;
  bool input_since_check_ = true;
  std::optional<HelpScreen> help_;
  int lamps_ = -1;  // KANA, CAPS, KEYPAD as bits 0-2, as last shown
  std::deque<PageMouse> mice_;
  std::optional<EditHands> hands_;             // undo, redo and the mouse
  std::pair<int, int> history_shown_{-1, -1};  // undo and redo steps, as last shown
};

}  // namespace host

namespace host {

// The real-time driver, telling the page each time the program waits for a
// key with an empty key buffer, how many of its events the run had taken in
// by then and whether the mouse's keys are still being played: the moment
// the script runner plays its next step, which the page's tests wait for.
class PageDriver : public pc98::Driver {
 public:
  explicit PageDriver(WebHost& host) : host_(host), driver_(host) {}

  pc98::Ticks Now(const pc98::Machine& machine) const override { return driver_.Now(machine); }
  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) override;

 private:
  WebHost& host_;
  RealTimeDriver driver_;
};

}  // namespace host
