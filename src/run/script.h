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
#include <functional>
#include <optional>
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

// A script parsed line by line, for scripts played as they are read. The
// wait before a step carries over from the line before.
class ScriptParser {
 public:
  // Adds the steps of the next line to steps, or says what is wrong with it
  // (adding nothing).
  std::optional<std::string> ParseLine(std::string_view line, std::vector<ScriptStep>& steps);
  int line() const { return line_; }  // the number of the line parsed last

 private:
  bool after_wait_ = false;
  int line_ = 0;
};

// The longest line a script may have (type lines included).
inline constexpr std::size_t kMaxScriptLine = 4096;
std::string LineTooLong();

// The lines of a script read in pieces, in memory that does not grow with
// the script: LF, CR LF or CR ends a line. A longer line than
// kMaxScriptLine is cut there and marked too long.
class ScriptLines {
 public:
  using Read = std::function<std::size_t(char*, std::size_t)>;  // bytes read; 0 at the end (or on an error)
  explicit ScriptLines(Read read);
  explicit ScriptLines(std::string_view text);  // the text must outlive the lines

  // The next line; false at the end.
  bool Next(std::string& line);
  bool too_long() const { return too_long_; }

 private:
  static constexpr std::size_t kChunkBytes = 65536;
  bool Fill();

  Read read_;
  std::string buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool skip_lf_ = false;  // the line before ended with CR
  bool too_long_ = false;
};

// The bad lines of a whole script, read once and kept nowhere: the first
// kept_errors of them and how many there are.
struct ScriptCheck {
  std::vector<ScriptError> errors;
  std::size_t bad_lines = 0;
};
ScriptCheck CheckScript(ScriptLines& lines, std::size_t kept_errors);

inline constexpr std::uint32_t kKeyHoldFrames = 2;
inline constexpr std::uint32_t kStepTimeoutFrames = 600;
// The longest wait: one hour of frames at 56.42 frames a second.
inline constexpr std::uint32_t kMaxWaitFrames = 203112;
// The most steps one undo or redo line takes.
inline constexpr int kMaxUndoCount = 100000;

}  // namespace host
