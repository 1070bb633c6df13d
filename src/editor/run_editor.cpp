// Entry into the editor and the exit from it: the frame tick on the
// vertical-sync interrupt, the editor screen in its order, and on ESC the
// way back to the main menu with the slot pictures and masks kept.
#include "core/console_codes.h"
#include "core/frame_tick.h"
#include "core/grid.h"
#include "core/message_area.h"
#include "core/panel.h"
#include "editor/editor.h"
#include "editor/private/editor_loop.h"
#include "platform/ports.h"

namespace velkor {

namespace {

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

void BuildEditorScreen(Program& program) {
  Print(program, kHideCursor);
  Print(program, "\x1b[2J");
  ShowSlotSizeTable(program);
  WritePanelText(program);
  DrawColourStrip(program);
  ShowColourIndicator(program, program.editor.CurrentColour);
  ShowSize(program);
  ShowFormatLabel(program);
  DrawGridFrame(program);
  ShowPositionsAndSlot(program);
  RedrawEditGrid(program);
  BlinkStart(program);
}

}  // namespace

void LeaveEditor(Program& program) {
  pc98::MachineServices& machine = program.machine;
  BlinkStop(program);
  SetSlotFrame(program, FrameSwitch::kOff);
  ClearWorkPlanes(program);
  Print(program, Join(kHideKeyRow, "\x1b[2J\r\n\r\n"));
  program.shell.MessageLineCount = 0;
  // The vector goes back before the mask: the system's own handler serves
  // the still unmasked interrupt in between.
  machine.SetVector(pc98::kVsyncVector, program.entry.SavedVsyncVector);
  machine.DisableInterrupts();
  machine.Out(pc98::port::kPicMask, program.entry.SavedPicMask);
  machine.EnableInterrupts();
}

void RunEditor(Program& program) {
  InstallFrameTick(program);
  BuildEditorScreen(program);
  RunKeyLoop(program);
}

}  // namespace velkor
