// An X display of the tests' own for driving the real window: Xvfb on a free
// display number, optionally with a window manager (openbox) on it, velkor
// started in a fresh folder with a fresh drive, keys sent with xdotool and
// the window's place, size and pixels read back.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "window/process.h"
#include "window/x_client.h"

namespace window_test {

// How long a check waits for the window to show what it wants: long, since
// a loaded machine may be slow to start a program or draw a picture; a check
// that passes waits no longer than it takes.
inline constexpr std::chrono::milliseconds kPatience{20000};
inline constexpr std::chrono::milliseconds kPollStep{50};

// Reads the value until it is the one wanted or the time is up; returns the
// last value read, for the check's message.
template <typename Read, typename Value>
Value WaitForValue(Read read, const Value& wanted, std::chrono::milliseconds timeout = kPatience) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  Value value = read();
  while (!(value == wanted) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(kPollStep);
    value = read();
  }
  return value;
}

// Whether the condition came to hold within the time.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kPatience);

// An X server on a display number that it picks itself.
class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "1600x1000x24");
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};

// A folder under the temporary folder, empty, removed again at the end.
class TestFolder {
 public:
  explicit TestFolder(const std::string& name);
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::vector<std::string> Names() const;  // the entries' names, sorted

 private:
  std::filesystem::path path_;
};

struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowGeometry&) const = default;
};

// Each test gets an X server of its own (with a window manager when the
// fixture asks for one); it is skipped where a tool is missing.
class WindowSession : public ::testing::Test {
 protected:
  enum class Manager { kNone, kOpenbox };
  explicit WindowSession(Manager manager = Manager::kNone) : display_manager_(manager) {}
  void SetUp() override { StartDisplay(display_manager_); }
  // Starts the X server of that screen size (and the manager); skips when
  // a tool is missing.
  void StartDisplay(Manager manager, const std::string& screen = "1600x1000x24");

  // Starts velkor (velkor_) with the arguments on a fresh drive folder of
  // that name (drive_), in the folder given or else beside the drive, and
  // returns its window, focused; 0 when none came.
  unsigned long OpenWindow(const std::string& drive_name, std::vector<std::string> args = {},
                           const std::filesystem::path& folder = {});

  ChildOptions Tool(std::vector<std::string> argv) const;
  void Xdotool(std::vector<std::string> args);
  std::string XdotoolOutput(std::vector<std::string> args);
  void Key(const std::string& key, std::chrono::milliseconds pause = std::chrono::milliseconds(400));
  void Hold(const std::string& key, bool down);

  // velkor --mute --drive A=DRIVE plus the arguments, output captured, in
  // the folder given or else the drive's parent folder.
  std::unique_ptr<Child> StartVelkor(const std::filesystem::path& drive, std::vector<std::string> args = {},
                                     const std::filesystem::path& folder = {}) const;
  // The window's pixels, width x height from its top left.
  std::vector<std::uint32_t> WindowPixels(unsigned long window, int width, int height);
  // The window whose title starts with the text, focused; 0 when none.
  unsigned long FindWindow(const std::string& title_start = "VELKOR");
  std::string WindowTitle(unsigned long window);
  // The title once it is the one wanted, or the last one seen.
  std::string WaitForTitle(unsigned long window, const std::string& title);
  WindowGeometry Geometry(unsigned long window);
  // Asks the window to close, as the title bar button does, and returns the
  // question box that comes up, focused (0 when none does in time).
  unsigned long CloseAndFindBox(unsigned long window);
  // The question box that comes up over the window, focused (0 when none
  // does in time).
  unsigned long FindBox(unsigned long window);

  std::unique_ptr<Xvfb> xvfb_;
  std::unique_ptr<Child> manager_;
  std::unique_ptr<XClient> x_;
  std::unique_ptr<TestFolder> drive_;
  std::unique_ptr<Child> velkor_;
  // With a value, StartVelkor leaves --mute out and sets these variables
  // (SDL's audio driver, say).
  std::optional<std::vector<std::pair<std::string, std::string>>> sound_env_;

 private:
  Manager display_manager_;
};

// Runs the script runner on a key script (written to WORK/keys.txt) in the
// folder WORK with drive A: given; its exit code and output.
std::pair<int, std::string> RunScript(const std::filesystem::path& work, const std::filesystem::path& drive,
                                      const std::string& script, const std::vector<std::string>& args = {});

std::string ReadBytes(const std::filesystem::path& path);

// A picture as 0x00RRGGBB, row by row.
using Picture = std::vector<std::uint32_t>;
// The pixels of a PNG file; empty when it cannot be read.
Picture ReadPng(const std::filesystem::path& path);

}  // namespace window_test
