// The script runner: the program and machine, headless, in machine time,
// driven by a key script. Writes the screenshot, text dump, planes and trace
// it was asked for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/colour_settings.h"
#include "dos/drives.h"

namespace host {

// What a run leaves behind, captured in memory (for tests).
struct ScriptCapture {
  std::string text;    // the text dump at the end
  std::string planes;  // 4 x 32,000 bytes: blue, red, green, intensity
  std::string trace;
  std::vector<std::string> files_written;  // shot/text steps, in order
  std::string palette;                     // the 8 digital entries, then the 16 analog ones (green, red, blue)
};

struct ScriptOptions {
  std::string script_path;
  std::string screenshot_path;  // PNG at the end
  std::string text_path;        // text dump at the end
  std::string planes_path;      // blue, red, green, intensity planes at the end
  std::string trace_path;
  pc98::Drives drives;
  ColourSettings colours;
  ScriptCapture* capture = nullptr;  // filled at the end when given
};

// Exit code of a run that could not write one of its outputs.
inline constexpr int kOutputFailedExitCode = 1;
// Exit code of a script that cannot be read or has bad lines; nothing ran.
inline constexpr int kBadScriptExitCode = 2;

struct ScriptResult {
  int exit_code = 0;  // the program's, 0 when the script ended first, 1 when an output failed, 2 for a bad script
  std::vector<std::string> errors;  // one line each, "FILE: what is wrong" or "FILE:LINE: what is wrong"
};

ScriptResult RunScript(const ScriptOptions& options);

// The same run from script text already read, for tests.
ScriptResult RunScriptText(const std::string& script_text, const ScriptOptions& options);

}  // namespace host
