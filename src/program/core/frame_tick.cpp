// The frame tick and the cursor blink, and the pacing of cursor steps by
// counting vertical retraces at the graphics display controller (port A0h).
//
// FrameTick runs at frame boundaries with interrupts disabled. The main
// program shares the cursor image with it; BlinkStop tests, removes and stops
// it with interrupts disabled so that no tick can slip in between.
#include "core/frame_tick.h"

#include "core/geometry.h"
#include "machine/ports.h"
#include "machine/scan_codes.h"

namespace velkor {

namespace {

constexpr std::uint8_t kBlinkPeriodFrames = 10;
constexpr std::uint8_t kFirstStepDelayFrames = 30;
constexpr std::uint8_t kLaterStepDelayFrames = 2;

// The keypad digits, in two matrix groups.
constexpr pc98::KeyGroupBits kKeypadDigitsGroup8 = pc98::GroupBitsOf(
    {pc98::scan::kKeypad7, pc98::scan::kKeypad8, pc98::scan::kKeypad9, pc98::scan::kKeypad4, pc98::scan::kKeypad5});
constexpr pc98::KeyGroupBits kKeypadDigitsGroup9 = pc98::GroupBitsOf(
    {pc98::scan::kKeypad6, pc98::scan::kKeypad1, pc98::scan::kKeypad2, pc98::scan::kKeypad3, pc98::scan::kKeypad0});
// Keypad "+" and "=" held together do not cut a wait short.
constexpr pc98::KeyGroupBits kKeypadPlusAndEquals =
    pc98::GroupBitsOf({pc98::scan::kKeypadPlus, pc98::scan::kKeypadEquals});
static_assert(kKeypadPlusAndEquals.group == kKeypadDigitsGroup9.group);

void PollRetrace(pc98::MachineServices& machine, bool until_in_retrace) {
  while (((machine.In(pc98::port::kGdcStatus) & pc98::kGdcRetraceBit) != 0) != until_in_retrace) {
  }
}

}  // namespace

void FrameTick(Program& program) {
  pc98::MachineServices& machine = program.machine;
  machine.DisableInterrupts();
  FrameTickState& tick = program.tick;
  tick.FrameFlag = 1;
  if (tick.BlinkEnabled != 0) {
    if (--tick.BlinkCountdown == 0) {
      tick.BlinkCountdown = kBlinkPeriodFrames;
      CursorToggle(program);
    }
  }
  machine.Out(pc98::port::kPicCommand, pc98::kEndOfInterrupt);
  machine.Out(pc98::port::kVsyncArm, 0);
  machine.EnableInterrupts();
}

std::optional<int> TicksUntilScreenChange(const Program& program) {
  const FrameTickState& tick = program.tick;
  if (tick.BlinkEnabled == 0) return std::nullopt;
  // Each tick counts down first and blinks at zero; from zero it wraps.
  return tick.BlinkCountdown == 0 ? 256 : tick.BlinkCountdown;
}

void CursorToggle(Program& program) {
  const EditorState& state = program.editor;
  pc98::MachineServices& machine = program.machine;
  const BitAddress dot = PreviewPixel(state.CurrentSlot, state.CursorX, state.CursorY);
  // The frame runs along the gap dots around the cell: from the line above
  // the cell down to the cell's own bottom gap line.
  const int frame_top = GridCellOffset(state.CursorX, state.CursorY) - pc98::kBytesPerLine;
  for (int p = 0; p < ColourPlaneCount(state); ++p) {
    std::uint8_t* plane = machine.GraphicsPlane(p);
    plane[dot.offset] ^= dot.bit;
    plane[frame_top] ^= 0xFF;
    for (int line = 1; line <= 7; ++line) plane[frame_top + line * pc98::kBytesPerLine] ^= 0x81;
    plane[frame_top + 8 * pc98::kBytesPerLine] ^= 0xFF;
  }
  program.tick.CursorShown ^= 1;
}

void BlinkStop(Program& program) {
  program.machine.DisableInterrupts();
  if (program.tick.CursorShown != 0) CursorToggle(program);
  program.tick.BlinkEnabled = 0;
  program.machine.EnableInterrupts();
}

void BlinkStart(Program& program) {
  program.tick.BlinkEnabled = 1;
  program.tick.BlinkCountdown = 1;
}

void RepeatWait(Program& program) { RepeatWaitFrames(program, program.tick.RepeatDelay); }

void RepeatWaitFrames(Program& program, int frames) {
  pc98::MachineServices& machine = program.machine;
  auto n = static_cast<std::uint8_t>(frames);
  do {
    PollRetrace(machine, true);
    if (!KeypadDigitHeld(program)) {
      const std::uint8_t group9 = machine.KeyGroupState(kKeypadDigitsGroup9.group);
      if (group9 != 0x00 && group9 != kKeypadPlusAndEquals.bits) {
        program.tick.RepeatDelay = kFirstStepDelayFrames;
        return;
      }
    }
    PollRetrace(machine, false);
  } while (--n != 0);
  program.tick.RepeatDelay = kLaterStepDelayFrames;
}

bool KeypadDigitHeld(Program& program) {
  const std::uint8_t group8 = program.machine.KeyGroupState(kKeypadDigitsGroup8.group);
  const std::uint8_t group9 = program.machine.KeyGroupState(kKeypadDigitsGroup9.group);
  return (group8 & kKeypadDigitsGroup8.bits) != 0 || (group9 & kKeypadDigitsGroup9.bits) != 0;
}

void WaitFrameFlag(Program& program) {
  while (program.tick.FrameFlag == 0) program.machine.Halt();
  program.tick.FrameFlag = 0;
}

void InstallFrameTick(Program& program) {
  pc98::MachineServices& machine = program.machine;
  program.entry.SavedVsyncVector = machine.GetVector(pc98::kVsyncVector);
  machine.SetVector(pc98::kVsyncVector, [&program] { FrameTick(program); });
  machine.DisableInterrupts();
  program.entry.SavedPicMask = machine.In(pc98::port::kPicMask);
  machine.Out(pc98::port::kPicMask, static_cast<std::uint8_t>(program.entry.SavedPicMask & ~pc98::kVsyncIrqBit));
  machine.EnableInterrupts();
  machine.Out(pc98::port::kVsyncArm, 0);
}

void RemoveFrameTick(Program& program) {
  pc98::MachineServices& machine = program.machine;
  // The vector goes back before the mask: the system's own handler serves
  // the still unmasked interrupt in between.
  machine.SetVector(pc98::kVsyncVector, program.entry.SavedVsyncVector);
  machine.DisableInterrupts();
  machine.Out(pc98::port::kPicMask, program.entry.SavedPicMask);
  machine.EnableInterrupts();
}

}  // namespace velkor
