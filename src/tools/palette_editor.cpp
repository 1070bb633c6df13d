#include "tools/tools.h"

namespace velkor {

// Placeholder: returns at once until the real one is built.
void PaletteEditor(Program&) {}

}  // namespace velkor
