/*
 * Connects the machine to the browser page: page events wait in queues, PumpInput drains them into
 * the key matrix and the mouse's planned keys, and changed text rows go out as RGBA. Sleep gives
 * control to the browser until a timeout or new input. input_since_check_ ties input to output:
 * PumpInput sets it, Present clears it, and Idle redraws and checks the folder only while it is
 * set. Whenever picture_ is rendered, watch_ must take the same frame, or later changes are
 * measured against the wrong screen. Attach has to run before input is pumped.
 */
#include "web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/frame_tick.h"
#include "machine/scan_codes.h"

// The page's functions (page/velkor-page.js), called from the run.
// NOLINTBEGIN
EM_JS(void, velkor_page_show, (const std::uint8_t* rgba, int top, int rows), { Module.velkorShow(rgba, top, rows); });
EM_JS(void, velkor_page_lamps, (int bits), { Module.velkorLamps(bits); });
EM_JS(void, velkor_page_beep, (), { Module.velkorBeep(); });
EM_JS(void, velkor_page_history, (int undo_steps, int redo_steps), { Module.velkorHistory(undo_steps, redo_steps); });
EM_JS(void, velkor_page_refused, (), { Module.velkorRefused(); });
EM_JS(void, velkor_page_sync, (), { Module.velkorSync(); });
// The count travels as a double, which JavaScript takes as a plain number, exact up to 2^53.
EM_JS(void, velkor_page_key_wait, (double events_taken, int feeding), { Module.velkorKeyWait(events_taken, feeding); });
// Resolves after `ms` milliseconds, or at once when the page queues a key.
EM_ASYNC_JS(int, velkor_page_wait, (double ms), { return await Module.velkorWait(ms); });
// NOLINTEND

