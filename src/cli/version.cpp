/*
 * Adjacent literals join at compile time, so both macros must be string literals.
 */
#include "cli/version.h"

#include "velkor_version.h"

namespace host {

std::string VersionText() { return "velkor " VELKOR_VERSION " (source revision " VELKOR_REVISION ")"; }

}  // namespace host
