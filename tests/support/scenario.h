// Running a key script through the script runner in-process, for scenario
// tests: the text dump, the planes and the trace at the end of the run.
#pragma once

#include <cstdint>
#include <string>

#include "run/script_runner.h"

namespace velkor_test {

struct Scenario {
  host::ScriptResult result;
  host::ScriptCapture capture;

  // 1-based text row of the dump, without its newline.
  std::string Row(int row) const;
  // Plane byte (plane 0 blue, 1 red, 2 green, 3 intensity) at offset.
  std::uint8_t PlaneByte(int plane, int offset) const {
    return static_cast<std::uint8_t>(capture.planes[plane * 32000 + offset]);
  }
  // Lines of the trace that contain the word.
  int CountTrace(const std::string& word) const;
};

// Runs the script with drive A: mapped to drive_a (a temporary folder when
// empty) and returns what the run left; `colours` as --colours gives it.
Scenario RunScenario(const std::string& script, const std::string& drive_a = "", int colours = 8);

}  // namespace velkor_test
