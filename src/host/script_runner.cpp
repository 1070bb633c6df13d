/*
 * Plays a script of key presses, screenshots and text dumps into a program on an emulated PC-98
 * machine, and gathers outputs and error lines in one result. RunScript checks and reads the file,
 * and RunScriptText parses it and hands the steps to a Runner. The machine calls the Runner back
 * when the program waits, and only there do steps fall due and time move on. A run can end by an
 * exception, from the Runner once the script is used up or from the program's own exit. The final
 * outputs are then taken from the machine, which outlives the run.
 */
#include "host/script_runner.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "host/host_file.h"
#include "host/renderer.h"
#include "host/script.h"
#include "host/text_dump.h"
#include "platform/machine.h"
#include "shell/shell.h"

namespace host {

namespace {

// Thrown by the runner to end a run whose script is over; unwinds the
// program, which never catches it.
struct ScriptOver {};

// A bad script shows this many bad lines, then how many more there are.
constexpr std::size_t kShownBadLines = 20;

// Replaces the file whole; a failure becomes an error line.
void WriteFile(const std::string& path, const std::string& bytes, std::vector<std::string>& errors) {
  if (const auto error = WriteWholeFile(path, bytes)) errors.push_back(error->file + ": " + error->what);
}

// With 23 bad lines, the first 20 are listed and a last line says "3 more bad lines"; with 21 it
// says "1 more bad line".
void ReportBadLines(const std::string& script_path, const std::vector<ScriptError>& bad, ScriptResult& result) {
  for (std::size_t i = 0; i < bad.size() && i < kShownBadLines; ++i) {
    result.errors.push_back(script_path + ":" + std::to_string(bad[i].line) + ": " + bad[i].message);
  }
  if (bad.size() > kShownBadLines) {
    const std::size_t more = bad.size() - kShownBadLines;
    result.errors.push_back(script_path + ": " + std::to_string(more) + " more bad line" + (more == 1 ? "" : "s"));
  }
  result.exit_code = kBadScriptExitCode;
}

// What keeps a path from being read as a script, or nothing.
std::optional<std::string> NotAScript(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The overload with an error code reports a failed lookup through that variable instead of
  // throwing.
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) return std::nullopt;  // reading it says why
  if (fs::is_directory(status)) return "is a folder, not a script";
  if (!fs::is_regular_file(status)) return "is not a regular file, not a script";
  return std::nullopt;
}

// Keeps references to the steps and the error list, so both must outlive it.
class Runner : public pc98::Driver, public pc98::MachineObserver {
 public:
  Runner(const std::vector<ScriptStep>& steps, std::vector<std::string>& errors) : steps_(steps), errors_(errors) {}

  // Applies the steps that fall due by `until`. It returns when the time is reached, or earlier
  // after a key step so that the program can react to the key.
  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) override {
    for (;;) {
      if (next_ == steps_.size()) {
        const pc98::Ticks deadline = last_step_time_ + kStepTimeoutFrames * pc98::kTicksPerFrame;
        // With no steps left, the program may go on working until it asks for a key that nobody
        // will press, or until the timeout after the last step.
        if (reason == pc98::WaitReason::kKey && !machine.keyboard().HasKeyWord()) throw ScriptOver{};
        if (machine.now() >= deadline) throw ScriptOver{};
        // Stopping at the deadline lets a longer wait return once; the next Wait then finds the
        // time used up and ends the run.
        machine.AdvanceTo(std::min(until, deadline));
        return;
      }
      const ScriptStep& step = steps_[next_];
      const pc98::Ticks due = DueTime(machine, step, reason);
      // The step lies beyond this wait: it stays the next one, and a later Wait works out its due
      // time afresh.
      if (due > until) {
        machine.AdvanceTo(until);
        return;
      }
      // A step can be overdue when the program was busy; it is then applied at once, as time is
      // never moved back.
      if (due > machine.now()) machine.AdvanceTo(due);
      Apply(machine, step);
      // Counts from when the step was applied, not from when it was due: a step due at tick 100
      // but applied at 130 pushes the following ones back by 30.
      last_step_time_ = machine.now();
      ++next_;
      // Give the program a chance to see a key before the next step.
      if (step.kind == StepKind::kPress || step.kind == StepKind::kRelease) {
        // A next step due at this same tick is still applied in this wait. Returning after the
        // last step also lets the program run once more before the end-of-script checks above.
        if (next_ == steps_.size() || DueTime(machine, steps_[next_], reason) > machine.now()) return;
      }
    }
  }

