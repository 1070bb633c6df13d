#include "patterns/blocks.h"

namespace velkor {

// Placeholders: each returns at once until the real one is built.
void MoveBlock(Program&) {}
void FillBox(Program&) {}
void FlipVertical(Program&) {}
void FlipHorizontal(Program&) {}
void PushSlot(Program&) {}
void PopSlot(Program&) {}

}  // namespace velkor
