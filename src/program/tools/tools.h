// The editor tools: the palette editor, the test animation and the
// data-format, size and colour dialogs.
#pragma once

#include "core/program.h"

namespace velkor {

void PaletteEditor(Program& program);     // P
void TestAnimation(Program& program);     // T
void DataFormatDialog(Program& program);  // D
void SizeDialog(Program& program);        // S
void ColourDialog(Program& program);      // C

}  // namespace velkor
