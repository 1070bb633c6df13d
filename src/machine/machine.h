// The machine model: one PC-9801 with MS-DOS, as far as the program uses it.
// It owns every device (text screen and console, graphics, keyboard, the
// interrupt controller and vertical sync, beeper, drives) and offers the DOS
// and BIOS services the program calls, named after what they do, as its
// MachineServices (machine_services.h): the program sees only those; the
// driver, the clock, the observer and the devices are for hosts and tests.
//
// Time is moved by a Driver (machine time in tests and the script runner,
// real time in the window). Every service first lets due frames happen; a
// service that waits hands control to the driver. At each frame boundary the
// vertical-sync request is latched if armed (port 64h), and the handler of
// vector 0Ah runs once when the request is unmasked (port 02h bit 2), not in
// service (no end of interrupt yet) and the interrupt flag is set.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "clock.h"
#include "console.h"
#include "dos/dos_files.h"
#include "dos/drives.h"
#include "graphics.h"
#include "keyboard.h"
#include "machine_services.h"
#include "text_screen.h"

namespace pc98 {

class Machine;
namespace image_dos {
struct Context;
}

// What a waiting service waits for, so drivers can tell a key wait (the
// script runner feeds the next key then) from a short poll.
// kWork is the program's own work that keeps the CPU busy for a known time.
enum class WaitReason : std::uint8_t { kKey, kInterrupt, kPoll, kWork };

class Driver {
 public:
  virtual ~Driver() = default;
  // Let machine time move towards `until` (calling machine.AdvanceTo) and
  // apply input; may return earlier, for example when a key arrived.
  virtual void Wait(Machine& machine, Ticks until, WaitReason reason) = 0;
  // The time the machine should have reached now; machine-time drivers keep
  // the machine's own time, real-time drivers the wall clock.
  virtual Ticks Now(const Machine& machine) const;
};

// Events a host records or shows: beeps, palette port writes, frames, exit.
class MachineObserver {
 public:
  virtual ~MachineObserver() = default;
  virtual void OnBeep(std::uint64_t /*frame*/) {}
  virtual void OnPaletteWrite(std::uint64_t /*frame*/, std::uint8_t /*port*/, std::uint8_t /*value*/) {}
  virtual void OnFrame(std::uint64_t /*frame*/) {}
  virtual void OnExit(std::uint64_t /*frame*/, int /*code*/) {}
};

// The whole machine, for hosts and tests. The program sees it only as its
// MachineServices (machine_services.h).
class Machine final : public MachineServices {
 public:
  explicit Machine(Driver* driver = nullptr);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void SetDriver(Driver* driver) { driver_ = driver; }
  void SetObserver(MachineObserver* observer) { observer_ = observer; }

  // --- Devices, for hosts and tests ---
  TextScreen& text_screen() { return text_screen_; }
  const TextScreen& text_screen() const { return text_screen_; }
  Graphics& graphics() { return graphics_; }
  const Graphics& graphics() const { return graphics_; }
  Keyboard& keyboard() { return keyboard_; }
  const Keyboard& keyboard() const { return keyboard_; }
  Drives& drives() { return drives_; }
  const Drives& drives() const { return drives_; }

  // --- Time ---
  Ticks now() const { return now_; }
  std::uint64_t frame() const { return FrameAt(now_); }
  // Moves machine time forward to t, handling every frame boundary and key
  // repeat on the way. Only drivers call it.
  void AdvanceTo(Ticks t);
  Ticks NextFrameStart() const { return FrameStart(frame() + 1); }
  // True while frame boundaries run the vertical-sync handler: it is armed
  // or requested, unmasked, not in service and interrupts are enabled.
  // Otherwise they change nothing but the time (and key repeats).
  bool FrameHandlerRuns() const;

  // --- Memory, for hosts that put an earlier state back ---
  // The text screen with the console's state and the graphics with their
  // palettes, as one byte image of kMemoryImageBytes.
  static constexpr std::size_t kMemoryImageBytes =
      TextScreen::kImageBytes + Console::kImageBytes + Graphics::kImageBytes;
  void SaveMemory(std::uint8_t* image) const;
  // Puts an image back as it was saved; hosts see a change of the text and
  // the planes. Time, keyboard, drives and interrupts stay as they are.
  void RestoreMemory(const std::uint8_t* image);

