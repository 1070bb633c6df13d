// Which DOS name each host file of a folder goes by. One rule serves every
// service (search, open, create, delete, rename), so a DOS name always means
// the same host file:
//
// - Host names starting with "." are hidden and have no DOS name.
// - A host name that is a valid 8.3 name once upper-cased goes by that name
//   (pat1.dat is PAT1.DAT). When several such names differ only in case, the
//   first in byte order (which puts an upper-case letter before its
//   lower-case one, so PAT.DAT before Pat.dat before pat.dat) takes the name
//   and the others get aliases.
// - Every other host name gets an alias: up to six valid characters of its
//   name before the last ".", "~", a number, and up to three valid
//   characters after that "." (sprites01.dat is SPRITE~1.DAT). The numbers
//   count from 1 in byte order of the host names and skip every name already
//   taken, so the aliases stay the same as long as the folder holds the same
//   names; the part before "~" is cut so that the number fits in eight places.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos_names.h"

namespace pc98 {

// The DOS names of the host names of one folder, in the same order; nothing
// for a hidden name (or when the numbers run out).
std::vector<std::optional<FcbName>> AssignDosNames(const std::vector<std::string_view>& host_names);

// The name of an alias of the host name with the given number (1 or more),
// or nothing when the number does not fit.
std::optional<FcbName> AliasName(std::string_view host_name, unsigned number);

}  // namespace pc98
