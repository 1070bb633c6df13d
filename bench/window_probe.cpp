// Measures the window as a user meets it, under an X server of its own
// (Xvfb): how soon the first frame is on screen after launch, the cost of the
// idle window (CPU and wakeups of all its threads) in the main menu and in
// the editor (both with a blinking cursor), a beep, the test animation, how
// long a key takes to reach the screen, and resident memory; and the same
// for the bare SDL2 window (bare_window.cpp) in the same run.
//
//   window_probe PATH/TO/velkor [SECONDS [PATH/TO/bare_window]]
//   window_probe PATH/TO/velkor --start-up ROUNDS PATH/TO/bare_window [--wm]
//   window_probe PATH/TO/velkor --idle-without-device ROUNDS PATH/TO/bare_window [--wm] [SECONDS]
//   window_probe PATH/TO/velkor --held-key ROUNDS PATH/TO/bare_window [--wm] [SECONDS]
//
// The other forms compare one thing with the bare window, in ROUNDS rounds
// of both in turn, and print the medians: the start-up (to the mapped
// window and to the first frame), the idle cost without a sound device (no
// SDL_AUDIODRIVER, as on a machine without a sound card), and the cost of a
// key held down. --wm runs a window manager (openbox) on the display.
// velkor runs with its own defaults except for SDL's dummy audio driver, so
// that the beeper has a device without a sound card. Keys are sent
// through the XTest extension, as real key events; the screen is read back
// from the X server.
#if __has_include(<X11/extensions/XTest.h>)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#define VELKOR_PROBE_X11 1
#endif

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU seconds a process's threads have run so far, to the nanosecond (the
// scheduler's own count; /proc/PID/stat counts in 10 ms ticks).
double CpuSeconds(pid_t pid) {
  double total = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double ns = 0;
    if (schedstat >> ns) total += ns / 1e9;
  }
  return total;
}

std::string StatusLine(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1);
  }
  return "?";
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& folder, int display_fd,
            const std::vector<std::pair<std::string, std::string>>& env) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // An empty value takes the variable out of the environment.
  for (const auto& [name, value] : env) {
    if (value.empty()) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
  const int null_fd = open("/dev/null", O_WRONLY);
  dup2(null_fd, STDOUT_FILENO);
  dup2(null_fd, STDERR_FILENO);
  if (display_fd >= 0) dup2(display_fd, 3);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

std::string StartXvfb(pid_t* pid) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  *pid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"}, "", fds[1], {});
  close(fds[1]);
  pollfd watch{fds[0], POLLIN, 0};
  char buffer[16] = {};
  std::string display;
  if (poll(&watch, 1, 10000) > 0 && read(fds[0], buffer, sizeof buffer - 1) > 0) {
    const std::string_view number(buffer, std::strcspn(buffer, "\n"));
    display.append(":").append(number);
  }
  close(fds[0]);
  return display;
}

#if VELKOR_PROBE_X11

constexpr int kScale = 2;

// Whether any pixel of the window's box (in window pixels) is not black.
bool AnyLit(Display* x, Window window, int left, int top, int width, int height) {
  XImage* image =
      XGetImage(x, window, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool lit = false;
  for (int y = 0; y < height && !lit; ++y) {
    for (int x_px = 0; x_px < width; ++x_px) {
      if ((XGetPixel(image, x_px, y) & 0xFFFFFF) != 0) {
        lit = true;
        break;
      }
    }
  }
  XDestroyImage(image);
  return lit;
}

void Tap(Display* x, KeySym key) {
  const KeyCode code = XKeysymToKeycode(x, key);
  XTestFakeKeyEvent(x, code, True, 0);
  XTestFakeKeyEvent(x, code, False, 0);
  XFlush(x);
}

void TapWith(Display* x, KeySym modifier, KeySym key) {
  const KeyCode held = XKeysymToKeycode(x, modifier);
  XTestFakeKeyEvent(x, held, True, 0);
  Tap(x, key);
  XTestFakeKeyEvent(x, held, False, 0);
  XFlush(x);
}

// A box of the window in picture pixels (the window shows them 2x).
struct Box {
  int x, y, width, height;
};

// Waits until the box is lit (or dark); milliseconds from `sent`, or -1.
double WaitForBox(Display* x, Window window, const Box& box, bool lit, Clock::time_point sent) {
  while (MillisecondsSince(sent) < 1000) {
    if (AnyLit(x, window, box.x * kScale, box.y * kScale, box.width * kScale, box.height * kScale) == lit) {
      return MillisecondsSince(sent);
    }
  }
  return -1;
}

// The pixels of a box of the window, in picture pixels.
std::vector<unsigned long> Pixels(Display* x, Window window, const Box& box) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(x, window, box.x * kScale, box.y * kScale, static_cast<unsigned>(box.width * kScale),
                            static_cast<unsigned>(box.height * kScale), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  for (int y = 0; y < box.height * kScale; ++y) {
    for (int x_px = 0; x_px < box.width * kScale; ++x_px) pixels.push_back(XGetPixel(image, x_px, y) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return pixels;
}

// Waits until the box differs from what it showed; milliseconds from
// `sent`, or -1.
double WaitForChange(Display* x, Window window, const Box& box, const std::vector<unsigned long>& before,
                     Clock::time_point sent) {
  while (MillisecondsSince(sent) < 1000) {
    if (Pixels(x, window, box) != before) return MillisecondsSince(sent);
  }
  return -1;
}

// Context switches of every thread of the process: each wakeup from a sleep
// is one.
long Switches(pid_t pid) {
  long total = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        total += std::stol(line.substr(line.find(':') + 1));
      }
    }
  }
  return total;
}

