// The frame tick (the vertical-sync handler while the editor runs), the
// cursor blink and the key-repeat pacing.
#pragma once

#include <optional>

#include "core/program.h"

namespace velkor {

void FrameTick(Program& program);
// How many frame ticks from now until one changes the screen (the cursor
// blink): 1 when the next one does; none while the blink is stopped. The
// ticks before it set only the program's own counters, which nothing reads
// while the program waits for a key: a window may let them pass unseen.
std::optional<int> TicksUntilScreenChange(const Program& program);
// Puts FrameTick on the vertical-sync interrupt, unmasked and armed, and
// keeps the vector and the interrupt mask it found (program.entry);
// RemoveFrameTick puts them back. The editor's entry and exit call them.
void InstallFrameTick(Program& program);
void RemoveFrameTick(Program& program);
// Inverts the cursor image once (preview dot and grid frame) and flips
// CursorShown.
void CursorToggle(Program& program);
// Takes the cursor image off if shown and stops the blink, with interrupts
// disabled. Every command that draws or moves the cursor calls it first.
void BlinkStop(Program& program);
// Starts the blink so that the cursor shows on the next frame.
void BlinkStart(Program& program);
// Waits RepeatDelay frames (cut short by some keypad keys), then sets
// RepeatDelay to 2.
void RepeatWait(Program& program);
// The waiting loop of RepeatWait with a fixed count instead of RepeatDelay.
void RepeatWaitFrames(Program& program, int frames);
bool KeypadDigitHeld(Program& program);
// Waits until FrameTick has set FrameFlag (sleeping between frames) and
// clears it.
void WaitFrameFlag(Program& program);

}  // namespace velkor
