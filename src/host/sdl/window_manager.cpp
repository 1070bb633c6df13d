/*
 * Looks for a property on the X root window through Xlib functions found at run time. When the
 * library or a symbol is absent the answer is true; only a lookup that ran and came back empty or
 * failed gives false.
 */
#include "host/sdl/window_manager.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace host {

bool HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to know the struct's layout, so it has to be set before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  // The X library SDL loaded, reached without linking it: a manager that
  // follows the desktop conventions sets _NET_SUPPORTING_WM_CHECK on the root.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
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
    // True asks for an existing atom only: 0 means no client ever created the name, and the
    // property read is skipped.
    const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    found = check != 0 &&
            get(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type, &format, &count,
                &after, &data) == Success &&
            count > 0;
    if (data != nullptr) free(data);
  }
  // RTLD_NOLOAD still adds a reference to the library, which this gives back.
  dlclose(x11);
  return found;
#else
  (void)window;
  return true;
#endif
}

}  // namespace host
