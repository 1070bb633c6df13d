// The floppy presence check that guards save, load, the listing and kill,
// and the drive keys A to D of the main menu.
#include "core/message_area.h"
#include "private/file_internal.h"

namespace velkor {

namespace {

constexpr std::uint8_t kFloppyDeviceBase = 0x8F;  // plus the letter's low four bits: A 90h, B 91h
constexpr std::uint8_t kNotReadyStatus = 0x60;

void SelectDrive(Program& program, char letter) {
  if (SwitchDrive(program, letter, DriveEcho::kYes)) {
    Print(program, std::string_view(program.files.DriveEcho.data(), program.files.DriveEcho.size()));
  }
  NextMessageLine(program);
}

}  // namespace

bool DiskPresenceCheck(Program& program) {
  const char letter = program.shell.CurrentDriveLetter;
  if (letter != 'A' && letter != 'B') return true;
  const auto device = static_cast<std::uint8_t>(kFloppyDeviceBase + (letter & 0x0F));
  const std::uint8_t status = program.machine.DiskSense(device);
  if ((status & 0xF0) != kNotReadyStatus) return true;
  Print(program, files::Texts().not_ready);
  return false;
}

void SelectDriveA(Program& program) { SelectDrive(program, 'A'); }
void SelectDriveB(Program& program) { SelectDrive(program, 'B'); }
void SelectDriveC(Program& program) { SelectDrive(program, 'C'); }
void SelectDriveD(Program& program) { SelectDrive(program, 'D'); }

}  // namespace velkor
