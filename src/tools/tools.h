// The editor tools: palette defaults and blanking, the palette editor, the
// test animation and the data-format, size and colour dialogs.
#pragma once

#include "shell/program.h"

namespace velkor {

void SetDefaultPalette(Program& program);  // also the editor's RETURN key
void BlankPalette(Program& program);       // ends with BlinkStop
// 16-colour mode: all 16 entries of AnalogPalette to the analog registers.
void SendAnalogPalette(Program& program);
// 16-colour mode: AnalogPalette back to AnalogPaletteDefaults, each entry
// sent as it is set.
void ResetAnalogPalette(Program& program);
void PaletteEditor(Program& program);     // P
void TestAnimation(Program& program);     // T
void DataFormatDialog(Program& program);  // D
void SizeDialog(Program& program);        // S
void ColourDialog(Program& program);      // C

}  // namespace velkor