namespace host {

// The time taken here is the zero of WallTicks. The first signature is the baseline, so files
// already in the folder cause no sync.
WebHost::WebHost(std::string synced_folder, bool keypad_digits)
    : synced_folder_(std::move(synced_folder)), start_ms_(emscripten_get_now()), keypad_digits_(keypad_digits) {
  synced_signature_ = FolderSignature();
}

// Keeps pointers to both objects, so they must outlive their use here.
void WebHost::Attach(pc98::Machine& machine, velkor::Program& program) {
  machine_ = &machine;
  program_ = &program;
  hands_.emplace(machine, program);
  UpdateLamps(machine);
}

void WebHost::QueueKey(PageKey key) { keys_.push_back(std::move(key)); }

void WebHost::Repaint() {
  // Before the first render there is no picture to send.
  if (!picture_.empty()) Show(kAllRows);
}

pc98::Ticks WebHost::WallTicks() const {
  const double us = (emscripten_get_now() - start_ms_) * 1000.0;
  const auto whole = static_cast<pc98::Ticks>(us < 0 ? 0 : us);
  // Whole seconds and the remainder are scaled apart, which keeps the products small in long runs:
  // 2,500,000 us gives 2 seconds of ticks plus 500,000/1,000,000 of a second.
  return whole / 1'000'000 * pc98::kTicksPerSecond + whole % 1'000'000 * pc98::kTicksPerSecond / 1'000'000;
}

// Order matters: the release of all keys comes first, then queued keys, then the mouse, then the
// planned keys that are due. Returns whether any of it may have changed what the machine sees;
// mouse events alone do not count.
bool WebHost::PumpInput(pc98::Machine& machine) {
  bool changed = false;
  if (release_all_) {
    release_all_ = false;
    held_.ReleaseAll(machine.keyboard(), machine.now());
    changed = true;
  }
  if (hands_) hands_->Follow();
  while (!keys_.empty()) {
    // The rest the key finds is the one before its command.
    if (hands_) hands_->Follow();
    const PageKey key = std::move(keys_.front());
    keys_.pop_front();
    ++events_taken_;
    // HandleKey stands left of the || so that it runs for each key; the other way round, keys
    // after the first change would be skipped.
    changed = HandleKey(machine, key) || changed;
  }
  while (!mice_.empty()) {
    HandleMouse(mice_.front());
    mice_.pop_front();
    ++events_taken_;
  }
  if (hands_ && hands_->Feed()) changed = true;
  UpdateLamps(machine);
  if (changed) input_since_check_ = true;
  return changed;
}

// Returns true when the machine or the lamps may have changed, false for keys that were swallowed
// or had no effect.
bool WebHost::HandleKey(pc98::Machine& machine, const PageKey& key) {
  if (help_) {
    // The key press that closes the help is used up here and does not reach the program; key
    // releases are swallowed too.
    if (key.down) {
      help_.reset();
      Show(kAllRows);
    }
    return false;
  }
  if (key.down && key.ctrl && key.shift && (key.code == "F11" || key.code == "F12")) {
    // CTRL+SHIFT+F11 undo, CTRL+SHIFT+F12 redo, as in the window. The CTRL
    // and SHIFT went to the machine: let go of them there, so that the
    // editor sees no key of the page's.
    held_.ReleaseAll(machine.keyboard(), machine.now());
    UndoRedo(machine, key.code == "F11");
    return true;
  }
  if (key.down && key.code == "F11") {
    // SHIFT+F11 the key help, CTRL+F11 the laptop keypad switch, as in the
    // window; F11 alone is the page's fullscreen.
    if (key.shift) {
      held_.ReleaseAll(machine.keyboard(), machine.now());
      // The picture is rendered afresh and then stays frozen, since Present draws nothing while
      // help_ is set. Closing the help shows this picture again.
      help_ = ProgramView(machine, *program_).Screen();
      RenderScreen(machine, machine.frame(), picture_);
      watch_.Take(machine, machine.frame());
      Show(kAllRows);
      return true;
    }
    if (key.ctrl) {
      // Keys must come up before the switch: a Digit1 pressed earlier would be released as
      // Numpad1, which is not down, and the 1 would stay held.
      held_.ReleaseAll(machine.keyboard(), machine.now());
      keypad_digits_ = !keypad_digits_;
      UpdateLamps(machine);
      return true;
    }
    return false;
  }
  const std::string_view code = keypad_digits_ ? KeypadCodeFor(key.code) : std::string_view(key.code);
  // A real key drops what the mouse still planned.
  if (key.down && hands_ && Pc98KeyForCode(code)) hands_->OnRealKey();
  return key.down ? held_.Down(code, machine.keyboard(), machine.now())
                  : held_.Up(code, machine.keyboard(), machine.now());
}

void WebHost::HandleMouse(const PageMouse& mouse) {
  // With the help open, mouse events are dropped, though PumpInput still counts them as taken.
  if (!hands_ || help_) return;
  switch (mouse.kind) {
    case PageMouse::Kind::kPress:
      hands_->Press(mouse.x, mouse.y, mouse.right ? MouseButton::kRight : MouseButton::kLeft);
      break;
    case PageMouse::Kind::kMove:
      hands_->Move(mouse.x, mouse.y);
      break;
    case PageMouse::Kind::kRelease:
      hands_->Release();
      break;
  }
}

bool WebHost::FeedDue() const {
  if (!hands_ || machine_ == nullptr) return false;
  const auto due = hands_->NextDue();
  // The later of the two clocks decides, so a key is due as soon as either has reached it.
  return due && *due <= std::max(machine_->now(), WallTicks());
}

void WebHost::UndoRedo(pc98::Machine& machine, bool undo) {
  // Without hands_ nothing can be undone, which counts as refused.
  const bool done = hands_ && (undo ? hands_->Undo() : hands_->Redo());
  if (!done) velkor_page_refused();
  UpdateLamps(machine);
}

SleepResult WebHost::Sleep(pc98::Ticks ticks) {
  // Input already queued must be handled first; sleeping now would delay it until the timeout.
  if (!keys_.empty() || !mice_.empty() || release_all_ || FeedDue()) return SleepResult::kInput;
  // The mouse's next planned key wakes the sleep.
  if (hands_ && machine_ != nullptr) {
    // The inner min stops the unsigned subtraction from wrapping: due 500 at wall 300 leaves 200,
    // due 300 at wall 500 leaves 0.
    if (const auto due = hands_->NextDue()) ticks = std::min(ticks, *due - std::min(*due, WallTicks()));
  }
  const double ms = static_cast<double>(ticks) * 1000.0 / static_cast<double>(pc98::kTicksPerSecond);
  // Under a millisecond the browser's timers cannot help: the next call
  // finds the wall clock there.
  if (ms < 1.0) return SleepResult::kUnwatched;
  return velkor_page_wait(ms) != 0 ? SleepResult::kInput : SleepResult::kQuiet;
}

void WebHost::Idle(pc98::Machine& machine) {
  if (!input_since_check_) return;
  Present(machine);
  // The program answered a key: a save or a kill has returned by now.
  SyncIfChanged();
}

// The earliest time at which the screen or the planned input can change. 0 means something is
// pending now; the highest tick value means no change is foreseen.
pc98::Ticks WebHost::QuietUntil(const pc98::Machine& machine) const {
  if (input_since_check_ || help_ || watch_.Changed(machine, machine.frame())) return 0;
  pc98::Ticks until = ~pc98::Ticks{0};
  if (const auto frame = watch_.NextPhaseChange(machine, machine.frame())) until = pc98::FrameStart(*frame);
  if (machine.FrameHandlerRuns()) {
    if (program_ == nullptr) return 0;
    if (const auto ticks = velkor::TicksUntilScreenChange(*program_)) {
      // The count is in frames: at frame 100 with 5 to go, the limit is the start of frame 105.
      until = std::min(until, pc98::FrameStart(machine.frame() + static_cast<std::uint64_t>(*ticks)));
    }
  }
  if (hands_) {
    if (const auto due = hands_->NextDue()) until = std::min(until, *due);
  }
  return until;
}

void WebHost::OnBeep(std::uint64_t /*frame*/) { velkor_page_beep(); }

void WebHost::OnFrame(std::uint64_t frame) {
  if (machine_ == nullptr) return;
  // Frames the machine passes while catching up with the wall clock go
  // unseen; the one it catches up at is shown.
  if (pc98::FrameAt(WallTicks()) > frame + 1) return;
  // Present may already have drawn this frame, for instance from Idle.
  if (presented_frame_ == machine_->frame()) return;
  Present(*machine_);
}

void WebHost::Present(pc98::Machine& machine) {
  const std::uint64_t frame = machine.frame();
  // Cleared even when no row changed or the help is open, since the input has now been looked at.
  input_since_check_ = false;
  if (help_) return;
  const RowMask rows = watch_.ChangedRows(machine, frame);
  if (rows == 0) return;
  RenderRows(machine, frame, rows, picture_);
  watch_.Take(machine, frame);
  presented_frame_ = frame;
  Show(rows);
}

void WebHost::Show(RowMask rows) {
  const Picture* shown = &picture_;
  if (help_) {
    // The help is drawn on a copy, so picture_ stays intact for when it closes.
    with_help_ = picture_;
    DrawHelpOverlay(*help_, with_help_);
    shown = &with_help_;
    rows = kAllRows;
  }
  // The buffer always covers the whole picture, so rows not converted now keep their earlier
  // bytes.
  rgba_.resize(static_cast<std::size_t>(kPictureWidth) * kPictureHeight * 4);
  int row = 0;
  while (row < kTextRows) {
    // Neighbouring rows are joined: with bits 0, 2 and 3 set, the page gets two calls, one for row
    // 0 and one for rows 2-3.
    if ((rows & (RowMask{1} << row)) == 0) {
      ++row;
      continue;
    }
    const int first = row;
    while (row < kTextRows && (rows & (RowMask{1} << row)) != 0) ++row;
    const std::size_t begin = static_cast<std::size_t>(first) * kTextRowHeight * kPictureWidth;
    const std::size_t end = static_cast<std::size_t>(row) * kTextRowHeight * kPictureWidth;
    for (std::size_t i = begin; i < end; ++i) {
      const std::uint32_t pixel = (*shown)[i];
      // Pixels hold red in bits 16-23, green in 8-15 and blue in 0-7: 0xFF8000 becomes the bytes
      // FF 80 00, then full alpha.
      rgba_[i * 4] = static_cast<std::uint8_t>(pixel >> 16);
      rgba_[i * 4 + 1] = static_cast<std::uint8_t>(pixel >> 8);
      rgba_[i * 4 + 2] = static_cast<std::uint8_t>(pixel);
      rgba_[i * 4 + 3] = 0xFF;
    }
    velkor_page_show(rgba_.data(), first * kTextRowHeight, (row - first) * kTextRowHeight);
  }
}

void WebHost::UpdateLamps(const pc98::Machine& machine) {
  const std::uint8_t locks = machine.keyboard().GroupState(pc98::kShiftStateGroup);
  const int bits =
      ((locks & pc98::kKanaBit) != 0 ? 1 : 0) | ((locks & pc98::kCapsBit) != 0 ? 2 : 0) | (keypad_digits_ ? 4 : 0);
  if (hands_) {
    const bool editor = hands_->in_editor();
    // Outside the editor both counts are shown as 0, whatever hands_ holds.
    const std::pair<int, int> steps{editor ? hands_->undo_count() : 0, editor ? hands_->redo_count() : 0};
    if (steps != history_shown_) {
      history_shown_ = steps;
      velkor_page_history(steps.first, steps.second);
    }
  }
  // lamps_ starts at -1, which no bit pattern equals, so the first call always reaches the page.
  if (bits == lamps_) return;
  lamps_ = bits;
  velkor_page_lamps(bits);
}

void WebHost::SyncIfChanged() {
  std::string signature = FolderSignature();
  if (signature == synced_signature_) return;
  // Stored before the page is told, so the same change is reported once.
  synced_signature_ = std::move(signature);
  velkor_page_sync();
}

std::string WebHost::FolderSignature() const {
  std::string signature;
  std::error_code ec;
  // A file of 1200 bytes adds "NAME:1200:" with its time and "/". Errors are not thrown: an
  // unreadable folder gives an empty signature, and an entry that stat cannot read is left out.
  for (std::filesystem::directory_iterator it(synced_folder_, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat info {};
    if (::stat(it->path().c_str(), &info) != 0) continue;
    signature += it->path().filename().string();
    signature += ':' + std::to_string(info.st_size) + ':' + std::to_string(info.st_mtime) + '/';
  }
  return signature;
}

void PageDriver::Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) {
  // The page is told before the driver waits, because that wait may sleep.
  if (reason == pc98::WaitReason::kKey && !machine.keyboard().HasKeyWord()) {
    velkor_page_key_wait(static_cast<double>(host_.events_taken()), host_.feeding() ? 1 : 0);
  }
  driver_.Wait(machine, until, reason);
}

}  // namespace host
