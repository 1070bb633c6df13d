// The program shell: start-up, the one-key main menu, help and the exit to
// MS-DOS.
#pragma once

#include "core/program.h"

namespace velkor {

// Start-up and the menu loop; returns only by the exit command, which ends
// the program through DOS function 4Ch.
[[noreturn]] void RunProgram(Program& program);

}  // namespace velkor
