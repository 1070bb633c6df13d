/*
 * Parses a script line by line into a flat list of steps, each with a trigger that says when it is
 * due: at a key wait or a number of frames after the step before. ParseScript cuts the text into
 * lines, ParseLine checks one and calls the Builder, and the Builder appends to the result. The
 * Builder lives through the whole script because a wait on one line changes the trigger of the
 * next step. The first bad line ends the parse and discards all steps.
 */
#include "host/script.h"

#include <charconv>
#include <sstream>

#include "platform/keyboard.h"

namespace host {

namespace {

// Stripping '\r' as well lets scripts with CRLF line ends parse alike.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  while (true) {
    s = Trim(s);
    if (s.empty()) break;
    const auto end = s.find_first_of(" \t");
    words.push_back(s.substr(0, end));
    if (end == std::string_view::npos) break;
    s.remove_prefix(end);
  }
  return words;
}

// The line without a comment at its end: a "#" at the start of a word
// begins one ("key E  # enter the editor").
std::string_view WithoutComment(std::string_view s) {
  // A "#" inside a word stays: "a#b" is kept whole, "a #b" becomes "a ".
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
  }
  return s;
}

// Appends steps to a ParsedScript it does not own, which must outlive it.
class Builder {
 public:
  explicit Builder(ParsedScript& out) : out_(out) {}

  void Add(ScriptStep step, int line) {
    step.line = line;
    // The step right after a wait is due as soon as the wait ends, whatever trigger it came with.
    // In "wait 10" then "key E", the press comes at the end of the 10 frames instead of at a key
    // wait, and the release keeps its hold time.
    if (after_wait_) {
      step.trigger = StepTrigger::kAfterFrames;
      step.frames = 0;
      after_wait_ = false;
    }
    out_.steps.push_back(std::move(step));
  }
  void Press(std::uint8_t scan, int line) { Add({StepKind::kPress, StepTrigger::kOnKeyWait, 0, scan, {}, 0}, line); }
  void ReleaseAfterHold(std::uint8_t scan, int line) {
    Add({StepKind::kRelease, StepTrigger::kAfterFrames, kKeyHoldFrames, scan, {}, 0}, line);
  }
  void Release(std::uint8_t scan, int line) {
    Add({StepKind::kRelease, StepTrigger::kOnKeyWait, 0, scan, {}, 0}, line);
  }
  // Zero frames after the step before, so both fall in the same frame; used for shift and its key.
  void Together(std::uint8_t kind_scan, StepKind kind, int line) {
    Add({kind, StepTrigger::kAfterFrames, 0, kind_scan, {}, 0}, line);
  }
  void Wait(std::uint32_t frames, int line) {
    after_wait_ = false;  // a wait after a wait counts its own frames on
    Add({StepKind::kNothing, StepTrigger::kAfterFrames, frames, 0, {}, 0}, line);
    // Set only after Add, which would otherwise take the flag for the wait itself and zero its
    // frames.
    after_wait_ = true;
  }

 private:
  ParsedScript& out_;
  bool after_wait_ = false;
};

// Over the complexity limit of .clang-tidy: to become a table of commands.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::optional<std::string> ParseLine(Builder& builder, std::string_view raw, int line) {
  // Returns nullopt for a line that was accepted, blank and comment lines included, and a message
  // for one that was not.
  std::string_view text = Trim(raw);
  if (text.empty() || text.front() == '#') return std::nullopt;
  const auto space = text.find_first_of(" \t");
  const std::string_view command = text.substr(0, space);
  // Only "type" keeps a "#" after its command: it types the whole line.
  const std::string_view rest =
      space == std::string_view::npos ? std::string_view{} : WithoutComment(text.substr(space + 1));

  if (command == "key" || command == "press" || command == "release") {
    const auto names = Words(rest);
    if (names.empty()) return std::string(command) + " needs at least one key name";
    // All names are looked up before a step is added, so an unknown one leaves nothing of its line
    // behind.
    std::vector<std::uint8_t> scans;
    for (const auto name : names) {
      const auto scan = pc98::ScanCodeFromName(name);
      if (!scan) return "unknown key name \"" + std::string(name) + "\"";
      scans.push_back(*scan);
    }
    // "key A B" presses and releases A before B is pressed; "press A B" leaves both down until a
    // release.
    for (const auto scan : scans) {
      if (command == "key") {
        builder.Press(scan, line);
        builder.ReleaseAfterHold(scan, line);
      } else if (command == "press") {
        builder.Press(scan, line);
      } else {
        builder.Release(scan, line);
      }
    }
    return std::nullopt;
  }
  if (command == "type") {
    // Everything after the one blank that ends the command word is typed.
    const std::string_view typed =
        space == std::string_view::npos ? std::string_view{} : raw.substr(raw.find(command) + command.size() + 1);
    // Taken from the raw line, so blanks at the end are typed too; only the line end is cut off.
    std::string_view chars = typed;
    while (!chars.empty() && (chars.back() == '\r' || chars.back() == '\n')) chars.remove_suffix(1);
    if (chars.empty()) return std::string("type needs text");
    for (const char c : chars) {
      const auto key = pc98::KeyForCharacter(c);
      if (!key) return std::string("no key types the character \"") + c + "\"";
      // A shifted character takes four steps: shift down, key down with it, key up after the hold,
      // shift up with it. Shift thus encloses the key's whole press.
      if (key->shift) {
        builder.Press(pc98::scan::kShift, line);
        builder.Together(key->scan_code, StepKind::kPress, line);
        builder.ReleaseAfterHold(key->scan_code, line);
        builder.Together(pc98::scan::kShift, StepKind::kRelease, line);
      } else {
        builder.Press(key->scan_code, line);
        builder.ReleaseAfterHold(key->scan_code, line);
      }
    }
    return std::nullopt;
  }
  if (command == "wait") {
    const auto words = Words(rest);
    std::uint32_t frames = 0;
    if (words.size() != 1) return std::string("wait needs one number of frames");
    const auto [ptr, ec] = std::from_chars(words[0].data(), words[0].data() + words[0].size(), frames);
    // Refuses "10x", "-5" and values beyond 32 bits.
    if (ec != std::errc() || ptr != words[0].data() + words[0].size())
      return "bad number of frames \"" + std::string(words[0]) + "\"";
    builder.Wait(frames, line);
    return std::nullopt;
  }
  if (command == "shot" || command == "text") {
    // The path is trimmed but not split into words, so it may contain blanks.
    const std::string_view path = Trim(rest);
    if (path.empty()) return std::string(command) + " needs a file name";
    ScriptStep step;
    step.kind = command == "shot" ? StepKind::kShot : StepKind::kText;
    step.path = std::string(path);
    builder.Add(std::move(step), line);
    return std::nullopt;
  }
  return "unknown command \"" + std::string(command) + "\"";
}

}  // namespace

ParsedScript ParseScript(std::string_view text) {
  ParsedScript out;
  Builder builder(out);
  int line = 0;
  while (!text.empty()) {
    ++line;
    const auto end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    if (auto message = ParseLine(builder, raw, line)) {
      // Steps of earlier lines are dropped too, so a script with an error never runs halfway.
      out.steps.clear();
      out.error = ScriptError{line, std::move(*message)};
      return out;
    }
    // The last line may lack a newline; a newline at the very end starts no further line.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace host
