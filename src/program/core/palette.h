// The palette defaults (each colour number shown as itself) and the blanking
// that make data shows while it works; in 16-colour mode the analog palette
// sent to its registers.
#pragma once

#include "core/program.h"

namespace velkor {

void SetDefaultPalette(Program& program);  // also the editor's RETURN key
void BlankPalette(Program& program);       // ends with BlinkStop
// 16-colour mode: all 16 entries of AnalogPalette to the analog registers.
void SendAnalogPalette(Program& program);
// 16-colour mode: AnalogPalette back to AnalogPaletteDefaults, each entry
// sent as it is set.
void ResetAnalogPalette(Program& program);

}  // namespace velkor
