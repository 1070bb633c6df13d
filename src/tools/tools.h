// The editor tools: palette defaults and blanking, the palette editor, the
// test animation and the data-format, size and colour dialogs.
#pragma once

#include "shell/program.h"

namespace velkor {

void SetDefaultPalette(Program& program);  // also the editor's RETURN key
void BlankPalette(Program& program);       // ends with BlinkStop
void PaletteEditor(Program& program);      // P
void TestAnimation(Program& program);      // T
void DataFormatDialog(Program& program);   // D
void SizeDialog(Program& program);         // S
void ColourDialog(Program& program);       // C

}  // namespace velkor