  // --- The program's key wait, for hosts ---
  // True while the program waits in a key read that discarded the
  // type-ahead first (DOS function 0Ch with 07h) and no key has come yet:
  // the place where a program rests between commands.
  bool RestsAtKeyWait() const { return flushing_read_ && waiting_for_key_ && !keyboard_.HasKeyWord(); }
  // How many such reads have begun: a host tells one rest from the next.
  std::uint64_t flushing_reads() const { return flushing_reads_; }

  // --- CPU and interrupts, as hosts and tests see them ---
  bool interrupts_enabled() const { return interrupt_flag_; }
  // The master 8259's mask as last written (port 02h), for hosts.
  std::uint8_t pic_mask() const { return pic_mask_; }
  // Raises a software interrupt: runs the handler of the vector.
  void RaiseInterrupt(std::uint8_t vector);

  // --- MS-DOS services the program does not call ---
  DosResult CreateFile(std::string_view name, std::uint8_t attributes);  // 3Ch
  DosResult RenameFile(std::string_view from, std::string_view to);      // 56h

  // --- MachineServices (machine_services.h) ---
  void DisableInterrupts() override;
  void EnableInterrupts() override;
  void Halt() override;
  void Busy(Ticks ticks) override;
  void Out(std::uint8_t port, std::uint8_t value) override;
  std::uint8_t In(std::uint8_t port) override;
  std::uint8_t* GraphicsPlane(int plane) override { return graphics_.plane(plane); }
  const std::uint8_t* GraphicsPlane(int plane) const override { return graphics_.plane(plane); }
  void ConsoleOut(std::uint8_t byte) override;
  void ConsoleOut(std::string_view bytes) override;
  std::uint8_t ReadKeyNoEcho() override;
  void FlushKeyboard() override;
  std::uint8_t FlushAndReadKey() override;
  std::uint8_t DefaultDrive() override;
  void SetDefaultDrive(std::uint8_t drive) override;
  InterruptHandler GetVector(std::uint8_t vector) const override;
  void SetVector(std::uint8_t vector, InterruptHandler handler) override;
  [[noreturn]] void Exit(std::uint8_t code) override;
  DosResult ChangeDirectory(std::string_view path) override;
  void SetTransferArea(std::uint8_t* dta) override;
  DosResult FindFirst(std::string_view pattern, std::uint8_t attributes) override;
  DosResult FindNext() override;
  DiskSpace FreeSpace(std::uint8_t drive) override;
  DosResult OpenFile(std::string_view name, std::uint8_t access) override;
  DosResult CloseFile(std::uint16_t handle) override;
  DosResult ReadFile(std::uint16_t handle, std::uint8_t* buffer, std::uint16_t count) override;
  DosResult WriteFile(std::uint16_t handle, const std::uint8_t* buffer, std::uint16_t count) override;
  DosResult DeleteFile(std::string_view name) override;
  DosResult CreateReplacement(std::string_view name) override;
  DosResult CommitReplacement(std::uint16_t handle) override;
  std::uint8_t DiskSense(std::uint8_t device) override;
  KeyWord WaitKeyWord() override;
  std::uint8_t KeyGroupState(std::uint8_t group) override;
  void GraphicsDisplayOn() override;
  void GraphicsDisplayOff() override;
  void SetGraphicsMode(std::uint8_t mode) override;

 private:
  // Lets the frames and repeats up to the driver's "now" happen.
  void Sync();
  void Wait(Ticks until, WaitReason reason);
  void FrameBoundary();
  void DeliverPendingInterrupt();
  void Beep();

  Driver* driver_ = nullptr;
  MachineObserver* observer_ = nullptr;
  TextScreen text_screen_;
  Console console_;
  Graphics graphics_;
  Keyboard keyboard_;
  Drives drives_;

  Ticks now_ = 0;
  bool interrupt_flag_ = true;
  bool in_interrupt_ = false;
  std::uint8_t pic_mask_ = 0xFF & ~0x01;  // system timer left unmasked
  bool vsync_armed_ = false;
  bool vsync_requested_ = false;
  bool vsync_in_service_ = false;
  std::array<InterruptHandler, 256> vectors_;
  std::uint8_t default_drive_ = 0;
  bool flushing_read_ = false;
  bool waiting_for_key_ = false;
  std::uint64_t flushing_reads_ = 0;
  // --- MS-DOS: files and drives (state) ---
  DosFileState dos_files_;
  // The drive a name is on (its prefix, else the default drive), or -1.
  int DriveOf(const DosPath& path) const;
  std::uint8_t* TransferArea();
  image_dos::Context ImageContext();
};

}  // namespace pc98
