#include "editor/frame_tick.h"

namespace velkor {

// Placeholders: each returns at once until the real one is built.
void FrameTick(Program&) {}
void CursorToggle(Program&) {}
void BlinkStop(Program&) {}
void BlinkStart(Program&) {}
void RepeatWait(Program&) {}
void RepeatWaitFrames(Program&, int) {}
bool KeypadDigitHeld(Program&) { return false; }
void WaitFrameFlag(Program&) {}

}  // namespace velkor
