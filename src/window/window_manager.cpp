/*
 * Talks to Xlib through function pointers taken from the copy already in the process. Both
 * functions ask SDL for the native window, give up early when it is not on X11, look up the
 * symbols they need, and call them only if all were found. When they cannot tell, HasWindowManager
 * answers true and ClearToBlack false.
 */
#include "window/window_manager.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace host {

bool HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version against the struct's layout, so it must be filled in before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  // The X library SDL loaded, reached without linking it: a manager that
  // follows the desktop conventions sets _NET_SUPPORTING_WM_CHECK on the root.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  // RTLD_NOLOAD yields null unless the library is already loaded; otherwise it adds a reference,
  // which dlclose gives back.
  if (x11 == nullptr) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  const auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
  const auto get = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
  const auto free = reinterpret_cast<Free>(dlsym(x11, "XFree"));
  bool found = true;
  if (intern != nullptr && get != nullptr && free != nullptr) {
    Display* display = info.info.x11.display;
    // True means look up only: an atom no client has created comes back as 0, and the property is
    // not asked for.
    const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A missing property still returns Success, with a count of 0, so the count decides.
    found = check != 0 &&
            get(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type, &format, &count,
                &after, &data) == Success &&
            count > 0;
    if (data != nullptr) free(data);
  }
  dlclose(x11);
  return found;
#else
  (void)window;
  return true;
#endif
}

bool ClearToBlack(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  // Pixel 0 is black in the true-colour visuals, not in those with a palette.
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format)) return false;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (x11 == nullptr) return false;
  using SetBackground = int (*)(Display*, Window, unsigned long);
  using Clear = int (*)(Display*, Window);
  using Flush = int (*)(Display*);
  const auto set_background = reinterpret_cast<SetBackground>(dlsym(x11, "XSetWindowBackground"));
  const auto clear = reinterpret_cast<Clear>(dlsym(x11, "XClearWindow"));
  const auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
  const bool done = set_background != nullptr && clear != nullptr && flush != nullptr;
  if (done) {
    // Setting the background paints nothing by itself; the clear after it fills the window with
    // it.
    set_background(info.info.x11.display, info.info.x11.window, 0);
    clear(info.info.x11.display, info.info.x11.window);
    // The server paints while the program starts.
    flush(info.info.x11.display);
  }
  dlclose(x11);
  return done;
#else
  (void)window;
  return false;
#endif
}

}  // namespace host
