// An X display of the tests' own for driving the real window: Xvfb on a free
// display number, optionally with a window manager (openbox) on it, velkor
// started in a fresh folder with a fresh drive, keys sent with xdotool and
// the window's place, size and pixels read back.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "window/process.h"
#include "window/x_client.h"

namespace window_test {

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
};

class WindowSession : public ::testing::Test {
 protected:
  enum class Manager { kNone, kOpenbox };
  // Starts the X server (and the manager); skips when a tool is missing.
  void StartDisplay(Manager manager = Manager::kNone);

  ChildOptions Tool(std::vector<std::string> argv) const;
  void Xdotool(std::vector<std::string> args);
  std::string XdotoolOutput(std::vector<std::string> args);
  void Key(const std::string& key, std::chrono::milliseconds pause = std::chrono::milliseconds(400));
  void Hold(const std::string& key, bool down);

  // velkor --mute --drive A=DRIVE plus the arguments, output captured, in
  // the drive's parent folder.
  std::unique_ptr<Child> StartVelkor(const std::filesystem::path& drive, std::vector<std::string> args = {}) const;
  // The window's pixels, width x height from its top left.
  std::vector<std::uint32_t> WindowPixels(unsigned long window, int width, int height);
  // The window whose title starts with the text, focused; 0 when none.
  unsigned long FindWindow(const std::string& title_start = "VELKOR");
  std::string WindowTitle(unsigned long window);
  WindowGeometry Geometry(unsigned long window);

  std::unique_ptr<Xvfb> xvfb_;
  std::unique_ptr<Child> manager_;
  std::unique_ptr<XClient> x_;
};

// Runs the script runner on a key script (written to WORK/keys.txt) in the
// folder WORK with drive A: given; its exit code and output.
std::pair<int, std::string> RunScript(const std::filesystem::path& work, const std::filesystem::path& drive,
                                      const std::string& script, const std::vector<std::string>& args = {});

std::string ReadBytes(const std::filesystem::path& path);

}  // namespace window_test
