// The window host: the program in real time in an SDL2 window.
#pragma once

#include <string>

#include "convert/colour_settings.h"
#include "dos/drives.h"
#include "window/picture_fit.h"

namespace host {

struct WindowOptions {
  int scale = 0;  // --scale; 0: not given (kDefaultScale)
  bool fullscreen = false;
  bool mute = false;
  Aspect aspect = Aspect::kSquareDots;
  bool smooth = false;         // filtered to any size instead of whole scales
  bool keypad_digits = false;  // the laptop keypad switch starts on
  pc98::Drives drives;
  ColourSettings colours;
};

// Runs the program in a window until it ends or the window is closed.
// Returns the process exit code; prints one line on stderr for a failure.
int RunWindow(const WindowOptions& options);

// The table of PC-9801 keys and the host keys they are on, for --keys.
std::string KeyTableText();

}  // namespace host
