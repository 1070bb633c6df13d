#include "run/script_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "fileio/host_file.h"
#include "fileio/safe_write.h"
#include "machine/machine.h"
#include "run/program_run.h"
#include "run/script.h"
#include "run/script_driver.h"
#include "run/text_dump.h"

namespace host {

namespace {

// A bad script shows this many bad lines, then how many more there are.
constexpr std::size_t kShownBadLines = 20;

void ReportBadLines(const std::string& script_path, const ScriptCheck& check, ScriptResult& result) {
  for (const ScriptError& bad : check.errors) {
    result.errors.push_back(script_path + ":" + std::to_string(bad.line) + ": " + bad.message);
  }
  if (check.bad_lines > check.errors.size()) {
    const std::size_t more = check.bad_lines - check.errors.size();
    result.errors.push_back(script_path + ": " + std::to_string(more) + " more bad line" + (more == 1 ? "" : "s"));
  }
  result.exit_code = kBadScriptExitCode;
}

// A script file's lines, read as they are needed.
class FileLines {
 public:
  explicit FileLines(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)),
        lines_([this](char* out, std::size_t size) { return fd_ < 0 ? 0 : pc98::ReadUpTo(fd_, out, size); }) {}
  FileLines(const FileLines&) = delete;
  FileLines& operator=(const FileLines&) = delete;
  ~FileLines() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool opened() const { return fd_ >= 0; }
  ScriptLines& lines() { return lines_; }

 private:
  int fd_;
  ScriptLines lines_;
};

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

// Plays a checked script from its lines.
ScriptResult Play(ScriptLines& lines, const ScriptOptions& options) {
  ScriptResult result;
  ScriptDriver driver(result.errors);
  driver.Stream(lines, options.script_path, 0);
  // The trace is kept only when it is written: it grows with the run.
  TraceRecorder trace;
  pc98::MachineObserver untraced;
  const bool traced = !options.trace_path.empty() || options.capture != nullptr;
  host::ProgramRun run(driver, traced ? &trace : &untraced, options.drives);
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

}  // namespace

ScriptResult RunScriptText(const std::string& script_text, const ScriptOptions& options) {
  ScriptLines check(script_text);
  const ScriptCheck bad = CheckScript(check, kShownBadLines);
  if (bad.bad_lines > 0) {
    ScriptResult result;
    ReportBadLines(options.script_path, bad, result);
    return result;
  }
  ScriptLines lines(script_text);
  return Play(lines, options);
}

// The script is read twice, line by line: once to find bad lines (so that a
// bad script runs nothing), once as it is played.
ScriptResult RunScript(const ScriptOptions& options) {
  ScriptResult result;
  result.exit_code = kBadScriptExitCode;
  if (const auto why = NotAScript(options.script_path)) {
    result.errors.push_back(options.script_path + ": " + *why);
    return result;
  }
  FileLines check(options.script_path);
  if (!check.opened()) {
    result.errors.push_back(options.script_path + ": cannot open (" + std::strerror(errno) + ")");
    return result;
  }
  const ScriptCheck bad = CheckScript(check.lines(), kShownBadLines);
  if (bad.bad_lines > 0) {
    ReportBadLines(options.script_path, bad, result);
    return result;
  }
  FileLines lines(options.script_path);
  if (!lines.opened()) {
    result.errors.push_back(options.script_path + ": cannot open (" + std::strerror(errno) + ")");
    return result;
  }
  return Play(lines.lines(), options);
}

}  // namespace host
