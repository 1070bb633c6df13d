#include "files/files.h"

namespace velkor {

// Placeholders until the file commands are built: each returns at once.
void SelectDriveA(Program& /*program*/) {}
void SelectDriveB(Program& /*program*/) {}
void SelectDriveC(Program& /*program*/) {}
void SelectDriveD(Program& /*program*/) {}
void ListFiles(Program& /*program*/) {}
void LoadFile(Program& /*program*/) {}
void SaveFile(Program& /*program*/) {}
void KillFile(Program& /*program*/) {}

void InitialiseDriveLetter(Program& program, char letter) { program.shell.CurrentDriveLetter = letter; }

}  // namespace velkor
