#include "run/script_runner.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

#include "fileio/host_file.h"
#include "machine/machine.h"
#include "run/program_run.h"
#include "run/script.h"
#include "run/script_driver.h"
#include "run/text_dump.h"

namespace host {

namespace {

// A bad script shows this many bad lines, then how many more there are.
constexpr std::size_t kShownBadLines = 20;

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
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) return std::nullopt;  // reading it says why
  if (fs::is_directory(status)) return "is a folder, not a script";
  if (!fs::is_regular_file(status)) return "is not a regular file, not a script";
  return std::nullopt;
}

// The trace of a run: beeps, palette port writes and the exit, one a line.
class TraceRecorder : public pc98::MachineObserver {
 public:
  void OnBeep(std::uint64_t frame) override { trace_ << frame << " beep\n"; }
  void OnPaletteWrite(std::uint64_t frame, std::uint8_t port, std::uint8_t value) override {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " palette %02X %02X\n", port, value);
    trace_ << frame << buffer;
  }
  void OnExit(std::uint64_t frame, int code) override { trace_ << frame << " exit " << code << "\n"; }

  std::string trace() const { return trace_.str(); }

 private:
  std::ostringstream trace_;
};

std::string PlanesDump(const pc98::Machine& machine) {
  std::string bytes;
  bytes.reserve(pc98::kPlaneBytes * pc98::kPlaneCount);
  for (int p = 0; p < pc98::kPlaneCount; ++p) {
    const auto* plane = reinterpret_cast<const char*>(machine.graphics().plane(p));
    bytes.append(plane, pc98::kPlaneBytes);
  }
  return bytes;
}

std::string PaletteDump(const pc98::Graphics& graphics) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) bytes += static_cast<char>(graphics.digital_entry(i));
  for (int i = 0; i < 16; ++i) {
    const auto entry = graphics.analog_entry(i);
    bytes += {static_cast<char>(entry.green), static_cast<char>(entry.red), static_cast<char>(entry.blue)};
  }
  return bytes;
}

}  // namespace

ScriptResult RunScriptText(const std::string& script_text, const ScriptOptions& options) {
  ScriptResult result;
  const ParsedScript script = ParseScript(script_text);
  if (!script.errors.empty()) {
    ReportBadLines(options.script_path, script.errors, result);
    return result;
  }
  ScriptDriver driver(result.errors);
  driver.Play(script.steps, 0);
  TraceRecorder trace;
  host::ProgramRun run(driver, &trace, options.drives);
  pc98::Machine& machine = run.machine();
  ApplyColourSettings(options.colours, run.program());
  driver.Attach(run.machine(), run.program());
  // A script that is over ends the run as a success.
  result.exit_code = run.Run().exit_code;
  if (!options.screenshot_path.empty()) WriteScreenshot(machine, options.screenshot_path, result.errors);
  if (!options.text_path.empty()) WriteOutputFile(options.text_path, TextDump(machine.text_screen()), result.errors);
  if (!options.planes_path.empty()) WriteOutputFile(options.planes_path, PlanesDump(machine), result.errors);
  if (options.capture != nullptr) {
    options.capture->text = TextDump(machine.text_screen());
    options.capture->planes = PlanesDump(machine);
    options.capture->trace = trace.trace();
    options.capture->files_written = driver.files_written();
    options.capture->palette = PaletteDump(machine.graphics());
  }
  if (!options.trace_path.empty()) WriteOutputFile(options.trace_path, trace.trace(), result.errors);
  // An output that could not be written fails the run, whatever the program
  // ended with: batch users must not take a missing file for success.
  if (!result.errors.empty() && result.exit_code == 0) result.exit_code = kOutputFailedExitCode;
  return result;
}

ScriptResult RunScript(const ScriptOptions& options) {
  ScriptResult result;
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
