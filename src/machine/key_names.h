// The names of the keys as key scripts and the window's key list write them:
// key-top names in upper case ("ESC", "A", "KP5", "HOMECLR", "KP,", ...).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pc98 {

// The scan code of a key name. The names are matched without regard to the
// case of letters ("esc", "Kp5"); no two names differ only in case.
std::optional<std::uint8_t> ScanCodeFromName(std::string_view name);

// Every key name, in upper case, in the order of the keyboard.
std::vector<std::string_view> AllKeyNames();

// The name of a scan code in its upper-case form, or an empty view for
// codes no key has.
std::string_view KeyName(std::uint8_t scan_code);

}  // namespace pc98