  void OnBeep(std::uint64_t frame) override { trace_ << frame << " beep\n"; }
  void OnPaletteWrite(std::uint64_t frame, std::uint8_t port, std::uint8_t value) override {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " palette %02X %02X\n", port, value);
    trace_ << frame << buffer;
  }
  void OnExit(std::uint64_t frame, int code) override { trace_ << frame << " exit " << code << "\n"; }

  std::string trace() const { return trace_.str(); }
  const std::vector<std::string>& files_written() const { return files_written_; }

 private:
  // A step that counts frames is due that long after the previous one. Any other trigger is due
  // now if the program waits for a key and none is pending, otherwise at the timeout, so a program
  // that never asks for a key cannot hold the script up for good.
  pc98::Ticks DueTime(const pc98::Machine& machine, const ScriptStep& step, pc98::WaitReason reason) const {
    if (step.trigger == StepTrigger::kAfterFrames) return last_step_time_ + step.frames * pc98::kTicksPerFrame;
    if (reason == pc98::WaitReason::kKey && !machine.keyboard().HasKeyWord()) return machine.now();
    return last_step_time_ + kStepTimeoutFrames * pc98::kTicksPerFrame;
  }

  void Apply(pc98::Machine& machine, const ScriptStep& step) {
    switch (step.kind) {
      case StepKind::kPress:
        machine.keyboard().Press(step.scan_code, machine.now());
        break;
      case StepKind::kRelease:
        machine.keyboard().Release(step.scan_code, machine.now());
        break;
      case StepKind::kShot:
        WriteScreenshot(machine, step.path, errors_);
        files_written_.push_back(step.path);
        break;
      case StepKind::kText:
        WriteFile(step.path, TextDump(machine.text_screen()), errors_);
        files_written_.push_back(step.path);
        break;
      case StepKind::kNothing:
        break;
    }
  }

 public:
  // Static, with everything passed in, so that RunScriptText can take the closing screenshot the
  // same way as a script step does.
  static void WriteScreenshot(const pc98::Machine& machine, const std::string& path, std::vector<std::string>& errors) {
    Picture picture;
    RenderScreen(machine, machine.frame(), picture);
    std::string error;
    if (!WritePng(path, picture, kPictureWidth, kPictureHeight, &error)) errors.push_back(error);
  }

 private:
  const std::vector<ScriptStep>& steps_;
  std::vector<std::string>& errors_;
  std::vector<std::string> files_written_;
  // Index of the first step not yet applied; equal to steps_.size() once the script is used up.
  std::size_t next_ = 0;
  // Zero at first, so the first step's frames count from machine time zero.
  pc98::Ticks last_step_time_ = 0;
  std::ostringstream trace_;
};

// The planes follow each other without a header, so plane p starts at byte p * kPlaneBytes.
std::string PlanesDump(const pc98::Machine& machine) {
  std::string bytes;
  bytes.reserve(pc98::kPlaneBytes * pc98::kPlaneCount);
  for (int p = 0; p < pc98::kPlaneCount; ++p) {
    const auto* plane = reinterpret_cast<const char*>(machine.graphics().plane(p));
    bytes.append(plane, pc98::kPlaneBytes);
  }
  return bytes;
}

}  // namespace

ScriptResult RunScriptText(const std::string& script_text, const ScriptOptions& options) {
  ScriptResult result;
  const ParsedScript script = ParseScript(script_text);
  // One bad line is enough to keep the whole script from running; no machine is built and no
  // output is written.
  if (!script.errors.empty()) {
    ReportBadLines(options.script_path, script.errors, result);
    return result;
  }
  // Declared before the machine, which is given its address: locals are destroyed in reverse
  // order, so the program goes first, then the machine, then the runner.
  Runner runner(script.steps, result.errors);
  auto machine = std::make_unique<pc98::Machine>(&runner);
  machine->SetObserver(&runner);
  machine->drives() = options.drives;
  auto program = std::make_unique<velkor::Program>(*machine);
  ApplyColourSettings(options.colours, *program);
  try {
    velkor::RunProgram(*program);
  } catch (const ScriptOver&) {
    result.exit_code = 0;
  } catch (const pc98::ProgramEnded& ended) {
    result.exit_code = ended.exit_code;
  }
  if (!options.screenshot_path.empty()) Runner::WriteScreenshot(*machine, options.screenshot_path, result.errors);
  if (!options.text_path.empty()) WriteFile(options.text_path, TextDump(machine->text_screen()), result.errors);
  if (!options.planes_path.empty()) WriteFile(options.planes_path, PlanesDump(*machine), result.errors);
  // Filled only after a run; a script with bad lines returns earlier and leaves the capture
  // untouched.
  if (options.capture != nullptr) {
    options.capture->text = TextDump(machine->text_screen());
    options.capture->planes = PlanesDump(*machine);
    options.capture->trace = runner.trace();
    options.capture->files_written = runner.files_written();
  }
  if (!options.trace_path.empty()) WriteFile(options.trace_path, runner.trace(), result.errors);
  // An output that could not be written fails the run, whatever the program
  // ended with: batch users must not take a missing file for success.
  if (!result.errors.empty() && result.exit_code == 0) result.exit_code = kOutputFailedExitCode;
  return result;
}

ScriptResult RunScript(const ScriptOptions& options) {
  ScriptResult result;
  // Set up front for the two early returns below; a script that could be read gets its exit code
  // from RunScriptText instead.
  result.exit_code = kBadScriptExitCode;
  if (const auto why = NotAScript(options.script_path)) {
    result.errors.push_back(options.script_path + ": " + *why);
    return result;
  }
  const FileRead read = ReadWholeFile(options.script_path);
  if (read.error) {
    result.errors.push_back(read.error->file + ": " + read.error->what);
    return result;
  }
  return RunScriptText(read.bytes, options);
}

}  // namespace host
