#include "window/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "core/program.h"
#include "machine/machine.h"
#include "run/program_run.h"
#include "run/realtime_driver.h"
#include "window/audio.h"
#include "window/close_guard.h"
#include "window/key_map.h"
#include "window/quiet_stderr.h"
#include "window/sdl_host.h"

namespace host {
namespace {

// SDL falls back to video drivers that draw nowhere when there is no
// display; they count only when the user asked for one.
bool ShowsOnScreen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string_view name(driver);
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked != nullptr && name == asked;
}

// The screen's usable area for a window: the first display's, less the
// panels of the desktop.
std::optional<SDL_Rect> UsableArea() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return std::nullopt;
  return usable;
}

// The window's first size fits the usable area with its frame (the title
// line) on the screen: the scale asked for, or the largest smaller one
// that fits. The frame is known once the window is shown; when it does
// not fit with it, the window is made smaller and centred again. A --scale
// too large is one line on stderr.
int FitToScreen(SDL_Window* window, const WindowOptions& options, int scale) {
  const auto usable = UsableArea();
  if (!usable) return scale;
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  const int fitting = LargestScaleThatFits(scale, usable->w - left - right, usable->h - top - bottom, options.aspect);
  if (fitting < scale) {
    SDL_SetWindowSize(window, kPictureWidth * fitting, PictureHeightAt(fitting, options.aspect) + kLampStripHeight);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  return fitting;
}

// The window reads keys as keys and never text, but SDL's video start sets
// up text input all the same: Xlib's input method parses the locale's
// compose table (thousands of lines, most of SDL's start-up CPU), and the
// input-method support connects to the session bus, forking a bus launcher
// when none is known. An empty compose table, and no bus where none was
// given, spare the window both before it maps.
void SkipTextInputSetUp() {
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

// SDL for the run: video, and audio unless muted; shut down in reverse.
class SdlSession {
 public:
  SdlSession() = default;
  ~SdlSession() {
    audio_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  bool OpenWindow(const WindowOptions& options) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Quit signals keep changed work (close_guard.h) instead of becoming a
    // close that would ask in a box.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchQuitSignals();
    // The window surface straight on the display server (shared memory on
    // X11): only the changed box of a frame travels. The accelerated path
    // re-uploads and redraws whole frames and loads the OpenGL stack, which
    // without a GPU costs five times the CPU and a hundred megabytes. The
    // environment variable SDL_FRAMEBUFFER_ACCELERATION still decides.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SkipTextInputSetUp();
    int init = 0;
    {
      const QuietStderr quiet;
      init = SDL_Init(SDL_INIT_VIDEO);
    }
    if (init != 0) {
      std::fprintf(stderr, "velkor: no display to open the window on (%s); use --script FILE to run without one\n",
                   SDL_GetError());
      return false;
    }
    if (!ShowsOnScreen()) {
      std::fprintf(stderr, "velkor: no display to open the window on; use --script FILE to run without one\n");
      return false;
    }
    // --fullscreen goes through the window's own key (SdlHost), so that
    // leaving fullscreen finds the window's size and place.
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    const int wanted = options.scale == 0 ? kDefaultScale : options.scale;
    const auto usable = UsableArea();
    int scale = usable ? LargestScaleThatFits(wanted, usable->w, usable->h, options.aspect) : wanted;
    window_ = SDL_CreateWindow("VELKOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPictureWidth * scale,
                               PictureHeightAt(scale, options.aspect) + kLampStripHeight, flags);
    if (window_ == nullptr) {
      std::fprintf(stderr, "velkor: cannot open the window (%s); use --script FILE to run without one\n",
                   SDL_GetError());
      return false;
    }
    scale = FitToScreen(window_, options, scale);
    if (options.scale != 0 && scale < options.scale && usable) {
      std::fprintf(stderr,
                   "velkor: --scale %d: the window would not fit the screen (%d x %d usable); using --scale %d\n",
                   options.scale, usable->w, usable->h, scale);
    }
    // Keys are read as keys; no text input or input method is needed.
    SDL_StopTextInput();
    return true;
  }

  // The beeper, not yet open: Open starts the sound system and finds its
  // device on a thread of the beeper's own while the first frame is drawn.
  void CreateAudio() { audio_ = std::make_unique<BeeperAudio>(); }
  // A missing audio device only mutes the beeper.
  void OpenAudio() {
    if (!audio_) return;
    // Devices come and go without the program's notice.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
    audio_->Open();
  }

  SDL_Window* window() const { return window_; }
  BeeperAudio* audio() const { return audio_.get(); }

 private:
  SDL_Window* window_ = nullptr;
  std::unique_ptr<BeeperAudio> audio_;
};

}  // namespace

int RunWindow(const WindowOptions& options) {
  SdlSession sdl;
  if (!sdl.OpenWindow(options)) return 1;
  if (!options.mute) sdl.CreateAudio();

  WindowLook look;
  look.fit = FitOptions{options.aspect, options.smooth};
  look.keypad_digits = options.keypad_digits;
  SdlHost sdl_host(sdl.window(), sdl.audio(), look);
  if (options.fullscreen) sdl_host.StartFullscreen();
  RealTimeDriver driver(sdl_host);
  host::ProgramRun run(driver, &sdl_host, options.drives);
  sdl_host.Attach(run.machine());
  sdl_host.ShowFirst(run.machine());
  sdl.OpenAudio();

  velkor::Program& program = run.program();
  ApplyColourSettings(options.colours, program);
  sdl_host.AttachProgram(program);
  // The work as the settings leave it counts as kept.
  CloseGuard close_guard(sdl.window(), run.machine(), program);
  sdl_host.SetCloseGuard(&close_guard);
  RunResult result;
  try {
    result = run.Run();
  } catch (const WindowClosed& closed) {
    return closed.exit_code;
  }
  if (result.end != RunEnd::kExited) return result.exit_code;
  // The program's last screen stays behind the question.
  sdl_host.ShowLast(run.machine());
  return close_guard.OnProgramEnd(result.exit_code);
}

}  // namespace host
