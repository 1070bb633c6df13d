// The file commands of the main menu and the pieces of them that the rest of
// the program may call.
#pragma once

#include <cstdint>

#include "core/program.h"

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

// Whether the drive key's letter echo is written on a successful switch.
enum class DriveEcho : bool { kNo, kYes };

// Makes the root of drive letter (A..D) current; on success the letter
// becomes CurrentDriveLetter and the DOS default drive. Prints nothing.
bool SwitchDrive(Program& program, char letter, DriveEcho echo);

// For floppy drives A and B: whether a disk is in the drive. When there is
// none it has printed its message; the caller gives one line feed and ends.
bool DiskPresenceCheck(Program& program);

// EightDigitField: the eight decimal digits of value, leading zeros kept.
// Values of 100,000,000 and more show 99999999, the largest the field holds.
void MakeEightDigitField(Program& program, std::uint32_t value);

}  // namespace velkor
