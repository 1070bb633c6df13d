#include "window/sdl_host.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "machine/scan_codes.h"
#include "run/rescue_copy.h"
#include "window/close_guard.h"
#include "window/key_map.h"
#include "window/lamp_strip.h"
#include "window/screenshot.h"
#include "window/window_manager.h"
#include "window/x11_socket.h"

namespace host {
namespace {

constexpr const char* kTitle = "VELKOR";
constexpr pc98::Ticks kMutedBeepFlashTicks = pc98::TicksFromMilliseconds(100);

}  // namespace

SdlHost::SdlHost(SDL_Window* window, BeeperAudio* audio, const WindowLook& look)
    : window_(window),
      audio_(audio),
      presenter_(window, look.fit),
      start_(std::chrono::steady_clock::now()),
      keypad_digits_(look.keypad_digits),
      help_(presenter_),
      fullscreen_(window, presenter_),
      title_(window),
      x_socket_(X11Socket(window)) {
  if (ClearToBlack(window_)) presenter_.StartOnBlack();
  // The pointer shows over the picture as everywhere.
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlHost::AttachProgram(velkor::Program& program) {
  program_ = &program;
  if (machine_ != nullptr) hands_ = std::make_unique<EditHands>(*machine_, program);
}

void SdlHost::ShowFirst(pc98::Machine& machine) {
  UpdateLamps(machine);
  // The program's first screen is shown as soon as it waits, like an
  // answer to a key, not at the next frame.
  input_since_check_ = true;
}

pc98::Ticks SdlHost::WallTicks() const {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  const auto us = static_cast<pc98::Ticks>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
  return us / 1'000'000 * pc98::kTicksPerSecond + us % 1'000'000 * pc98::kTicksPerSecond / 1'000'000;
}

bool SdlHost::PumpInput(pc98::Machine& machine) {
  x_traffic_ = false;
  if (close_guard_ != nullptr) close_guard_->Follow();
  if (const int signal = PendingQuitSignal()) HandleQuit(machine, signal);
  bool keys = false;
  if (hands_) hands_->Follow();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        HandleQuit(machine, 0);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // The rest the key finds is the one before its command.
        if (hands_) hands_->Follow();
        keys = HandleKey(machine, event.key) || keys;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event.button);
        break;
      case SDL_MOUSEMOTION:
        HandleMouseMotion(event.motion);
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(machine, event.window);
        break;
      default:
        break;
    }
  }
  if (title_.EndMessageIfDue(WallTicks())) x_traffic_ = true;
  if (flash_until_ && WallTicks() >= *flash_until_) flash_until_.reset();
  if (hands_ && hands_->Feed()) keys = true;
  UpdateLamps(machine);
  if (keys) input_since_check_ = true;
  return keys;
}

void SdlHost::HandleMouseButton(const SDL_MouseButtonEvent& button) {
  if (hands_ == nullptr || machine_ == nullptr || help_.open()) return;
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  if (button.button != SDL_BUTTON_LEFT && button.button != SDL_BUTTON_RIGHT) return;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (down && button.y >= height - kLampStripHeight) {
    if (const auto mark = StripMarkAt(lamps_, button.x)) UndoRedo(*machine_, *mark == StripMark::kUndo);
    return;
  }
  if (!down) {
    hands_->Release();
    return;
  }
  if (const auto dot = PictureDot(button.x, button.y)) {
    hands_->Press(dot->first, dot->second, button.button == SDL_BUTTON_LEFT ? MouseButton::kLeft : MouseButton::kRight);
  }
}

void SdlHost::HandleMouseMotion(const SDL_MouseMotionEvent& motion) {
  if (hands_ == nullptr || (motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK)) == 0) return;
  // Beyond the picture the stroke follows the grid's edge.
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const PictureFit fit = presenter_.FitIn(width, height);
  if (fit.width <= 0 || fit.height <= 0) return;
  const int x = std::clamp((motion.x - fit.x) * kPictureWidth / fit.width, 0, kPictureWidth - 1);
  const int y = std::clamp((motion.y - fit.y) * kPictureHeight / fit.height, 0, kPictureHeight - 1);
  hands_->Move(x, y);
}

