// The machine as the program sees it: the CPU's interrupt flag, HLT and its
// own busy time, the I/O ports, the graphics memory and the MS-DOS and
// PC-9801 BIOS services that the program calls. Machine (machine.h)
// implements it; the program holds only this interface, so the driver, the
// clock, the observers and the device objects stay with hosts and tests.
//
// Every call except the graphics memory is a service boundary: due frames
// happen first, and a call that waits hands control to the driver.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "clock.h"
#include "dos/dos_files.h"
#include "dos/drives.h"
#include "graphics.h"
#include "key_tables.h"

namespace pc98 {

using InterruptHandler = std::function<void()>;

inline constexpr std::uint8_t kStopVector = 0x06;
inline constexpr std::uint8_t kVsyncVector = 0x0A;

// Thrown by DOS function 4Ch (and by the STOP key's default handler) to end
// the program; the host catches it. Nothing in the program catches it.
struct ProgramEnded {
  int exit_code;
};

class MachineServices {
 public:
  MachineServices() = default;
  MachineServices(const MachineServices&) = delete;
  MachineServices& operator=(const MachineServices&) = delete;

  // --- CPU ---
  virtual void DisableInterrupts() = 0;  // CLI
  virtual void EnableInterrupts() = 0;   // STI
  // Wait for the next interrupt (HLT): returns after the next frame boundary.
  virtual void Halt() = 0;
  // The program's work keeps the CPU busy for `ticks` (clock.h): machine
  // time moves on by that much, with frames and interrupts on the way.
  virtual void Busy(Ticks ticks) = 0;

  // --- I/O ports ---
  virtual void Out(std::uint8_t port, std::uint8_t value) = 0;
  virtual std::uint8_t In(std::uint8_t port) = 0;

  // --- Graphics memory: plane 0-3 (segments A800h, B000h, B800h, E000h),
  // kPlaneBytes each, laid out as graphics.h says, read and written directly ---
  // A writing pointer is for the writes that follow at once: it is taken
  // again after any other service (hosts redraw from these calls).
  virtual std::uint8_t* GraphicsPlane(int plane) = 0;
  virtual const std::uint8_t* GraphicsPlane(int plane) const = 0;

  // --- MS-DOS: console and keyboard ---
  virtual void ConsoleOut(std::uint8_t byte) = 0;                             // 02h, 06h
  virtual void ConsoleOut(std::string_view bytes) = 0;                        // 06h byte by byte
  virtual std::uint8_t ReadKeyNoEcho() = 0;                                   // 07h
  virtual void FlushKeyboard() = 0;                                           // 0Ch, AL = 00h
  virtual std::uint8_t FlushAndReadKey() = 0;                                 // 0Ch, AL = 07h
  virtual std::uint8_t DefaultDrive() = 0;                                    // 19h (0 = A)
  virtual void SetDefaultDrive(std::uint8_t drive) = 0;                       // 0Eh
  virtual InterruptHandler GetVector(std::uint8_t vector) const = 0;          // 35h
  virtual void SetVector(std::uint8_t vector, InterruptHandler handler) = 0;  // 25h
  [[noreturn]] virtual void Exit(std::uint8_t code) = 0;                      // 4Ch

  // --- MS-DOS: files and drives ---
  // Names are cut at the first blank or NUL and resolved inside the drive's
  // folder (dos_files.h, drives.h). Drive numbers: 0 = default, 1 = A:.
  virtual DosResult ChangeDirectory(std::string_view path) = 0;                                     // 3Bh
  virtual void SetTransferArea(std::uint8_t* dta) = 0;                                              // 1Ah, 43 bytes
  virtual DosResult FindFirst(std::string_view pattern, std::uint8_t attributes) = 0;               // 4Eh
  virtual DosResult FindNext() = 0;                                                                 // 4Fh
  virtual DiskSpace FreeSpace(std::uint8_t drive) = 0;                                              // 36h
  virtual DosResult OpenFile(std::string_view name, std::uint8_t access) = 0;                       // 3Dh
  virtual DosResult CloseFile(std::uint16_t handle) = 0;                                            // 3Eh
  virtual DosResult ReadFile(std::uint16_t handle, std::uint8_t* buffer, std::uint16_t count) = 0;  // 3Fh
  virtual DosResult WriteFile(std::uint16_t handle, const std::uint8_t* buffer, std::uint16_t count) = 0;  // 40h
  virtual DosResult DeleteFile(std::string_view name) = 0;                                                 // 41h
  // A host extension for writing a whole file safely, not a DOS function:
  // like create (3Ch), but the data goes to a hidden file beside the host
  // file the name means (a link inside the drive is followed), which takes
  // that file's place only at CommitReplacement, flushed and with the old
  // file's mode and owner (file_replacement.h). Until then the old file is
  // untouched; CloseFile on the handle drops the data.
  virtual DosResult CreateReplacement(std::string_view name) = 0;
  // Puts the data in place and closes the handle, whatever the outcome.
  virtual DosResult CommitReplacement(std::uint16_t handle) = 0;

  // --- PC-9801 BIOS ---
  virtual std::uint8_t DiskSense(std::uint8_t device) = 0;     // INT 1Bh 04h: the status (AH)
  virtual KeyWord WaitKeyWord() = 0;                           // INT 18h 00h
  virtual std::uint8_t KeyGroupState(std::uint8_t group) = 0;  // INT 18h 04h
  virtual void GraphicsDisplayOn() = 0;                        // INT 18h 40h
  virtual void GraphicsDisplayOff() = 0;                       // INT 18h 41h
  virtual void SetGraphicsMode(std::uint8_t mode) = 0;         // INT 18h 42h, CH = mode

 protected:
  ~MachineServices() = default;
};

}  // namespace pc98
