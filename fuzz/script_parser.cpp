// Key scripts of any bytes: the parser never crashes, and what it returns
// holds together (a script with an error has no steps; every step names a
// line of the script and a key that exists).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/script.h"

namespace {

int LineCount(std::string_view text) {
  int lines = 1;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::ParsedScript script = host::ParseScript(text);
  const int lines = LineCount(text);
  if (script.error) {
    Check(script.steps.empty());
    Check(script.error->line >= 1 && script.error->line <= lines);
    Check(!script.error->message.empty());
  }
  for (const host::ScriptStep& step : script.steps) {
    Check(step.line >= 1 && step.line <= lines);
    if (step.kind == host::StepKind::kPress || step.kind == host::StepKind::kRelease) Check(step.scan_code < 0x80);
    if (step.kind == host::StepKind::kShot || step.kind == host::StepKind::kText) Check(!step.path.empty());
  }
  return 0;
}
