#include "tools/tools.h"

namespace velkor {

// Placeholders: each returns at once until the real one is built.
void SetDefaultPalette(Program&) {}
void BlankPalette(Program&) {}

}  // namespace velkor
