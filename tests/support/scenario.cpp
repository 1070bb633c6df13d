/*
 * Plays a key script in-process and keeps what the run leaves. RunScenario maps drive A:, points
 * the runner's capture at the Scenario it is about to return, and runs the script; Row and
 * CountTrace then split the captured text and trace into lines on each call.
 */
#include "support/scenario.h"

#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "run/drive_options.h"

namespace velkor_test {

// A row below 1 or past the last line gives an empty string, just as a blank row does.
std::string Scenario::Row(int row) const {
  std::istringstream in(capture.text);
  std::string line;
  for (int r = 1; std::getline(in, line); ++r) {
    if (r == row) return line;
  }
  return {};
}

// Counts lines, not hits: a line holding the word twice adds one.
int Scenario::CountTrace(const std::string& word) const {
  std::istringstream in(capture.trace);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    if (line.find(word) != std::string::npos) ++count;
  }
  return count;
}

Scenario RunScenario(const std::string& script, const std::string& drive_a, int colours) {
  Scenario scenario;
  host::ScriptOptions options;
  options.script_path = "scenario";
  std::string folder = drive_a;
  if (folder.empty()) {
    // A fresh folder per run, so tests running in parallel never share files.
    std::string pattern = (std::filesystem::temp_directory_path() / "velkor-scenario-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
  }
  host::ApplyDriveOption("A=" + folder, options.drives);
  options.colours.colours = colours;
  options.capture = &scenario.capture;
  scenario.result = host::RunScriptText(script, options);
  return scenario;
}

}  // namespace velkor_test
