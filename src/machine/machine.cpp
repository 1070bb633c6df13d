#include "machine.h"

#include <cstdio>
#include <cstdlib>

#include "ports.h"

namespace pc98 {

Ticks Driver::Now(const Machine& machine) const { return machine.now(); }

Machine::Machine(Driver* driver)
    : driver_(driver), console_(text_screen_, [this] { Beep(); }), keyboard_([this] { RaiseInterrupt(kStopVector); }) {
  // The system's own handlers: STOP ends the running program as a break
  // would; the vertical-sync handler only ends the interrupt.
  vectors_[kStopVector] = [] { throw ProgramEnded{0}; };
  vectors_[kVsyncVector] = [this] { Out(port::kPicCommand, kEndOfInterrupt); };
}

// --- Memory ---

void Machine::SaveMemory(std::uint8_t* image) const {
  ImageWriter out(image);
  text_screen_.Save(out);
  console_.Save(out);
  graphics_.Save(out);
}

void Machine::RestoreMemory(const std::uint8_t* image) {
  ImageReader in(image);
  text_screen_.Restore(in);
  console_.Restore(in);
  graphics_.Restore(in);
}

// --- Time ---

void Machine::Sync() {
  if (in_interrupt_ || driver_ == nullptr) return;
  const Ticks target = driver_->Now(*this);
  if (target > now_) AdvanceTo(target);
}

void Machine::AdvanceTo(Ticks t) {
  while (now_ < t) {
    Ticks next = NextFrameStart();
    const auto repeat = keyboard_.NextRepeat();
    const bool repeat_first = repeat && *repeat < next;
    if (repeat_first) next = *repeat;
    if (next > t) {
      now_ = t;
      break;
    }
    now_ = next;
    if (repeat_first) {
      keyboard_.Repeat(now_);
    } else {
      FrameBoundary();
    }
  }
}

bool Machine::FrameHandlerRuns() const {
  const bool deliverable = interrupt_flag_ && !in_interrupt_ && !vsync_in_service_ && (pic_mask_ & kVsyncIrqBit) == 0;
  return (vsync_armed_ || vsync_requested_) && deliverable;
}

void Machine::FrameBoundary() {
  if (vsync_armed_) {
    vsync_armed_ = false;
    vsync_requested_ = true;
  }
  DeliverPendingInterrupt();
  if (observer_ != nullptr) observer_->OnFrame(frame());
}

void Machine::DeliverPendingInterrupt() {
  if (!vsync_requested_ || vsync_in_service_ || !interrupt_flag_ || in_interrupt_) return;
  if ((pic_mask_ & kVsyncIrqBit) != 0) return;
  vsync_requested_ = false;
  vsync_in_service_ = true;
  // The CPU clears the interrupt flag on entry; IRET restores it.
  interrupt_flag_ = false;
  in_interrupt_ = true;
  InterruptHandler handler = vectors_[kVsyncVector];
  if (handler) handler();
  in_interrupt_ = false;
  interrupt_flag_ = true;
}

void Machine::Wait(Ticks until, WaitReason reason) {
  // A machine built without a driver can run no program that waits: that is
  // a fault of the host, in every build type.
  if (driver_ == nullptr) {
    std::fputs("pc98::Machine: a waiting service was called on a machine without a driver\n", stderr);
    std::abort();
  }
  driver_->Wait(*this, until, reason);
}

void Machine::Halt() {
  Sync();
  const std::uint64_t start = frame();
  while (frame() == start) Wait(NextFrameStart(), WaitReason::kInterrupt);
}

void Machine::Busy(Ticks ticks) {
  Sync();
  const Ticks until = now_ + ticks;
  // Without a driver nothing else can happen meanwhile: the time just passes.
  if (driver_ == nullptr) return AdvanceTo(until);
  while (now_ < until) Wait(until, WaitReason::kWork);
}

// --- CPU and ports ---

void Machine::DisableInterrupts() { interrupt_flag_ = false; }

void Machine::EnableInterrupts() {
  interrupt_flag_ = true;
  DeliverPendingInterrupt();
}

void Machine::Out(std::uint8_t port, std::uint8_t value) {
  Sync();
  switch (port) {
    case port::kPicCommand:
      if (value == kEndOfInterrupt) {
        vsync_in_service_ = false;
        DeliverPendingInterrupt();
      }
      break;
    case port::kPicMask:
      pic_mask_ = value;
      DeliverPendingInterrupt();
      break;
    case port::kVsyncArm:
      vsync_armed_ = true;
      break;
    case port::kModeFlipFlop:
      if (value == kAnalogModeOff || value == kAnalogModeOn) graphics_.SetAnalogMode(value == kAnalogModeOn);
      break;
    case port::kPalette37:
    case port::kPalette15:
    case port::kPalette26:
    case port::kPalette04:
      if (graphics_.analog_mode()) {
        graphics_.WriteAnalogPort(port, value);
      } else {
        graphics_.WriteDigitalPort(port, value);
      }
      if (observer_ != nullptr) observer_->OnPaletteWrite(frame(), port, value);
      break;
    default:
      break;
  }
}

std::uint8_t Machine::In(std::uint8_t port) {
  Sync();
  switch (port) {
    case port::kPicMask:
      return pic_mask_;
    case port::kGdcStatus: {
      // Programs read the status port only to poll it. The read gives the
      // state at this moment; then time runs on to the next edge of the
      // retrace bit, so a polling loop takes one read per edge.
      std::uint8_t status = kGdcFifoEmptyBit;
      if (InRetrace(now_)) status |= kGdcRetraceBit;
      const Ticks frame_start = FrameStart(frame());
      const Ticks edge = InRetrace(now_) ? frame_start + kRetraceTicks : NextFrameStart();
      Wait(edge, WaitReason::kPoll);
      return status;
    }
    default:
      return 0xFF;
  }
}

void Machine::RaiseInterrupt(std::uint8_t vector) {
  InterruptHandler handler = vectors_[vector];
  if (handler) handler();
}

// --- DOS console and keyboard ---

void Machine::Beep() {
  if (observer_ != nullptr) observer_->OnBeep(frame());
}

void Machine::ConsoleOut(std::uint8_t byte) {
  Sync();
  console_.Write(byte);
}

void Machine::ConsoleOut(std::string_view bytes) {
  Sync();
  console_.Write(bytes);
}

std::uint8_t Machine::ReadKeyNoEcho() {
  for (;;) {
    const KeyWord word = WaitKeyWord();
    if (const auto c = DosCharacter(word)) return *c;
  }
}

void Machine::FlushKeyboard() {
  Sync();
  keyboard_.Flush();
}

std::uint8_t Machine::FlushAndReadKey() {
  FlushKeyboard();
  ++flushing_reads_;
  // Cleared however the read ends (a host may end the run from the wait).
  struct Flushing {
    bool& flag;
    explicit Flushing(bool& f) : flag(f) { flag = true; }
    ~Flushing() { flag = false; }
    Flushing(const Flushing&) = delete;
    Flushing& operator=(const Flushing&) = delete;
  } flushing(flushing_read_);
  return ReadKeyNoEcho();
}

std::uint8_t Machine::DefaultDrive() {
  Sync();
  return default_drive_;
}

void Machine::SetDefaultDrive(std::uint8_t drive) {
  Sync();
  if (drives_.Exists(drive)) default_drive_ = drive;
}

InterruptHandler Machine::GetVector(std::uint8_t vector) const { return vectors_[vector]; }

void Machine::SetVector(std::uint8_t vector, InterruptHandler handler) {
  Sync();
  vectors_[vector] = std::move(handler);
}

void Machine::Exit(std::uint8_t code) {
  Sync();
  drives_.StorePendingImages();
  if (observer_ != nullptr) observer_->OnExit(frame(), code);
  throw ProgramEnded{code};
}

// --- BIOS ---

KeyWord Machine::WaitKeyWord() {
  Sync();
  drives_.StorePendingImages();  // a command has ended: its disk changes go to the host at once
  while (!keyboard_.HasKeyWord()) {
    waiting_for_key_ = true;
    try {
      Wait(NextFrameStart(), WaitReason::kKey);
    } catch (...) {
      waiting_for_key_ = false;
      throw;
    }
    waiting_for_key_ = false;
  }
  return keyboard_.PopKeyWord();
}

std::uint8_t Machine::KeyGroupState(std::uint8_t group) {
  Sync();
  // Reading the key state is how the program polls held keys: let a little
  // time pass so that a polling loop sees the world move.
  Wait(now_ + kTicksPerLine, WaitReason::kPoll);
  return keyboard_.GroupState(group);
}

void Machine::GraphicsDisplayOn() {
  Sync();
  graphics_.SetDisplayOn(true);
}

void Machine::GraphicsDisplayOff() {
  Sync();
  graphics_.SetDisplayOn(false);
}

void Machine::SetGraphicsMode(std::uint8_t /*mode*/) { Sync(); }

}  // namespace pc98
