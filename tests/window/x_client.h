// A small X client for the end-to-end tests: reads a window's pixels back
// from the server and asks a window to close as a window manager would.
// Kept apart so that the X headers' macros stay out of the test sources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace window_test {

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool connected() const { return display_ != nullptr; }
  // The window's top-left width x height pixels as 0x00RRGGBB; empty when
  // they cannot be read.
  std::vector<std::uint32_t> ReadPixels(unsigned long window, int width, int height);
  // The children of the root window that are mapped, bottom to top.
  std::vector<unsigned long> MappedTopWindows();
  // Sends WM_DELETE_WINDOW, as a window manager does when the user closes it.
  void RequestClose(unsigned long window);

 private:
  void* display_ = nullptr;
};

}  // namespace window_test
