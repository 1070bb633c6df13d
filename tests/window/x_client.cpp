/*
 * Talks to an X server through Xlib so tests can grab window contents, list top-level windows and
 * ask one to close. The constructor opens the connection that the other methods share and the
 * destructor closes it, so connected() has to be true before they are called in an X11 build.
 * Without X11 the same methods compile to stubs that return empty results or do nothing.
 */
#include "window/x_client.h"

#if VELKOR_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace window_test {

#if VELKOR_HAVE_X11

namespace {

// A request on a window that is gone or smaller than asked fails the test's
// check, not the test program.
int IgnoreXError(Display* /*display*/, XErrorEvent* /*event*/) { return 0; }

}  // namespace

XClient::XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  // The handler is process-wide, not tied to this connection. Xlib's default one would exit the
  // program on a protocol error.
  XSetErrorHandler(IgnoreXError);
}

XClient::~XClient() {
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

std::vector<std::uint32_t> XClient::ReadPixels(unsigned long window, int width, int height) {
  auto* display = static_cast<Display*>(display_);
  XImage* image =
      XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixels are stored row by row: with width 4, x=1, y=2 lands at index 9. The mask clears
      // everything above the low 24 bits.
      pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}

std::vector<unsigned long> XClient::MappedTopWindows() {
  auto* display = static_cast<Display*>(display_);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<unsigned long> mapped;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return mapped;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    // A window can vanish after the tree query; its attribute call then returns 0 and it is
    // skipped.
    if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
      mapped.push_back(children[i]);
    }
  }
  if (children != nullptr) XFree(children);
  return mapped;
}

void XClient::RequestClose(unsigned long window) {
  auto* display = static_cast<Display*>(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  // No reply is awaited, so without the flush the event could stay in Xlib's output buffer.
  XFlush(display);
}

#else

// Built without X11: never connected, so the tests that need it skip.
XClient::XClient(const std::string& /*display*/) {}
XClient::~XClient() = default;
std::vector<std::uint32_t> XClient::ReadPixels(unsigned long /*window*/, int /*width*/, int /*height*/) { return {}; }
std::vector<unsigned long> XClient::MappedTopWindows() { return {}; }
void XClient::RequestClose(unsigned long /*window*/) {}

#endif

}  // namespace window_test
