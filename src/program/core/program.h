// The program: every piece of state it keeps for its whole run, in one object
// that main creates once and hands by reference to the subsystems.
#pragma once

#include "core/editor_state.h"
#include "core/file_state.h"
#include "core/pattern_state.h"
#include "core/shell_state.h"
#include "core/tool_state.h"
#include "machine/machine_services.h"

namespace velkor {

struct Program {
  explicit Program(pc98::MachineServices& machine_ref) : machine(machine_ref) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The machine as the program sees it: the CPU, the ports, the graphics
  // memory and the DOS and BIOS services. The host keeps the whole Machine.
  pc98::MachineServices& machine;
  ShellState shell;
  EditorState editor;
  FrameTickState tick;
  EditorEntryState entry;
  PanelState panel;
  PatternState patterns;
  ToolState tools;
  FileState files;
};

}  // namespace velkor