std::optional<std::pair<int, int>> SdlHost::PictureDot(int x, int y) const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const PictureFit fit = presenter_.FitIn(width, height);
  if (x < fit.x || y < fit.y || x >= fit.x + fit.width || y >= fit.y + fit.height) return std::nullopt;
  return std::pair{(x - fit.x) * kPictureWidth / fit.width, (y - fit.y) * kPictureHeight / fit.height};
}

void SdlHost::UndoRedo(pc98::Machine& machine, bool undo) {
  const bool done = hands_ != nullptr && (undo ? hands_->Undo() : hands_->Redo());
  if (done) {
    // The answer is shown as soon as the program waits again (it does).
    input_since_check_ = true;
  } else {
    flash_until_ = WallTicks() + kMutedBeepFlashTicks;
  }
  UpdateLamps(machine);
}

bool SdlHost::HandleKey(pc98::Machine& machine, const SDL_KeyboardEvent& key) {
  // The machine's keyboard makes its own repeats; the host's are dropped.
  if (key.repeat != 0) return false;
  const SDL_Scancode scancode = key.keysym.scancode;
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return false;
  const bool down = key.type == SDL_KEYDOWN;
  key_pressed_ = key_pressed_ || down;
  if (help_.open()) {
    if (down) CloseHelp();
    return false;
  }
  if (down) {
    switch (WindowKeyFor(scancode, key.keysym.mod)) {
      case WindowKey::kFullscreen:
        ToggleFullscreen();
        return false;
      case WindowKey::kScreenshot:
        if ((key.keysym.mod & KMOD_SHIFT) != 0 && program_ != nullptr &&
            program_->editor.ColourMode == velkor::kColourMode16) {
          WritePalette();
        } else {
          TakeScreenshot(machine);
        }
        return false;
      case WindowKey::kKeypadDigits:
        ToggleKeypadDigits(machine);
        return true;
      case WindowKey::kKeyHelp:
        OpenHelp(machine);
        return false;
      case WindowKey::kUndo:
      case WindowKey::kRedo:
        // The CTRL (and SHIFT) of the key went to the machine: let go of
        // there, so that the editor sees no key of the host's.
        ReleaseAllKeys(machine);
        UndoRedo(machine, WindowKeyFor(scancode, key.keysym.mod) == WindowKey::kUndo);
        return true;
      case WindowKey::kSound:
        LookForSound();
        return false;
      case WindowKey::kNone:
        break;
    }
  }
  const SDL_Scancode pc98_key = keypad_digits_ ? KeypadKeyFor(scancode) : scancode;
  if (down && hands_ && Pc98KeyFor(pc98_key)) hands_->OnRealKey();
  return down ? held_.Down(pc98_key, machine.keyboard(), machine.now())
              : held_.Up(pc98_key, machine.keyboard(), machine.now());
}

void SdlHost::HandleWindowEvent(pc98::Machine& machine, const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      presenter_.Repaint();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys let go of outside the window send no key up.
      ReleaseAllKeys(machine);
      break;
    default:
      break;
  }
}

void SdlHost::HandleQuit(pc98::Machine& machine, int signal) {
  if (close_guard_ == nullptr) throw WindowClosed{signal == 0 ? 0 : 128 + signal};
  if (signal != 0) throw WindowClosed{close_guard_->OnSignal(signal)};
  if (close_guard_->OnClose() == CloseAnswer::kQuit) throw WindowClosed{0};
  // The box took the keyboard and covered the picture.
  ReleaseAllKeys(machine);
  presenter_.Repaint();
  x_traffic_ = true;
}

void SdlHost::ReleaseAllKeys(pc98::Machine& machine) { held_.ReleaseAll(machine.keyboard(), machine.now()); }

