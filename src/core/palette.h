// The palette defaults (each colour number shown as itself) and the blanking
// that make data shows while it works.
#pragma once

#include "core/program.h"

namespace velkor {

void SetDefaultPalette(Program& program);  // also the editor's RETURN key
void BlankPalette(Program& program);       // ends with BlinkStop

}  // namespace velkor
