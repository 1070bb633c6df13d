#include "tools/tools.h"

namespace velkor {

// Placeholders: each returns at once until the real one is built.
void DataFormatDialog(Program&) {}
void SizeDialog(Program&) {}
void ColourDialog(Program&) {}

}  // namespace velkor
