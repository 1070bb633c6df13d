// The 16-colour branches of the P and C commands.
#pragma once

#include "core/program.h"

namespace velkor {

// The entry the level editor starts on: the CurrentColour, or for the
// transparent pseudo-colour 16 (which has no entry) the entry transparent
// dots are shown in.
int LevelEditorFirstEntry(const Program& program);
// P in 16-colour mode.
void LevelEditorCommand(Program& program);
// C in 16-colour mode: a 4/6 dialog over the colours 0-16.
void ColourStepDialog(Program& program);

}  // namespace velkor