SleepResult SdlHost::Sleep(pc98::Ticks ticks) {
  const auto us = static_cast<std::int64_t>(ticks * 1'000'000 / pc98::kTicksPerSecond);
  if (us <= 0) return SleepResult::kUnwatched;
  // A key the mouse planned goes in without a sleep.
  if (FeedDue()) return SleepResult::kInput;
  if (x_socket_ >= 0) {
    // Events that SDL or Xlib took in already do not show on the socket:
    // after calls that talk to the server, look at the queue first.
    if (x_traffic_ || HousekeepingDue() || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
      return SleepResult::kInput;
    }
    pollfd watch{x_socket_, POLLIN, 0};
    const timespec timeout{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1000};
    // Data on the socket, or a signal (SDL makes SIGINT a quit event).
    return ppoll(&watch, 1, &timeout, nullptr) != 0 ? SleepResult::kInput : SleepResult::kQuiet;
  }
  if (us >= 1000) {
    // Whole milliseconds, waking at once when an event arrives; the rest
    // is slept by the next call.
    const bool event = SDL_WaitEventTimeout(nullptr, static_cast<int>(us / 1000)) != 0;
    return event ? SleepResult::kInput : SleepResult::kQuiet;
  }
  std::this_thread::sleep_for(std::chrono::microseconds(us));
  return SleepResult::kUnwatched;
}

bool SdlHost::FeedDue() const {
  if (!hands_ || machine_ == nullptr) return false;
  const auto due = hands_->NextDue();
  return due && *due <= std::max(machine_->now(), WallTicks());
}

SleepResult SdlHost::SleepIgnoringInput(pc98::Ticks ticks) {
  const auto us = static_cast<std::int64_t>(ticks * 1'000'000 / pc98::kTicksPerSecond);
  if (us <= 0) return SleepResult::kUnwatched;
  // Without a file to watch, only a signal (a quit) ends it early.
  const timespec timeout{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1000};
  ppoll(nullptr, 0, &timeout, nullptr);
  return SleepResult::kUnwatched;
}

bool SdlHost::HousekeepingDue() const {
  const pc98::Ticks now = WallTicks();
  const auto title_due = title_.message_ends();
  return (title_due && now >= *title_due) || (flash_until_ && now >= *flash_until_);
}

void SdlHost::Idle(pc98::Machine& machine) {
  // The answer to a key is shown at once, even in a frame that was shown
  // already (the cursor blinked at its start, say).
  if (input_since_check_) Present(machine);
}

pc98::Ticks SdlHost::QuietUntil(const pc98::Machine& machine) const {
  // A change not shown yet is shown at the next frame.
  if (input_since_check_ || watch_.Changed(machine, machine.frame())) return 0;
  pc98::Ticks until = ~pc98::Ticks{0};
  if (const auto frame = watch_.NextPhaseChange(machine, machine.frame())) until = pc98::FrameStart(*frame);
  if (machine.FrameHandlerRuns()) {
    // The vertical sync is unmasked only while the editor's frame tick is
    // on it (as ProgramView::Screen reads it too); what else a handler draws, and
    // when, is unknown.
    if (program_ == nullptr) return 0;
    if (const auto ticks = ProgramView(machine, *program_).FramesUntilPictureChange()) {
      until = std::min(until, pc98::FrameStart(machine.frame() + static_cast<std::uint64_t>(*ticks)));
    }
  }
  for (const auto& due : {title_.message_ends(), flash_until_}) {
    if (due) until = std::min(until, *due);
  }
  if (hands_) {
    if (const auto due = hands_->NextDue()) until = std::min(until, *due);
  }
  return until;
}

void SdlHost::OnBeep(std::uint64_t /*frame*/) {
  if (audio_ != nullptr && audio_->Beep()) return;
  flash_until_ = WallTicks() + kMutedBeepFlashTicks;
  if (machine_ != nullptr) UpdateLamps(*machine_);
}

