/*
 * Runs the real program on a private X server and lets tests type, click, close windows and read
 * pixels. StartDisplay comes first, because the tools and the program take their DISPLAY from the
 * server it starts. OpenWindow then makes a fresh drive folder, starts the program and returns its
 * window id, which the other calls take. Input and window queries go through xdotool, while
 * pixels, close requests and the list of top windows use a direct X connection. RunScript and
 * ReadPng need no display and supply the pictures to compare with.
 */
#include "window/window_session.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace window_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  return WaitForValue([&] { return condition(); }, true, timeout);
}

// Display numbers are tried from one that depends on the process id: test
// programs of several builds start servers at the same time, and a free
// number picked by the server itself can be taken twice.
Xvfb::Xvfb(const std::string& screen) {
  // Process 12345 gives 200 + 345 * 2 = 890 and tries 890 to 929. Neighbouring process ids start
  // only two apart, so their ranges overlap and the loop has to step over numbers in use.
  const int first = 200 + static_cast<int>(getpid() % 400) * 2;
  for (int number = first; number < first + 40; ++number) {
    const std::string display = ":" + std::to_string(number);
    // A number in use makes the server give up at once; a lock or socket
    // left over from a killed server it clears itself.
    ChildOptions options;
    // -noreset: the server stays up between clients.
    options.argv = {FindProgram("Xvfb"), display, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    options.quiet = true;
    auto server = std::make_unique<Child>(options);
    // Up to 5 seconds for each number. A server that never accepts a client is killed when its
    // Child goes out of scope, and if all numbers fail display_ stays empty, which StartDisplay
    // checks.
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(100ms);
      if (server->Wait(0ms)) break;  // the number was taken after all
      // A running process is not enough: the server counts as started only once a client can
      // connect.
      if (XClient(display).connected()) {
        server_ = std::move(server);
        display_ = display;
        return;
      }
    }
  }
}

TestFolder::TestFolder(const std::string& name)
    : path_(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
  // An earlier process with the same id may have left a folder behind, and tests count on an empty
  // one.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TestFolder::~TestFolder() {
  // With an error code, remove_all reports a failure to delete without throwing, which a
  // destructor must not do.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::vector<std::string> TestFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order; sorting lets tests compare the list.
  std::sort(names.begin(), names.end());
  return names;
}

// A skip or a failed assertion returns from this function only and can leave xvfb_ or x_ unset, so
// nothing that uses the display may run after it.
void WindowSession::StartDisplay(Manager manager, const std::string& screen) {
  std::vector<std::string> tools = {"Xvfb", "xdotool"};
  if (manager == Manager::kOpenbox) tools.push_back("openbox");
  for (const auto& tool : tools) {
    if (FindProgram(tool).empty()) GTEST_SKIP() << tool << " is not installed";
  }
#if !VELKOR_HAVE_X11
  GTEST_SKIP() << "built without the X11 client library";
#endif
  xvfb_ = std::make_unique<Xvfb>(screen);
  ASSERT_FALSE(xvfb_->display().empty()) << "Xvfb did not start";
  x_ = std::make_unique<XClient>(xvfb_->display());
  ASSERT_TRUE(x_->connected()) << "cannot connect to " << xvfb_->display();
  if (manager == Manager::kOpenbox) {
    ChildOptions options = Tool({"openbox", "--sm-disable"});
    options.quiet = true;
    manager_ = std::make_unique<Child>(options);
    // The manager has taken the display once it names itself on the root.
    for (int i = 0; i < 50 && XdotoolOutput({"getactivewindow"}).empty(); ++i) std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(300ms);
  }
}

// Needs at least the program name in argv and a started display. The name is replaced by its full
// path on PATH.
ChildOptions WindowSession::Tool(std::vector<std::string> argv) const {
  ChildOptions options;
  argv[0] = FindProgram(argv[0]);
  options.argv = std::move(argv);
  options.set_env = {{"DISPLAY", xvfb_->display()}};
  return options;
}

// A failed command marks the test as failed, but the assertion leaves only this helper and the
// caller carries on.
void WindowSession::Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  const auto [code, output] = RunToEnd(Tool(args), 10s);
  ASSERT_EQ(code, 0) << output;
}

// Drops the exit code, so it suits commands that may fail, such as a search without a match.
std::string WindowSession::XdotoolOutput(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  ChildOptions options = Tool(args);
  return RunToEnd(options, 10s).second;
}

void WindowSession::Key(const std::string& key, std::chrono::milliseconds pause) {
  Xdotool({"key", key});
  std::this_thread::sleep_for(pause);
}

// A key held down stays down on the server until the matching call with down set to false.
void WindowSession::Hold(const std::string& key, bool down) {
  Xdotool({down ? "keydown" : "keyup", key});
  std::this_thread::sleep_for(150ms);
}

