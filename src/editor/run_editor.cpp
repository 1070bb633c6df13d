#include "editor/editor.h"

namespace velkor {

// Placeholder until the editor is built: returns at once.
void RunEditor(Program& /*program*/) {}

}  // namespace velkor
