// The editor's drawing keys: cursor steps (by four with SHIFT), painting and
// erasing under the cursor, the jumps to the first and the last dot, and the
// slot switch with the KANA lock.
#pragma once

#include "core/program.h"

namespace velkor {

// One keypad step; with the KANA lock on it switches slots instead.
void CursorStep(Program& program, int dx, int dy);
// The common end of a step, Home and LastPixel: position, painting or
// erasing while SPACE or GRPH is held, blink, RepeatWait.
void FinishCursorMove(Program& program);
void SlotSwitch(Program& program, int dx, int dy);

// "5" and SPACE; "0" and GRPH combinations. Nothing with the KANA lock on.
void Paint(Program& program);
void Erase(Program& program);
// HOME/CLR and "." : jump, beep, wait until the key is let go.
void Home(Program& program);
void LastPixel(Program& program);

// The cursor dot of CurrentSlot in CurrentColour (ErasePixel: colour 0), in
// the preview, the mask and the grid cell. The blink must be stopped.
void PlotPixel(Program& program);
void ErasePixel(Program& program);

}  // namespace velkor
