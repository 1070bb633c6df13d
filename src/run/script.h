// The key-script language of the script runner, parsed into timed steps.
//
//   key K...      press each key in turn, release it 2 frames later
//   press K...    hold keys down        release K...   let them go
//   type TEXT     type the rest of the line, with SHIFT where needed
//   wait N        let N frames pass (at most one hour of frames)
//   shot FILE     write a screenshot    text FILE      write a text dump
//   # comment       also after a command ("key E  # edit"), except after
//                   type, which types the whole rest of its line
//
// A step that follows `wait` happens when the wait ends; a key's release
// happens 2 frames after its press; every other step happens as soon as the
// program waits for a key with an empty key buffer, or 600 frames after the
// step before it at the latest. Lines end with LF, CR LF or CR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class StepKind : std::uint8_t { kPress, kRelease, kShot, kText, kNothing };
enum class StepTrigger : std::uint8_t { kOnKeyWait, kAfterFrames };

struct ScriptStep {
  StepKind kind = StepKind::kNothing;
  StepTrigger trigger = StepTrigger::kOnKeyWait;
  std::uint32_t frames = 0;    // for kAfterFrames: frames after the step before
  std::uint8_t scan_code = 0;  // for kPress, kRelease
  std::string path;            // for kShot, kText
  int line = 0;                // script line it came from
};

struct ScriptError {
  int line;
  std::string message;
};

// The steps of a script, or, when any line is bad, one error for each bad
// line (in line order) and no steps.
struct ParsedScript {
  std::vector<ScriptStep> steps;
  std::vector<ScriptError> errors;
};

ParsedScript ParseScript(std::string_view text);

inline constexpr std::uint32_t kKeyHoldFrames = 2;
inline constexpr std::uint32_t kStepTimeoutFrames = 600;
// The longest wait: one hour of frames at 56.42 frames a second.
inline constexpr std::uint32_t kMaxWaitFrames = 203112;

}  // namespace host
