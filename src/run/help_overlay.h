// The key help the window shows over the picture (SHIFT+F11): the keys of
// the screen in use with the PC keyboard key for each. It is drawn into a
// copy of the picture, never into the machine.
#pragma once

#include <span>
#include <string_view>

#include "core/program.h"
#include "machine/machine.h"
#include "run/renderer.h"

namespace host {

enum class HelpScreen : std::uint8_t { kMenu, kEditor, kTool };

// The editor unmasks the vertical-sync interrupt while it runs; within it,
// the cursor blinks while its key loop waits and is stopped while a tool
// or dialog has the keyboard.
HelpScreen ScreenInUse(const pc98::Machine& machine, const velkor::Program& program);

// The overlay's lines for a screen.
std::span<const std::string_view> HelpLines(HelpScreen screen);

// Draws the lines in a framed box over the picture.
void DrawHelpOverlay(HelpScreen screen, Picture& picture);

}  // namespace host
