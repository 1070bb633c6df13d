#include "patterns/grid.h"

namespace velkor {

// Placeholders: each returns at once until the real one is built.
void PutCellByte(Program&, int, int, int, std::uint8_t) {}
void DrawGridFrame(Program&) {}
void DrawColourStrip(Program&) {}
void RedrawEditGrid(Program&) {}
void SetSlotFrame(Program&, FrameSwitch) {}
void ShowCurrentSlot(Program&) {}
void ShowPositionsAndSlot(Program&) {}

}  // namespace velkor
