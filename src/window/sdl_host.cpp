#include "window/sdl_host.h"

#include <SDL.h>

#include <algorithm>

#include "run/program_view.h"
#include "window/close_guard.h"

namespace host {

SdlHost::SdlHost(SDL_Window* window, BeeperAudio* audio, const WindowLook& look)
    : audio_(audio),
      show_(window, look.fit, traffic_),
      fullscreen_(window, show_.presenter()),
      title_(window),
      lamps_(show_.presenter(), title_, traffic_),
      input_(window, show_.presenter(), lamps_, look.keypad_digits),
      commands_(clock_, title_, traffic_, audio),
      sleeper_(window) {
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
  show_.AnswerDue();
}

pc98::Ticks SdlHost::WallTicks() const { return clock_.Now(); }

bool SdlHost::PumpInput(pc98::Machine& machine) {
  traffic_.since_events = false;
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
        Act(machine, input_.Button(event.button, show_.help_open(), hands_.get()));
        break;
      case SDL_MOUSEMOTION:
        input_.Motion(event.motion, hands_.get());
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(machine, event.window);
        break;
      default:
        break;
    }
  }
  if (title_.EndMessageIfDue(WallTicks())) traffic_.Note();
  if (lamps_.flash_ends()) lamps_.EndFlashIfDue(WallTicks());
  if (hands_ && hands_->Feed()) keys = true;
  UpdateLamps(machine);
  if (keys) show_.AnswerDue();
  return keys;
}

bool SdlHost::HandleKey(pc98::Machine& machine, const SDL_KeyboardEvent& key) {
  const WindowInput::KeyOutcome outcome = input_.Key(machine, key, show_.help_open(), hands_.get());
  Act(machine, outcome.action);
  return outcome.machine_keys;
}

void SdlHost::Act(pc98::Machine& machine, HostAction action) {
  switch (action) {
    case HostAction::kNone:
      break;
    case HostAction::kFullscreen:
      ToggleFullscreen();
      break;
    case HostAction::kPalette:
      if (program_ != nullptr && program_->editor.ColourMode == velkor::kColourMode16) {
        commands_.Palette(machine_, *program_);
      } else {
        commands_.Screenshot(machine);
      }
      break;
    case HostAction::kScreenshot:
      commands_.Screenshot(machine);
      break;
    case HostAction::kKeypadDigits:
      UpdateLamps(machine);
      break;
    case HostAction::kOpenHelp:
      OpenHelp(machine);
      break;
    case HostAction::kCloseHelp:
      show_.CloseHelp();
      break;
    case HostAction::kUndo:
    case HostAction::kRedo:
      UndoRedo(machine, action == HostAction::kUndo);
      break;
    case HostAction::kSound:
      commands_.LookForSound();
      break;
  }
}

void SdlHost::UndoRedo(pc98::Machine& machine, bool undo) {
  const bool done = hands_ != nullptr && (undo ? hands_->Undo() : hands_->Redo());
  if (done) {
    // The answer is shown as soon as the program waits again (it does).
    show_.AnswerDue();
  } else {
    lamps_.Flash(WallTicks());
  }
  UpdateLamps(machine);
}

void SdlHost::HandleWindowEvent(pc98::Machine& machine, const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      show_.presenter().Repaint();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys let go of outside the window send no key up.
      input_.ReleaseAll(machine);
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
  input_.ReleaseAll(machine);
  show_.presenter().Repaint();
  traffic_.Note();
}

SleepResult SdlHost::Sleep(pc98::Ticks ticks) {
  if (WindowSleeper::TooShort(ticks)) return SleepResult::kUnwatched;
  // A key the mouse planned goes in without a sleep.
  if (FeedDue()) return SleepResult::kInput;
  // After calls that talk to the server, SDL's queue may hold events the
  // socket does not show.
  if (sleeper_.watches_socket() && (traffic_.since_events || HousekeepingDue())) return SleepResult::kInput;
  return sleeper_.Sleep(ticks);
}

SleepResult SdlHost::SleepIgnoringInput(pc98::Ticks ticks) { return WindowSleeper::SleepIgnoringInput(ticks); }

bool SdlHost::FeedDue() const {
  if (!hands_ || machine_ == nullptr) return false;
  const auto due = hands_->NextDue();
  return due && *due <= std::max(machine_->now(), WallTicks());
}

bool SdlHost::HousekeepingDue() const {
  const pc98::Ticks now = WallTicks();
  const auto title_due = title_.message_ends();
  const auto flash_due = lamps_.flash_ends();
  return (title_due && now >= *title_due) || (flash_due && now >= *flash_due);
}

void SdlHost::Idle(pc98::Machine& machine) {
  // The answer to a key is shown at once, even in a frame that was shown
  // already (the cursor blinked at its start, say).
  if (show_.answer_due()) show_.Present(machine);
}

pc98::Ticks SdlHost::QuietUntil(const pc98::Machine& machine) const {
  // A change not shown yet is shown at the next frame.
  pc98::Ticks until = show_.QuietUntil(machine);
  if (until == 0) return 0;
  if (machine.FrameHandlerRuns()) {
    // The vertical sync is unmasked only while the editor's frame tick is
    // on it (as ProgramView::Screen reads it too); what else a handler draws, and
    // when, is unknown.
    if (program_ == nullptr) return 0;
    if (const auto ticks = ProgramView(machine, *program_).FramesUntilPictureChange()) {
      until = std::min(until, pc98::FrameStart(machine.frame() + static_cast<std::uint64_t>(*ticks)));
    }
  }
  for (const auto& due : {title_.message_ends(), lamps_.flash_ends()}) {
    if (due) until = std::min(until, *due);
  }
  if (hands_) {
    if (const auto due = hands_->NextDue()) until = std::min(until, *due);
  }
  return until;
}

void SdlHost::OnBeep(std::uint64_t /*frame*/) {
  if (audio_ != nullptr && audio_->Beep()) return;
  lamps_.Flash(WallTicks());
  if (machine_ != nullptr) UpdateLamps(*machine_);
}

void SdlHost::OnFrame(std::uint64_t frame) {
  if (machine_ == nullptr) return;
  // While the machine catches up with the wall clock, its frames pass
  // unseen; the one it catches up at is shown.
  if (pc98::FrameAt(WallTicks()) > frame + 1) return;
  show_.PresentIfChanged(*machine_);
}

void SdlHost::UpdateLamps(const pc98::Machine& machine) {
  lamps_.Update(machine, {input_.keypad_digits(), input_.key_pressed()}, hands_.get());
}

void SdlHost::OpenHelp(const pc98::Machine& machine) {
  const HelpScreen screen = program_ != nullptr ? ProgramView(machine, *program_).Screen() : HelpScreen::kMenu;
  show_.OpenHelp(machine, screen);
}

void SdlHost::ToggleFullscreen() {
  fullscreen_.Toggle();
  traffic_.Note();
}

}  // namespace host
