// Plays a parsed key script into the machine in machine time (the timing
// rules are those of script.h): the steps' keys go into the key matrix, and
// `shot` and `text` steps write their files at their moment.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/machine_time_driver.h"
#include "run/script.h"

namespace host {

class ScriptDriver : public pc98::MachineTimeDriver {
 public:
  // A file that cannot be written adds a line to `errors`.
  explicit ScriptDriver(std::vector<std::string>& errors);

  // Plays these steps from now on, in place of any still to come.
  void Play(const std::vector<ScriptStep>& steps, pc98::Ticks now);

  // The files that shot and text steps wrote, in order.
  const std::vector<std::string>& files_written() const { return files_written_; }

 private:
  void OnMark(pc98::Machine& machine, std::size_t mark) override;

  std::vector<ScriptStep> steps_;
  std::vector<std::string>& errors_;
  std::vector<std::string> files_written_;
};

// Writes the screen as a PNG picture; a failure adds a line to `errors`.
void WriteScreenshot(const pc98::Machine& machine, const std::string& path, std::vector<std::string>& errors);
// Replaces the file whole; a failure adds a line to `errors`.
void WriteOutputFile(const std::string& path, const std::string& bytes, std::vector<std::string>& errors);

}  // namespace host