void SdlHost::UpdateLamps(const pc98::Machine& machine) {
  const std::uint8_t locks = machine.keyboard().GroupState(pc98::kShiftStateGroup);
  Lamps lamps;
  lamps.kana = (locks & pc98::kKanaBit) != 0;
  lamps.caps = (locks & pc98::kCapsBit) != 0;
  lamps.keypad_digits = keypad_digits_;
  lamps.flash = flash_until_.has_value();
  if (hands_ && hands_->in_editor()) {
    lamps.history = true;
    lamps.undo_steps = hands_->undo_count();
    lamps.redo_steps = hands_->redo_count();
  }
  lamps.hint = !key_pressed_;
  if (lamps == lamps_) return;
  lamps_ = lamps;
  presenter_.ShowLamps(lamps);
  title_.ShowLamps(lamps);
  x_traffic_ = true;
}

void SdlHost::ShowPicture(RowMask rows) { help_.Show(picture_, rows); }

void SdlHost::OpenHelp(pc98::Machine& machine) {
  // The SHIFT of SHIFT+F11 went to the machine: it is let go of there.
  ReleaseAllKeys(machine);
  const HelpScreen screen = program_ != nullptr ? ProgramView(machine, *program_).Screen() : HelpScreen::kMenu;
  RenderScreen(machine, machine.frame(), picture_);
  help_.Open(screen, picture_);
  x_traffic_ = true;
}

void SdlHost::CloseHelp() {
  help_.Close(picture_);
  x_traffic_ = true;
}

void SdlHost::LookForSound() {
  if (audio_ == nullptr) {
    ShowTitle(std::string(kTitle) + " - sound off (--mute)");
  } else if (audio_->LookAgain()) {
    ShowTitle(std::string(kTitle) + " - sound on");
  } else {
    ShowTitle(std::string(kTitle) + " - no sound device: a beep flashes the lamp strip");
  }
}

void SdlHost::ToggleKeypadDigits(pc98::Machine& machine) {
  // Keys held now would be let go of under their other meaning.
  ReleaseAllKeys(machine);
  keypad_digits_ = !keypad_digits_;
  UpdateLamps(machine);
}

void SdlHost::OnFrame(std::uint64_t frame) {
  if (machine_ == nullptr) return;
  // While the machine catches up with the wall clock, its frames pass
  // unseen; the one it catches up at is shown.
  if (pc98::FrameAt(WallTicks()) > frame + 1) return;
  PresentIfChanged(*machine_);
}

void SdlHost::PresentIfChanged(pc98::Machine& machine) {
  if (presented_frame_ == machine.frame()) return;
  Present(machine);
}

void SdlHost::Present(pc98::Machine& machine) {
  const std::uint64_t frame = machine.frame();
  input_since_check_ = false;
  // Only the rows that may have changed are rendered; the rest of picture_
  // is still the picture last shown.
  const RowMask rows = watch_.ChangedRows(machine, frame);
  if (rows == 0) return;
  RenderRows(machine, frame, rows, picture_);
  watch_.Take(machine, frame);
  ShowPicture(rows);
  x_traffic_ = true;
  presented_frame_ = frame;
}

void SdlHost::ToggleFullscreen() {
  fullscreen_.Toggle();
  x_traffic_ = true;
}

void SdlHost::TakeScreenshot(const pc98::Machine& machine) {
  Picture shot;
  RenderScreen(machine, machine.frame(), shot);
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  std::string error;
  const auto path = ec ? std::nullopt : SaveScreenshot(shot, folder, &error);
  if (path) {
    ShowTitle(std::string(kTitle) + " - screenshot " + path->string());
  } else {
    ShowTitle(std::string(kTitle) + " - screenshot failed: " + (ec ? ec.message() : error));
  }
}

// Beside the pattern files: where the rescue copy goes too.
void SdlHost::WritePalette() {
  const std::filesystem::path folder = machine_ != nullptr ? RescueFolder(machine_->drives()) : ".";
  std::string error;
  const auto path = SavePalette(program_->tools.AnalogPalette, folder, &error);
  if (path) {
    ShowTitle(std::string(kTitle) + " - palette " + path->string());
  } else {
    ShowTitle(std::string(kTitle) + " - palette failed: " + error);
  }
}

void SdlHost::ShowTitle(const std::string& text) {
  title_.ShowMessage(text, WallTicks());
  x_traffic_ = true;
}

}  // namespace host
