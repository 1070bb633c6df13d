// Key scripts of any bytes: the parser never crashes, and what it returns
// holds together (a script with bad lines has no steps and one error a bad
// line, each a single line of UTF-8; every step names a line of the script
// and a key that exists).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "run/quoted.h"
#include "run/script.h"

namespace {

// Lines end with LF, CR LF or CR.
int LineCount(std::string_view text) {
  int lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  }
  return lines;
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = host::Utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::ParsedScript script = host::ParseScript(text);
  const int lines = LineCount(text);
  int previous_line = 0;
  for (const host::ScriptError& error : script.errors) {
    Check(script.steps.empty());
    Check(error.line > previous_line && error.line <= lines);
    Check(!error.message.empty() && error.message.find_first_of("\r\n") == std::string::npos);
    Check(IsUtf8(error.message));
    previous_line = error.line;
  }
  for (const host::ScriptStep& step : script.steps) {
    Check(step.line >= 1 && step.line <= lines);
    if (step.kind == host::StepKind::kPress || step.kind == host::StepKind::kRelease) Check(step.scan_code < 0x80);
    if (step.kind == host::StepKind::kShot || step.kind == host::StepKind::kText) Check(!step.path.empty());
  }
  return 0;
}
