// Helpers for the file scenarios: runs with drives mapped to temporary
// folders (and small capacities), through the script runner.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/drive_options.h"
#include "support/dos_test_folder.h"
#include "support/scenario.h"

namespace velkor_test {

// One --drive option value, e.g. "B=/tmp/x" or "A=/tmp/y,capacity=4096".
inline Scenario RunWithDrives(const std::string& script, const std::vector<std::string>& drive_options) {
  Scenario scenario;
  host::ScriptOptions options;
  options.script_path = "scenario";
  for (const std::string& value : drive_options) {
    if (const auto error = host::ApplyDriveOption(value, options.drives)) ADD_FAILURE() << *error;
  }
  options.capture = &scenario.capture;
  scenario.result = host::RunScriptText(script, options);
  return scenario;
}

// The row that holds text, or 0.
inline int FindRow(const Scenario& s, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (s.Row(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

}  // namespace velkor_test
