// What `velkor --version` prints: the version and the source revision.
#pragma once

#include <string>

namespace host {

std::string VersionText();

}  // namespace host