std::unique_ptr<Child> WindowSession::StartVelkor(const fs::path& drive, std::vector<std::string> args,
                                                  const fs::path& folder) const {
  ChildOptions options;
  options.argv = {VELKOR_BINARY, "--drive", "A=" + drive.string()};
  // Goes in right after the program's path. Tests that set sound_env_ keep the sound on and add
  // their own variables below.
  if (!sound_env_) options.argv.insert(options.argv.begin() + 1, "--mute");
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  // By default the program runs beside its drive folder, not in it, so files written to the
  // current folder stay off the drive.
  options.folder = (folder.empty() ? drive.parent_path() : folder).string();
  options.capture_output = true;
  // Software drawing makes the pixels independent of a graphics card, and unsetting
  // WAYLAND_DISPLAY keeps SDL off the Wayland session of whoever runs the tests.
  options.set_env = {{"DISPLAY", xvfb_->display()},
                     {"SDL_RENDER_DRIVER", "software"},
                     {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
                     {"WAYLAND_DISPLAY", ""}};
  if (sound_env_) options.set_env.insert(options.set_env.end(), sound_env_->begin(), sound_env_->end());
  return std::make_unique<Child>(options);
}

unsigned long WindowSession::OpenWindow(const std::string& drive_name, std::vector<std::string> args,
                                        const fs::path& folder) {
  drive_ = std::make_unique<TestFolder>(drive_name);
  velkor_ = StartVelkor(drive_->path(), std::move(args), folder);
  return FindWindow();
}

std::vector<std::uint32_t> WindowSession::WindowPixels(unsigned long window, int width, int height) {
  return x_->ReadPixels(window, width, height);
}

unsigned long WindowSession::FindWindow(const std::string& title_start) {
  // The title is a pattern anchored at its start. --sync waits for a match, bounded by the 10
  // second limit in XdotoolOutput.
  const std::string found = XdotoolOutput({"search", "--sync", "--onlyvisible", "--name", "^" + title_start});
  if (found.empty()) return 0;
  std::istringstream in(found);
  // Only the first id is used if several windows match; text that is not a number leaves 0, the
  // value for "not found".
  unsigned long window = 0;
  in >> window;
  if (window != 0) {
    // Activation needs a window manager and fails without one, which is ignored; windowfocus then
    // sets the focus directly.
    XdotoolOutput({"windowactivate", "--sync", std::to_string(window)});
    XdotoolOutput({"windowfocus", "--sync", std::to_string(window)});
    std::this_thread::sleep_for(300ms);
  }
  return window;
}

// Trailing newlines from xdotool are removed, or WaitForTitle could never match a plain title.
std::string WindowSession::WindowTitle(unsigned long window) {
  std::string name = XdotoolOutput({"getwindowname", std::to_string(window)});
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

std::string WindowSession::WaitForTitle(unsigned long window, const std::string& title) {
  return WaitForValue([&] { return WindowTitle(window); }, title);
}

unsigned long WindowSession::CloseAndFindBox(unsigned long window) {
  x_->RequestClose(window);
  return FindBox(window);
}

// Takes the first mapped top window other than the given one as the box, or returns 0 if none
// appears in time. The box gets the focus because Key sends to whichever window has it.
unsigned long WindowSession::FindBox(unsigned long window) {
  unsigned long box = 0;
  WaitFor([&] {
    for (const unsigned long id : x_->MappedTopWindows()) {
      if (id != window) {
        box = id;
        break;
      }
    }
    return box != 0;
  });
  if (box != 0) {
    XdotoolOutput({"windowfocus", "--sync", std::to_string(box)});
    std::this_thread::sleep_for(200ms);
  }
  return box;
}

WindowGeometry WindowSession::Geometry(unsigned long window) {
  // --shell prints X=, Y=, WIDTH=, HEIGHT= lines.
  std::istringstream in(XdotoolOutput({"getwindowgeometry", "--shell", std::to_string(window)}));
  WindowGeometry geometry;
  for (std::string line; std::getline(in, line);) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    // For "WIDTH=1280" the sign is at 5, so the number is read from index 6. Names not listed
    // below are ignored.
    const int value = std::atoi(line.c_str() + equals + 1);
    if (key == "X") geometry.x = value;
    if (key == "Y") geometry.y = value;
    if (key == "WIDTH") geometry.width = value;
    if (key == "HEIGHT") geometry.height = value;
  }
  return geometry;
}

std::pair<int, std::string> RunScript(const fs::path& work, const fs::path& drive, const std::string& script,
                                      const std::vector<std::string>& args) {
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the runner opens it.
  std::ofstream(work / "keys.txt") << script;
  ChildOptions runner;
  runner.argv = {VELKOR_BINARY, "--script", "keys.txt", "--drive", "A=" + drive.string()};
  runner.argv.insert(runner.argv.end(), args.begin(), args.end());
  // Relative names resolve here, both keys.txt and the shots a script takes.
  runner.folder = work.string();
  runner.capture_output = true;
  return RunToEnd(runner, 60s);
}

// Gives an empty string for a file that cannot be opened, so polling callers can simply try again.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Picture ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  // Must be set between the two read calls and before PNG_IMAGE_SIZE, which depends on it; libpng
  // converts other pixel formats to these three bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
  Picture picture(image.width * image.height);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    // Packs a dot as 0xRRGGBB: bytes 0x12, 0x34, 0x56 become 0x123456.
    picture[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return picture;
}

}  // namespace window_test
