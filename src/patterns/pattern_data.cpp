#include "patterns/pattern_data.h"

namespace velkor {

// Placeholders: each returns at once until the real one is built.
void MakeSlotData(Program&, int) {}
void ReadSlotData(Program&, int) {}
void UnpackSlotData(Program&, const std::uint8_t*, int, int, std::uint8_t*) {}
void PaintTransparentDots(Program&, int, int, const std::uint8_t*) {}
void MakeDataCurrentSlot(Program&) {}
void MakeDataAllSlots(Program&) {}
void ReadDataCurrentSlot(Program&) {}
void ReadDataAllSlots(Program&) {}

}  // namespace velkor
