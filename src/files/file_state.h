// State of the file commands: the file-name buffers, the transfer area and
// the picker's name list.
#pragma once

#include <array>
#include <cstdint>

namespace velkor {

struct FileState {};

}  // namespace velkor