struct Cost {
  double cpu_percent = 0;
  double wakeups_per_second = 0;
};

Cost IdleCost(pid_t pid, double seconds) {
  const double cpu = CpuSeconds(pid);
  const long switches = Switches(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return {100.0 * (CpuSeconds(pid) - cpu) / seconds, static_cast<double>(Switches(pid) - switches) / seconds};
}

struct Latency {
  double median = -1;
  double p90 = -1;
  double max = -1;
  std::size_t count = 0;
};

Latency Summary(std::vector<double> ms) {
  Latency latency;
  if (ms.empty()) return latency;
  std::sort(ms.begin(), ms.end());
  latency = {ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back(), ms.size()};
  return latency;
}

// Taps `on` until the box lights, then `off` until it goes dark; 25 rounds
// at random moments in the frame.
Latency LightAndClear(Display* x, Window window, KeySym on, KeySym off, const Box& box) {
  std::vector<double> ms;
  std::mt19937 random(1);
  std::uniform_int_distribution<int> pause_ms(60, 140);
  for (int i = 0; i < 25; ++i) {
    for (const bool first : {true, false}) {
      const Clock::time_point sent = Clock::now();
      Tap(x, first ? on : off);
      const double taken = WaitForBox(x, window, box, first, sent);
      if (taken >= 0) ms.push_back(taken);
      std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
    }
  }
  return Summary(ms);
}

// Taps `on` and `off` in turn, each until the box shows something else;
// 25 rounds at random moments in the frame.
Latency ChangeBackAndForth(Display* x, Window window, KeySym on, KeySym off, const Box& box) {
  std::vector<double> ms;
  std::mt19937 random(1);
  std::uniform_int_distribution<int> pause_ms(60, 140);
  for (int i = 0; i < 25; ++i) {
    for (const bool first : {true, false}) {
      const auto before = Pixels(x, window, box);
      const Clock::time_point sent = Clock::now();
      Tap(x, first ? on : off);
      const double taken = WaitForChange(x, window, box, before, sent);
      if (taken >= 0) ms.push_back(taken);
      std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
    }
  }
  return Summary(ms);
}

// The program's own window at or below `window`: under a window manager
// the window mapped on the root is the manager's frame around it.
Window ClientWindow(Display* x, Window window, int depth = 0) {
  XClassHint hint{};
  if (XGetClassHint(x, window, &hint) != 0) {
    XFree(hint.res_name);
    XFree(hint.res_class);
    return window;
  }
  if (depth >= 3) return 0;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(x, window, &root, &parent, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = ClientWindow(x, children[i], depth + 1);
  if (children != nullptr) XFree(children);
  return found;
}

struct Session {
  pid_t pid = -1;
  Window window = 0;
  double mapped_ms = -1;
  double drawn_ms = -1;
};

// Starts a program and waits for its window and its first lit title line.
Session Launch(Display* x, const std::vector<std::string>& argv, const std::string& folder,
               const std::vector<std::pair<std::string, std::string>>& env) {
  while (XPending(x) != 0) {
    XEvent stale;
    XNextEvent(x, &stale);
  }
  Session session;
  auto with_display = env;
  with_display.emplace_back("DISPLAY", DisplayString(x));
  const Clock::time_point launch = Clock::now();
  session.pid = Spawn(argv, folder, -1, with_display);
  while (session.window == 0 && MillisecondsSince(launch) < 5000) {
    if (XPending(x) == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    XEvent event;
    XNextEvent(x, &event);
    if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(x)) {
      const double mapped_ms = MillisecondsSince(launch);
      session.window = ClientWindow(x, event.xmap.window);
      if (session.window != 0) session.mapped_ms = mapped_ms;
    }
  }
  while (session.window != 0 && MillisecondsSince(launch) < 5000) {
    if (AnyLit(x, session.window, 0, 0, 200 * kScale, 16 * kScale)) {
      session.drawn_ms = MillisecondsSince(launch);
      break;
    }
  }
  if (session.window != 0) {
    XSetInputFocus(x, session.window, RevertToParent, CurrentTime);
    XSync(x, False);
  }
  return session;
}

int Close(Display* x, const Session& session) {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = session.window;
  close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  XSendEvent(x, session.window, False, NoEventMask, &close);
  XFlush(x);
  int status = 0;
  // With changed work the close asks in a box, which nobody answers here:
  // after a few seconds the run is ended (-1), and the box goes with the
  // X server.
  const Clock::time_point sent = Clock::now();
  while (waitpid(session.pid, &status, WNOHANG) == 0) {
    if (MillisecondsSince(sent) > 3000) {
      kill(session.pid, SIGKILL);
      waitpid(session.pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The menu's first help line (text row 4).
constexpr Box kHelpBox{0, 3 * 16, 160, 16};
// The x digit of the editor's cursor position (text row 22, column 56).
constexpr Box kCursorXDigit{55 * 8, 21 * 16, 8, 16};

void PrintLatency(const char* what, const Latency& l) {
  std::printf("%-44s median %5.1f ms, p90 %5.1f ms, max %5.1f ms (%zu)\n", what, l.median, l.p90, l.max, l.count);
}

void PrintCost(const char* what, const Cost& c) {
  std::printf("%-44s %5.2f%% of a core, %5.1f wakeups/s\n", what, c.cpu_percent, c.wakeups_per_second);
}

// The extra CPU of a beep: K in the menu asks for a file name with a bell,
// and ESC refuses it with another. A second with both keys is compared with
// a quiet second; the cost of drawing the prompt is in it too.
double BeepCostMs(Display* x, pid_t pid) {
  double extra = 0;
  constexpr int kBeeps = 5;
  for (int i = 0; i < kBeeps; ++i) {
    const double quiet = CpuSeconds(pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double idle = CpuSeconds(pid) - quiet;
    const double before = CpuSeconds(pid);
    Tap(x, XK_k);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Tap(x, XK_Escape);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    extra += CpuSeconds(pid) - before - idle;
  }
  return 1000.0 * extra / kBeeps / 2;
}

// The same keys in a muted window: what the prompt costs without the beep.
double MutedBeepCostMs(Display* x, const std::string& velkor, const std::string& folder) {
  const Session s = Launch(x, {velkor, "--mute", "--drive", "A=" + folder}, folder, {});
  if (s.window == 0) {
    kill(s.pid, SIGKILL);
    return -1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double ms = BeepCostMs(x, s.pid);
  Close(x, s);
  return ms;
}

void ProbeVelkor(Display* x, const std::string& velkor, double seconds) {
  const auto folder = std::filesystem::temp_directory_path() / ("velkor-probe-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // SDL's dummy audio device plays in real time to nowhere, as a sound card
  // would: the beeper is on.
  const Session s =
      Launch(x, {velkor, "--drive", "A=" + folder.string()}, folder.string(), {{"SDL_AUDIODRIVER", "dummy"}});
  if (s.window == 0) {
    std::printf("velkor: no window appeared\n");
    kill(s.pid, SIGKILL);
    return;
  }
  std::printf("velkor: window mapped %.1f ms after launch, first frame (title line) %.1f ms\n", s.mapped_ms,
              s.drawn_ms);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  PrintCost("velkor: idle in the menu, audio on:", IdleCost(s.pid, seconds));
  PrintLatency("velkor: key to screen, HELP in the menu:", LightAndClear(x, s.window, XK_End, XK_space, kHelpBox));
  const double beep_ms = BeepCostMs(x, s.pid);
  std::printf("%-44s %5.2f ms of CPU, %5.2f%% of a core over its 100 ms\n", "velkor: K or ESC with its beep:", beep_ms,
              beep_ms / 100.0 * 100.0);
  const double muted_ms = MutedBeepCostMs(x, velkor, folder.string());
  XSetInputFocus(x, s.window, RevertToParent, CurrentTime);
  XSync(x, False);
  std::printf("%-44s %5.2f ms of CPU; the beep itself %5.2f ms, %5.2f%% of a core over its 100 ms\n",
              "velkor: the same, muted:", muted_ms, beep_ms - muted_ms, beep_ms - muted_ms);

  Tap(x, XK_e);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  PrintCost("velkor: idle in the editor, audio on:", IdleCost(s.pid, seconds));
  PrintLatency("velkor: key to screen, cursor step in editor:",
               ChangeBackAndForth(x, s.window, XK_KP_Right, XK_KP_Left, kCursorXDigit));

  // A few dots in slot 1, data of all twelve slots, then the test animation
  // of slots 1 and 2 at its first speed.
  for (const KeySym key : {XK_KP_Begin, XK_KP_Next, XK_KP_Begin, XK_KP_Next, XK_KP_Begin}) {
    Tap(x, key);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
  TapWith(x, XK_Control_L, XK_f);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (const KeySym key : {XK_t, XK_1, XK_2, XK_Return, XK_Return}) {
    Tap(x, key);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  PrintCost("velkor: test animation (slots 1 and 2):", IdleCost(s.pid, seconds));
  Tap(x, XK_Escape);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::printf("velkor: resident memory now%s, peak%s\n", StatusLine(s.pid, "VmRSS").c_str(),
              StatusLine(s.pid, "VmHWM").c_str());
  std::printf("velkor: closing the window ended it with exit code %d (-1: a box asked about the changed work)\n",
              Close(x, s));
  std::filesystem::remove_all(folder);
}

void ProbeReference(Display* x, const std::string& reference, double seconds) {
  const Session s = Launch(x, {reference}, "", {});
  if (s.window == 0) {
    std::printf("bare SDL2 window: no window appeared\n");
    kill(s.pid, SIGKILL);
    return;
  }
  std::printf("bare SDL2 window: mapped %.1f ms after launch, first frame %.1f ms\n", s.mapped_ms, s.drawn_ms);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  PrintCost("bare SDL2 window: idle, cursor blinking:", IdleCost(s.pid, seconds));
  PrintLatency("bare SDL2 window: key to screen:", LightAndClear(x, s.window, XK_End, XK_space, kHelpBox));
  std::printf("bare SDL2 window: resident memory now%s, peak%s\n", StatusLine(s.pid, "VmRSS").c_str(),
              StatusLine(s.pid, "VmHWM").c_str());
  Close(x, s);
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Start-up to the mapped window and to the first frame, velkor and the bare
// window in turn, so that both meet the same load on the machine.
void CompareStartUp(Display* x, const std::string& velkor, const std::string& reference, int rounds) {
  const auto folder = std::filesystem::temp_directory_path() / ("velkor-probe-start-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::vector<double> ours_mapped;
  std::vector<double> ours;
  std::vector<double> bare_mapped;
  std::vector<double> bare;
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    const Session a =
        Launch(x, {velkor, "--drive", "A=" + folder.string()}, folder.string(), {{"SDL_AUDIODRIVER", "dummy"}});
    if (a.window != 0) Close(x, a);
    const Session b = Launch(x, {reference}, "", {});
    if (b.window != 0) Close(x, b);
    if (a.drawn_ms < 0 || b.drawn_ms < 0) continue;
    ours_mapped.push_back(a.mapped_ms);
    ours.push_back(a.drawn_ms);
    bare_mapped.push_back(b.mapped_ms);
    bare.push_back(b.drawn_ms);
    ratios.push_back(a.drawn_ms / b.drawn_ms);
  }
  std::printf(
      "start-up over %zu rounds in turn (medians): velkor mapped %.1f ms, first frame %.1f ms;"
      " bare SDL2 window mapped %.1f ms, first frame %.1f ms; first frame ratio %.2f\n",
      ours.size(), Median(ours_mapped), Median(ours), Median(bare_mapped), Median(bare), Median(ratios));
  std::filesystem::remove_all(folder);
}

// Idle cost on a machine without a sound device (no SDL_AUDIODRIVER, as a
// desktop without a sound card starts velkor): the menu and the editor,
// against the bare window, in rounds in turn.
void CompareIdleWithoutDevice(Display* x, const std::string& velkor, const std::string& reference, double seconds,
                              int rounds) {
  const auto folder = std::filesystem::temp_directory_path() / ("velkor-probe-idle-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::vector<double> menu_cpu, menu_wakeups, editor_cpu, editor_wakeups, bare_cpu, bare_wakeups;
  for (int round = 0; round < rounds; ++round) {
    const Session a =
        Launch(x, {velkor, "--drive", "A=" + folder.string()}, folder.string(), {{"SDL_AUDIODRIVER", ""}});
    if (a.window == 0) {
      kill(a.pid, SIGKILL);
      waitpid(a.pid, nullptr, 0);
      continue;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Cost menu = IdleCost(a.pid, seconds);
    Tap(x, XK_e);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Cost editor = IdleCost(a.pid, seconds);
    Tap(x, XK_Escape);
    Close(x, a);
    const Session b = Launch(x, {reference}, "", {});
    if (b.window == 0) continue;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Cost bare = IdleCost(b.pid, seconds);
    Close(x, b);
    menu_cpu.push_back(menu.cpu_percent);
    menu_wakeups.push_back(menu.wakeups_per_second);
    editor_cpu.push_back(editor.cpu_percent);
    editor_wakeups.push_back(editor.wakeups_per_second);
    bare_cpu.push_back(bare.cpu_percent);
    bare_wakeups.push_back(bare.wakeups_per_second);
  }
  std::printf("idle without a sound device, %zu rounds of %.0f s in turn (medians):\n", bare_cpu.size(), seconds);
  PrintCost("  velkor, main menu:", {Median(menu_cpu), Median(menu_wakeups)});
  PrintCost("  velkor, editor:", {Median(editor_cpu), Median(editor_wakeups)});
  PrintCost("  bare SDL2 window, cursor blinking:", {Median(bare_cpu), Median(bare_wakeups)});
  std::filesystem::remove_all(folder);
}

// The cost of holding a key down: a keypad cursor key in velkor's editor
// (the PC-9801 keyboard repeats it), End in the bare window (the X server
// repeats it), measured while it is held, in rounds in turn.
void CompareHeldKey(Display* x, const std::string& velkor, const std::string& reference, double seconds, int rounds) {
  const auto folder = std::filesystem::temp_directory_path() / ("velkor-probe-held-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto held = [&](const Session& s, KeySym key) {
    const KeyCode code = XKeysymToKeycode(x, key);
    XTestFakeKeyEvent(x, code, True, 0);
    XFlush(x);
    // Past the first repeat of both keyboards.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const Cost cost = IdleCost(s.pid, seconds);
    XTestFakeKeyEvent(x, code, False, 0);
    XFlush(x);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return cost;
  };
  std::vector<double> ours_cpu, ours_wakeups, bare_cpu, bare_wakeups;
  for (int round = 0; round < rounds; ++round) {
    const Session a = Launch(x, {velkor, "--mute", "--drive", "A=" + folder.string()}, folder.string(), {});
    if (a.window == 0) {
      kill(a.pid, SIGKILL);
      waitpid(a.pid, nullptr, 0);
      continue;
    }
    Tap(x, XK_e);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Right, then left: the cursor keeps moving within the slot.
    const Cost right = held(a, round % 2 == 0 ? XK_KP_Right : XK_KP_Left);
    Close(x, a);
    const Session b = Launch(x, {reference}, "", {});
    if (b.window == 0) continue;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Cost bare = held(b, XK_End);
    Close(x, b);
    ours_cpu.push_back(right.cpu_percent);
    ours_wakeups.push_back(right.wakeups_per_second);
    bare_cpu.push_back(bare.cpu_percent);
    bare_wakeups.push_back(bare.wakeups_per_second);
  }
  std::printf("a held key, %zu rounds of %.1f s in turn (medians):\n", bare_cpu.size(), seconds);
  PrintCost("  velkor, keypad cursor key in the editor:", {Median(ours_cpu), Median(ours_wakeups)});
  PrintCost("  bare SDL2 window, End repeating:", {Median(bare_cpu), Median(bare_wakeups)});
  std::filesystem::remove_all(folder);
}

// A window manager on the display, when one is installed: windows are then
// framed and placed as on a desktop. Returns its process, or -1.
pid_t StartWindowManager(Display* x) {
  const pid_t pid = Spawn({"openbox", "--sm-disable"}, "", -1, {{"DISPLAY", DisplayString(x)}});
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  const Clock::time_point start = Clock::now();
  while (MillisecondsSince(start) < 5000) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, AnyPropertyType, &type, &format,
                                          &count, &after, &data) == Success &&
                       count > 0;
    if (data != nullptr) XFree(data);
    if (found) return pid;
    if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return -1;
}

enum class Mode : std::uint8_t { kAll, kStartUp, kIdleWithoutDevice, kHeldKey };

struct Request {
  Mode mode = Mode::kAll;
  double seconds = 10;  // each idle measurement
  int rounds = 0;       // of the comparisons in turn
  bool window_manager = false;
};

int IgnoreXError(Display* /*x*/, XErrorEvent* /*error*/) { return 0; }

int Probe(const std::string& velkor, const std::string& reference, const Request& request) {
  pid_t xvfb = 0;
  Display* x = nullptr;
  // Servers started at the same moment by others may race for a display
  // number; one that lost exits, and the next try takes another.
  for (int attempt = 0; attempt < 5 && x == nullptr; ++attempt) {
    const std::string display = StartXvfb(&xvfb);
    x = display.empty() ? nullptr : XOpenDisplay(display.c_str());
    if (x == nullptr) {
      kill(xvfb, SIGTERM);
      waitpid(xvfb, nullptr, 0);
    }
  }
  if (x == nullptr) {
    std::fprintf(stderr, "window_probe: cannot start Xvfb\n");
    return 1;
  }
  // A window may be gone by the time it is looked at.
  XSetErrorHandler(&IgnoreXError);
  const pid_t manager = request.window_manager ? StartWindowManager(x) : -1;
  if (request.window_manager) std::printf("window manager: %s\n", manager > 0 ? "openbox" : "none could start");
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, False);
  switch (request.mode) {
    case Mode::kAll:
      if (!reference.empty()) {
        CompareStartUp(x, velkor, reference, 9);
        ProbeReference(x, reference, request.seconds);
      }
      ProbeVelkor(x, velkor, request.seconds);
      break;
    case Mode::kStartUp:
      CompareStartUp(x, velkor, reference, request.rounds);
      break;
    case Mode::kIdleWithoutDevice:
      CompareIdleWithoutDevice(x, velkor, reference, request.seconds, request.rounds);
      break;
    case Mode::kHeldKey:
      CompareHeldKey(x, velkor, reference, request.seconds, request.rounds);
      break;
  }
  XCloseDisplay(x);
  if (manager > 0) {
    kill(manager, SIGTERM);
    waitpid(manager, nullptr, 0);
  }
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  return 0;
}

#endif

}  // namespace

constexpr const char* kUsage =
    "usage: window_probe PATH/TO/velkor [SECONDS [PATH/TO/bare_window]]\n"
    "       window_probe PATH/TO/velkor --start-up ROUNDS PATH/TO/bare_window [--wm]\n"
    "       window_probe PATH/TO/velkor --idle-without-device ROUNDS PATH/TO/bare_window [--wm] [SECONDS]\n"
    "       window_probe PATH/TO/velkor --held-key ROUNDS PATH/TO/bare_window [--wm] [SECONDS]\n";

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
#if VELKOR_PROBE_X11
  setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> args(argv + 2, argv + argc);
  Request request;
  const auto wm = std::find(args.begin(), args.end(), "--wm");
  request.window_manager = wm != args.end();
  if (request.window_manager) args.erase(wm);
  std::string reference;
  const std::string first = args.empty() ? std::string() : args[0];
  if (first.rfind("--", 0) == 0) {
    if (first == "--start-up") request.mode = Mode::kStartUp;
    if (first == "--idle-without-device") request.mode = Mode::kIdleWithoutDevice;
    if (first == "--held-key") request.mode = Mode::kHeldKey;
    if (request.mode == Mode::kAll || args.size() < 3) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    request.rounds = std::max(1, std::atoi(args[1].c_str()));
    reference = std::filesystem::absolute(args[2]).string();
    request.seconds = args.size() > 3 ? std::atof(args[3].c_str()) : (request.mode == Mode::kHeldKey ? 3 : 5);
  } else {
    if (!args.empty()) request.seconds = std::atof(args[0].c_str());
    if (args.size() > 1) reference = std::filesystem::absolute(args[1]).string();
  }
  return Probe(std::filesystem::absolute(argv[1]).string(), reference, request);
#else
  std::fprintf(stderr, "window_probe: built without X11 and XTest\n");
  return 1;
#endif
}
