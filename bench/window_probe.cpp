// Measures the window as a user meets it, under an X server of its own
// (Xvfb): how soon the window is on screen after launch, the cost of the
// idle window in the main menu and in the editor (both with a blinking
// cursor), how long a key takes to reach the screen, and resident memory.
//
//   window_probe PATH/TO/velkor [SECONDS]
//
// velkor runs with its own defaults (no SDL variables set). Keys are sent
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
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU seconds (user and system) a process has used so far.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stol(field);
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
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
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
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
    display = ":" + std::string(buffer).substr(0, std::string(buffer).find('\n'));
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

// Waits until the box is lit (or dark); milliseconds from the key, or -1.
double WaitForBox(Display* x, Window window, bool lit, Clock::time_point sent) {
  // Text row 4 of the menu: the first line of the help list.
  while (MillisecondsSince(sent) < 1000) {
    if (AnyLit(x, window, 0, 3 * 16 * kScale, 160 * kScale, 16 * kScale) == lit) return MillisecondsSince(sent);
  }
  return -1;
}

double IdleCpuPercent(pid_t pid, int seconds) {
  const double before = CpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return 100.0 * (CpuSeconds(pid) - before) / seconds;
}

int Probe(const std::string& velkor, int seconds) {
  pid_t xvfb = 0;
  const std::string display = StartXvfb(&xvfb);
  Display* x = display.empty() ? nullptr : XOpenDisplay(display.c_str());
  if (x == nullptr) {
    std::fprintf(stderr, "window_probe: cannot start Xvfb\n");
    return 1;
  }
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, False);
  const auto folder = std::filesystem::temp_directory_path() / ("velkor-probe-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);

  const Clock::time_point launch = Clock::now();
  const pid_t pid =
      Spawn({velkor, "--mute", "--drive", "A=" + folder.string()}, folder.string(), -1, {{"DISPLAY", display}});
  Window window = 0;
  double mapped_ms = -1;
  while (window == 0 && MillisecondsSince(launch) < 5000) {
    if (XPending(x) == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    XEvent event;
    XNextEvent(x, &event);
    if (event.type == MapNotify) {
      window = event.xmap.window;
      mapped_ms = MillisecondsSince(launch);
    }
  }
  if (window == 0) {
    std::fprintf(stderr, "window_probe: no window appeared\n");
    kill(pid, SIGKILL);
    kill(xvfb, SIGTERM);
    return 1;
  }
  double drawn_ms = -1;
  while (window != 0 && MillisecondsSince(launch) < 5000) {
    // The title line, in green on row 1.
    if (AnyLit(x, window, 0, 0, 200 * kScale, 16 * kScale)) {
      drawn_ms = MillisecondsSince(launch);
      break;
    }
  }
  std::printf("window mapped %.1f ms after launch, the menu's title line drawn after %.1f ms\n", mapped_ms, drawn_ms);
  XSetInputFocus(x, window, RevertToParent, CurrentTime);
  XSync(x, False);
  std::this_thread::sleep_for(std::chrono::seconds(1));

  std::printf("idle in the main menu (text cursor blinking): %.2f%% of one core over %d s\n",
              IdleCpuPercent(pid, seconds), seconds);

  // Key to screen: HELP writes the help list from text row 4 on, SPACE
  // clears it; at random moments within the frame.
  std::vector<double> latencies;
  std::mt19937 random(1);
  std::uniform_int_distribution<int> pause_ms(60, 140);
  for (int i = 0; i < 30; ++i) {
    for (const bool help : {true, false}) {
      const Clock::time_point sent = Clock::now();
      Tap(x, help ? XK_End : XK_space);
      const double ms = WaitForBox(x, window, help, sent);
      if (ms >= 0) latencies.push_back(ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
    }
  }
  std::sort(latencies.begin(), latencies.end());
  double sum = 0;
  for (double ms : latencies) sum += ms;
  if (!latencies.empty()) {
    std::printf(
        "key to screen over %zu presses: mean %.1f ms, median %.1f ms, 95th percentile %.1f ms, max %.1f ms"
        " (a frame is 17.7 ms)\n",
        latencies.size(), sum / static_cast<double>(latencies.size()), latencies[latencies.size() / 2],
        latencies[latencies.size() * 95 / 100], latencies.back());
  }

  Tap(x, XK_e);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  std::printf("idle in the editor (grid cursor blinking): %.2f%% of one core over %d s\n", IdleCpuPercent(pid, seconds),
              seconds);
  std::printf("resident memory: now%s, peak%s\n", StatusLine(pid, "VmRSS").c_str(), StatusLine(pid, "VmHWM").c_str());

  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  XSendEvent(x, window, False, NoEventMask, &close);
  XFlush(x);
  int status = 0;
  waitpid(pid, &status, 0);
  std::printf("closing the window ended velkor with exit code %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  XCloseDisplay(x);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  std::filesystem::remove_all(folder);
  return 0;
}

#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_probe PATH/TO/velkor [SECONDS]\n");
    return 2;
  }
#if VELKOR_PROBE_X11
  setvbuf(stdout, nullptr, _IOLBF, 0);
  return Probe(std::filesystem::absolute(argv[1]).string(), argc > 2 ? std::atoi(argv[2]) : 10);
#else
  std::fprintf(stderr, "window_probe: built without X11 and XTest\n");
  return 1;
#endif
}
