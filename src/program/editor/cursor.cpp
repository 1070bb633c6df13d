// Cursor movement, painting and slot switching.
#include "editor/cursor.h"

#include "core/frame_tick.h"
#include "core/geometry.h"
#include "core/grid.h"
#include "core/held_keys.h"
#include "core/panel.h"

namespace velkor {

namespace {

constexpr int kShiftStepFactor = 4;
constexpr int kSmallPatternLimit = 25;  // SlotHeight x SlotWidthBytes below this pauses after a switch
constexpr int kSmallPatternPauseFrames = 2;

bool ShiftStateHas(Program& program, std::uint8_t bit) {
  return (program.machine.KeyGroupState(pc98::kShiftStateGroup) & bit) != 0;
}

bool KanaLocked(Program& program) { return ShiftStateHas(program, pc98::kKanaBit); }

// The limit itself is excluded: a limit of 32 allows 0 to 31.
int Clamp(int value, int limit) { return value < 0 ? 0 : (value >= limit ? limit - 1 : value); }

void JumpTo(Program& program, int x, int y) {
  BlinkStop(program);
  program.editor.CursorX = static_cast<std::uint8_t>(x);
  program.editor.CursorY = static_cast<std::uint8_t>(y);
  FinishCursorMove(program);
  Beep(program);
  // Holding the key must not repeat the jump.
  for (;;) {
    // Either key may have started the jump, so the loop ends only when both are up.
    const bool period = IsHeld(program, kHeldKeypadPeriod);
    const bool home = IsHeld(program, kHeldHomeClr);
    if (!period && !home) return;
  }
}

// The KANA test comes first, so that an ignored key leaves the blink as it was.
void PaintWith(Program& program, void (*plot)(Program&)) {
  if (KanaLocked(program)) return;
  BlinkStop(program);
  plot(program);
  BlinkStart(program);
}

}  // namespace

void CursorStep(Program& program, int dx, int dy) {
  // Both ways out start the blink again: SlotSwitch on each of its paths, FinishCursorMove near
  // its end.
  BlinkStop(program);
  if (KanaLocked(program)) {
    SlotSwitch(program, dx, dy);
    return;
  }
  if (ShiftStateHas(program, pc98::kShiftBit)) {
    dx *= kShiftStepFactor;
    dy *= kShiftStepFactor;
  }
  EditorState& state = program.editor;
  // Clamped as int before the narrowing cast: from x = 2 a step of -4 gives 0, where a cast alone
  // would give 254.
  state.CursorX = static_cast<std::uint8_t>(Clamp(state.CursorX + dx, SlotWidthDots(state)));
  state.CursorY = static_cast<std::uint8_t>(Clamp(state.CursorY + dy, state.SlotHeight));
  FinishCursorMove(program);
}

void FinishCursorMove(Program& program) {
  ShowCursorPosition(program);
  // Plots directly because the callers have already stopped the blink. With SPACE and GRPH both
  // held, the erase comes second and wins.
  if (IsHeld(program, kHeldSpace)) PlotPixel(program);
  if (ShiftStateHas(program, pc98::kGrphBit)) ErasePixel(program);
  BlinkStart(program);
  RepeatWait(program);
}

void SlotSwitch(Program& program, int dx, int dy) {
  EditorState& state = program.editor;
  // Slots lie in rows of four: up from 6 is 2, right from 4 is 5, and up from 2 gives -2, which is
  // refused.
  const int slot = state.CurrentSlot + dx + 4 * dy;
  if (slot < 1 || slot > kSlotCount) {
    BlinkStart(program);
    return;
  }
  // Called while CurrentSlot is still the old slot, since the call is given no slot number.
  SetSlotFrame(program, FrameSwitch::kOff);
  state.CurrentSlot = static_cast<std::uint8_t>(slot);
  ShowCurrentSlot(program);
  RedrawEditGrid(program);
  BlinkStart(program);
  Beep(program);
  BlinkStart(program);
  if (state.SlotHeight * state.SlotWidthBytes < kSmallPatternLimit) {
    RepeatWaitFrames(program, kSmallPatternPauseFrames);
  }
}

void Paint(Program& program) { PaintWith(program, PlotPixel); }
void Erase(Program& program) { PaintWith(program, ErasePixel); }

void Home(Program& program) { JumpTo(program, 0, 0); }
void LastPixel(Program& program) { JumpTo(program, SlotWidthDots(program.editor) - 1, program.editor.SlotHeight - 1); }

void PlotPixel(Program& program) {
  const EditorState& state = program.editor;
  const bool transparent = state.CurrentColour == state.TransparentColour;
  // Plane p takes bit p of the shown colour. A transparent dot displayed in colour 4 clears planes
  // 0 and 1 and sets plane 2.
  const int shown = transparent ? program.tools.TransparentDisplayColour : state.CurrentColour;
  pc98::MachineServices& machine = program.machine;
  const BitAddress dot = PreviewPixel(state.CurrentSlot, state.CursorX, state.CursorY);
  for (int p = 0; p < ColourPlaneCount(state); ++p) {
    std::uint8_t& byte = machine.GraphicsPlane(p)[dot.offset];
    byte = ((shown >> p) & 1) != 0 ? static_cast<std::uint8_t>(byte | dot.bit)
                                   : static_cast<std::uint8_t>(byte & ~dot.bit);
  }
  // In the preview a transparent dot looks like a plain dot of its display colour; the mask bit
  // and the hollow grid cell tell them apart.
  const BitAddress mask_bit = MaskPixel(state.CurrentSlot, state.CursorX, state.CursorY);
  std::uint8_t& mask = program.patterns.SlotMask[static_cast<std::size_t>(mask_bit.offset)];
  mask = transparent ? static_cast<std::uint8_t>(mask | mask_bit.bit) : static_cast<std::uint8_t>(mask & ~mask_bit.bit);
  PutCellImage(program, state.CursorX, state.CursorY, shown, transparent ? kHollowMiddle : kCellFill);
}

// PlotPixel takes its colour from the editor state, so colour 0 is put there for one call and the
// user's choice must be restored.
void ErasePixel(Program& program) {
  const std::uint8_t kept = program.editor.CurrentColour;
  program.editor.CurrentColour = 0;
  PlotPixel(program);
  program.editor.CurrentColour = kept;
}

}  // namespace velkor
