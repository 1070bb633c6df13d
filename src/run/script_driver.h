// Plays a parsed key script into the machine in machine time (the timing
// rules are those of script.h): the steps' keys go into the key matrix, and
// `shot` and `text` steps write their files at their moment.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/program.h"
#include "machine/machine.h"
#include "machine/machine_time_driver.h"
#include "run/mouse_planner.h"
#include "run/program_history.h"
#include "run/script.h"

namespace host {

class ScriptDriver : public pc98::MachineTimeDriver {
 public:
  // A file that cannot be written adds a line to `errors`.
  explicit ScriptDriver(std::vector<std::string>& errors);

  // Plays these steps from now on, in place of any still to come.
  void Play(const std::vector<ScriptStep>& steps, pc98::Ticks now);
  // Plays the script's lines as they are read, from now on, a few steps
  // ahead, so memory does not grow with the script. A bad line (of a script
  // that changed since it was checked) ends the input there, with an error
  // naming the line. The lines must outlive the run.
  void Stream(ScriptLines& lines, const std::string& script_path, pc98::Ticks now);

  // The program that undo, redo, click and drag steps act on; they do
  // nothing until it is given. Its history begins here.
  void Attach(pc98::Machine& machine, velkor::Program& program);

  // The files that shot and text steps wrote, in order.
  const std::vector<std::string>& files_written() const { return files_written_; }

  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) override;

 private:
  void OnMark(pc98::Machine& machine, std::size_t mark) override;
  void NeedEvents() override;
  void Queue(const ScriptStep& step);
  // A rest is taken before each event changes it (a key let go of ends a
  // stroke at the rest it was let go of in).
  void BeforeEvent(pc98::Machine& machine) override;
  void PlayMouse(const ScriptStep& step);
  void PlayHistory(const ScriptStep& step);

  // The steps still to come that act at their mark (all but keys and
  // waits), with their event's mark.
  std::deque<std::pair<std::size_t, ScriptStep>> marked_;
  std::size_t marks_ = 0;
  ScriptLines* lines_ = nullptr;
  std::string script_path_;
  ScriptParser parser_;
  std::vector<ScriptStep> steps_;  // of the line read last
  std::string line_;
  std::vector<std::string>& errors_;
  std::vector<std::string> files_written_;
  velkor::Program* program_ = nullptr;
  pc98::Machine* machine_ = nullptr;
  std::unique_ptr<ProgramHistory> history_;
};

// The machine-time events of planned keys: each at the next key wait, a
// tap let go of kKeyHoldFrames after its press.
std::vector<pc98::TimedEvent> PlannedKeyEvents(const KeyPlan& plan);

// Writes the screen as a PNG picture; a failure adds a line to `errors`.
// "-" is standard output.
void WriteScreenshot(const pc98::Machine& machine, const std::string& path, std::vector<std::string>& errors);
// Replaces the file whole; a failure adds a line to `errors`. "-" is
// standard output.
void WriteOutputFile(const std::string& path, const std::string& bytes, std::vector<std::string>& errors);

}  // namespace host
