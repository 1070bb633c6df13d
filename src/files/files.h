// The file commands of the main menu.
#pragma once

#include "shell/program.h"

namespace velkor {

void SelectDriveA(Program& program);
void SelectDriveB(Program& program);
void SelectDriveC(Program& program);
void SelectDriveD(Program& program);
void ListFiles(Program& program);
void LoadFile(Program& program);
void SaveFile(Program& program);
void KillFile(Program& program);

// Start-up: records the current drive letter and writes it into every place
// that carries it.
void InitialiseDriveLetter(Program& program, char letter);

}  // namespace velkor
