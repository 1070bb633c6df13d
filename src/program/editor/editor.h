// The editor: entered by the main menu's E, returns on ESC.
#pragma once

#include "core/program.h"

namespace velkor {

void RunEditor(Program& program);

}  // namespace velkor
