// Plays a key script into the machine in machine time (the timing rules are
// those of script.h): the steps' keys go into the key matrix, and `shot` and
// `text` steps write their files at their moment. A script is played as its
// lines are read, a few steps ahead, so memory does not grow with it.
#pragma once

#include <deque>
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
  // Plays the script's lines as they are read, from now on. A bad line (of a
  // script that changed since it was checked) ends the input there, with an
  // error naming the line. The lines must outlive the run.
  void Stream(ScriptLines& lines, const std::string& script_path, pc98::Ticks now);

  // The files that shot and text steps wrote, in order.
  const std::vector<std::string>& files_written() const { return files_written_; }

 private:
  void NeedEvents() override;
  void OnMark(pc98::Machine& machine, std::size_t mark) override;
  void Queue(const ScriptStep& step);

  // shot and text steps still to come, with their event's mark.
  struct Output {
    std::size_t mark;
    StepKind kind;
    std::string path;
  };
  std::deque<Output> outputs_;
  std::size_t marks_ = 0;
  ScriptLines* lines_ = nullptr;
  std::string script_path_;
  ScriptParser parser_;
  std::vector<ScriptStep> steps_;
  std::string line_;
  std::vector<std::string>& errors_;
  std::vector<std::string> files_written_;
};

// Writes the screen as a PNG picture; a failure adds a line to `errors`.
// "-" is standard output.
void WriteScreenshot(const pc98::Machine& machine, const std::string& path, std::vector<std::string>& errors);
// Replaces the file whole; a failure adds a line to `errors`. "-" is
// standard output.
void WriteOutputFile(const std::string& path, const std::string& bytes, std::vector<std::string>& errors);

}  // namespace host
