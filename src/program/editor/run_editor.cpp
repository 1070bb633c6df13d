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

namespace velkor {

namespace {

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
  BlinkStop(program);
  SetSlotFrame(program, FrameSwitch::kOff);
  ClearWorkPlanes(program);
  Print(program, Join(kHideKeyRow, "\x1b[2J\r\n\r\n"));
  program.shell.MessageLineCount = 0;
  RemoveFrameTick(program);
}

void RunEditor(Program& program) {
  InstallFrameTick(program);
  BuildEditorScreen(program);
  RunKeyLoop(program);
}

}  // namespace velkor
