// Between the editor's entry and exit (run_editor.cpp) and its key loop
// (key_loop.cpp).
#pragma once

#include "core/program.h"

namespace velkor {

// Reads and serves keys until ESC has run LeaveEditor.
void RunKeyLoop(Program& program);
// The ESC command: takes the editor screen and the frame tick away.
void LeaveEditor(Program& program);

}  // namespace velkor
