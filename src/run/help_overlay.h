// The key help the window shows over the picture (SHIFT+F11): the keys of
// the screen in use with the PC keyboard key for each. It is drawn into a
// copy of the picture, never into the machine.
#pragma once

#include <span>
#include <string_view>

#include "run/program_view.h"
#include "run/renderer.h"

namespace host {

// The help of the screen in use (run/program_view.h).
using HelpScreen = ProgramScreen;

// The overlay's lines for a screen.
std::span<const std::string_view> HelpLines(HelpScreen screen);

// Draws the lines in a framed box over the picture.
void DrawHelpOverlay(HelpScreen screen, Picture& picture);

}  // namespace host
