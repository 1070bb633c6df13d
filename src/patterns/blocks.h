// Block commands on the rectangle between the two markers, and push / pop.
#pragma once

#include "shell/program.h"

namespace velkor {

void MoveBlock(Program& program);       // M
void FillBox(Program& program);         // F
void FlipVertical(Program& program);    // ^Y
void FlipHorizontal(Program& program);  // ^X
void PushSlot(Program& program);        // +
void PopSlot(Program& program);         // =

}  // namespace velkor
