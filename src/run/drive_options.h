// The --drive X=DIR[,capacity=BYTES] and --drive X=IMAGE option shared by
// the window and the script runner.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/drives.h"

namespace host {

// A path with a leading "~" or "~/..." made absolute with the user's home
// folder ($HOME, else the password entry), and "~USER/..." with USER's, as a
// shell does for an unquoted word; any other path, or a "~" that names no
// user, unchanged.
std::string ExpandHome(std::string_view path);

// Parses one option value and maps the drive; the folder or image may begin
// with "~" (ExpandHome), for values the shell did not expand
// (--drive=A=~/sprites). Returns an error line when the
// value is malformed, the folder is unusable or the image is unknown or
// damaged.
std::optional<std::string> ApplyDriveOption(std::string_view value, pc98::Drives& drives);

// Drive A: is the current folder unless an option mapped it.
void MapDefaultDrive(pc98::Drives& drives);

}  // namespace host
