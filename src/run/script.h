// The key-script language of the script runner, parsed into timed steps.
//
//   key K...      press each key in turn, release it 2 frames later
//   press K...    hold keys down        release K...   let them go
//   type TEXT     type the rest of the line, with SHIFT where needed
//   wait N        let N frames pass (at most one hour of frames)
//   shot FILE     write a screenshot    text FILE      write a text dump
//   undo [N]      undo N steps (1)      redo [N]       redo N steps (1)
//   click X Y [right]           a mouse click at picture dot X, Y
//   drag X1 Y1 X2 Y2 [right]    a mouse drag from X1, Y1 to X2, Y2
//   # comment       also after a command ("key E  # edit"), except after
//                   type, which types the whole rest of its line
//
// A step that follows `wait` happens when the wait ends; a key's release
// happens 2 frames after its press; every other step happens as soon as the
// program waits for a key with an empty key buffer, or 600 frames after the
// step before it at the latest. A click or drag plays the keys the window's
// mouse would (run/mouse_planner.h), each at the program's next key wait and
// let go of 2 frames later, as `key` does. Lines end with LF, CR LF or CR.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class StepKind : std::uint8_t { kPress, kRelease, kShot, kText, kNothing, kUndo, kRedo, kClick, kDrag };
enum class StepTrigger : std::uint8_t { kOnKeyWait, kAfterFrames };

struct ScriptStep {
  StepKind kind = StepKind::kNothing;
  StepTrigger trigger = StepTrigger::kOnKeyWait;
  std::uint32_t frames = 0;    // for kAfterFrames: frames after the step before
  std::uint8_t scan_code = 0;  // for kPress, kRelease
  std::string path;            // for kShot, kText
  int line = 0;                // script line it came from
  int count = 1;               // for kUndo, kRedo
  std::array<int, 4> dots{};   // for kClick (x, y), kDrag (x1, y1, x2, y2)
  bool right = false;          // for kClick, kDrag: the right button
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
// The most steps one undo or redo line takes.
inline constexpr int kMaxUndoCount = 100000;

}  // namespace host
