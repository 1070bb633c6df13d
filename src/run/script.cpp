#include "run/script.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "machine/key_names.h"
#include "machine/keyboard.h"
#include "run/quoted.h"

namespace host {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  for (s = Trim(s); !s.empty(); s = Trim(s)) {
    const auto end = s.find_first_of(kBlanks);
    words.push_back(s.substr(0, end));
    if (end == std::string_view::npos) break;
    s.remove_prefix(end);
  }
  return words;
}

// The line without a comment at its end: a "#" at the start of a word
// begins one ("key E  # enter the editor").
std::string_view WithoutComment(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
  }
  return s;
}

// Tokens quoted and joined for a message; a long list is cut.
std::string QuotedList(const std::vector<std::string_view>& tokens) {
  constexpr std::size_t kTokensShown = 5;
  std::string out;
  for (std::size_t i = 0; i < tokens.size() && i < kTokensShown; ++i) out += (i == 0 ? "" : ", ") + Quoted(tokens[i]);
  if (tokens.size() > kTokensShown) out += " and " + std::to_string(tokens.size() - kTokensShown) + " more";
  return out;
}

void AddUnique(std::vector<std::string_view>& tokens, std::string_view token) {
  if (std::find(tokens.begin(), tokens.end(), token) == tokens.end()) tokens.push_back(token);
}

class Builder {
 public:
  explicit Builder(std::vector<ScriptStep>& steps) : steps_(steps) {}

  void Add(ScriptStep step) {
    step.line = line_;
    if (after_wait_) {
      step.trigger = StepTrigger::kAfterFrames;
      step.frames = 0;
      after_wait_ = false;
    }
    steps_.push_back(std::move(step));
  }
  void Press(std::uint8_t scan) { Add({StepKind::kPress, StepTrigger::kOnKeyWait, 0, scan, {}, 0}); }
  void ReleaseAfterHold(std::uint8_t scan) {
    Add({StepKind::kRelease, StepTrigger::kAfterFrames, kKeyHoldFrames, scan, {}, 0});
  }
  void Release(std::uint8_t scan) { Add({StepKind::kRelease, StepTrigger::kOnKeyWait, 0, scan, {}, 0}); }
  void Together(std::uint8_t scan, StepKind kind) { Add({kind, StepTrigger::kAfterFrames, 0, scan, {}, 0}); }
  void Wait(std::uint32_t frames) {
    after_wait_ = false;  // a wait after a wait counts its own frames on
    Add({StepKind::kNothing, StepTrigger::kAfterFrames, frames, 0, {}, 0});
    after_wait_ = true;
  }
  void SetLine(int line) { line_ = line; }

 private:
  std::vector<ScriptStep>& steps_;
  bool after_wait_ = false;
  int line_ = 0;
};

// One line after its command word: `typed` is everything after the one blank
// that ends the command word, `args` the same without a comment at its end.
struct CommandLine {
  std::string_view command;
  std::string_view args;
  std::string_view typed;
};

// What is wrong with a line, or nothing when it gave its steps.
using LineError = std::optional<std::string>;
using CommandParser = LineError (*)(Builder&, const CommandLine&);

// The scan codes of a line's key names, or what is wrong with them.
LineError KeyNames(const CommandLine& line, std::vector<std::uint8_t>& scans) {
  const auto names = Words(line.args);
  if (names.empty()) return std::string(line.command) + " needs at least one key name";
  std::vector<std::string_view> unknown;
  for (const auto name : names) {
    if (const auto scan = pc98::ScanCodeFromName(name)) {
      scans.push_back(*scan);
    } else {
      AddUnique(unknown, name);
    }
  }
  if (unknown.empty()) return std::nullopt;
  return (unknown.size() == 1 ? "unknown key name " : "unknown key names ") + QuotedList(unknown);
}

LineError ParseKey(Builder& builder, const CommandLine& line) {
  std::vector<std::uint8_t> scans;
  if (auto error = KeyNames(line, scans)) return error;
  for (const auto scan : scans) {
    builder.Press(scan);
    builder.ReleaseAfterHold(scan);
  }
  return std::nullopt;
}

LineError ParsePress(Builder& builder, const CommandLine& line) {
  std::vector<std::uint8_t> scans;
  if (auto error = KeyNames(line, scans)) return error;
  for (const auto scan : scans) builder.Press(scan);
  return std::nullopt;
}

LineError ParseRelease(Builder& builder, const CommandLine& line) {
  std::vector<std::uint8_t> scans;
  if (auto error = KeyNames(line, scans)) return error;
  for (const auto scan : scans) builder.Release(scan);
  return std::nullopt;
}

LineError ParseType(Builder& builder, const CommandLine& line) {
  if (line.typed.empty()) return std::string("type needs text");
  std::vector<pc98::TypedKey> keys;
  std::vector<std::string_view> untypable;
  for (std::string_view rest = line.typed; !rest.empty();) {
    // A character of several UTF-8 bytes is one character no key types.
    const std::size_t length = std::max<std::size_t>(1, Utf8SequenceLength(rest));
    const std::string_view character = rest.substr(0, length);
    rest.remove_prefix(length);
    const auto key = length == 1 ? pc98::KeyForCharacter(character[0]) : std::nullopt;
    if (key) {
      keys.push_back(*key);
    } else {
      AddUnique(untypable, character);
    }
  }
  if (!untypable.empty()) {
    return (untypable.size() == 1 ? "no key types the character " : "no key types the characters ") +
           QuotedList(untypable);
  }
  for (const auto& key : keys) {
    if (key.shift) {
      builder.Press(pc98::scan::kShift);
      builder.Together(key.scan_code, StepKind::kPress);
      builder.ReleaseAfterHold(key.scan_code);
      builder.Together(pc98::scan::kShift, StepKind::kRelease);
    } else {
      builder.Press(key.scan_code);
      builder.ReleaseAfterHold(key.scan_code);
    }
  }
  return std::nullopt;
}

LineError ParseWait(Builder& builder, const CommandLine& line) {
  const auto words = Words(line.args);
  if (words.size() != 1) return std::string("wait needs one number of frames");
  const std::string_view word = words[0];
  std::uint64_t frames = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), frames);
  if (end != word.data() + word.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return "bad number of frames " + Quoted(word);
  }
  if (ec == std::errc::result_out_of_range || frames > kMaxWaitFrames) {
    return "too long a wait " + Quoted(word) + ": at most " + std::to_string(kMaxWaitFrames) + " frames (one hour)";
  }
  builder.Wait(static_cast<std::uint32_t>(frames));
  return std::nullopt;
}

LineError ParseOutput(Builder& builder, const CommandLine& line, StepKind kind) {
  const std::string_view path = Trim(line.args);
  if (path.empty()) return std::string(line.command) + " needs a file name";
  ScriptStep step;
  step.kind = kind;
  step.path = std::string(path);
  builder.Add(std::move(step));
  return std::nullopt;
}

// A whole number from 0 to `limit`, or nothing.
std::optional<int> Number(std::string_view word, int limit) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || value < 0 || value > limit) return std::nullopt;
  return value;
}

LineError ParseHistory(Builder& builder, const CommandLine& line, StepKind kind) {
  const auto words = Words(line.args);
  ScriptStep step;
  step.kind = kind;
  if (words.size() > 1) return std::string(line.command) + " takes at most one number of steps";
  if (words.size() == 1) {
    const auto count = Number(words[0], kMaxUndoCount);
    if (!count || *count == 0) {
      return "bad number of steps " + Quoted(words[0]) + ": 1 to " + std::to_string(kMaxUndoCount);
    }
    step.count = *count;
  }
  builder.Add(std::move(step));
  return std::nullopt;
}

LineError ParseUndo(Builder& builder, const CommandLine& line) { return ParseHistory(builder, line, StepKind::kUndo); }
LineError ParseRedo(Builder& builder, const CommandLine& line) { return ParseHistory(builder, line, StepKind::kRedo); }

// X Y pairs in picture dots, then an optional "right".
LineError ParseMouse(Builder& builder, const CommandLine& line, StepKind kind, std::size_t count) {
  auto words = Words(line.args);
  ScriptStep step;
  step.kind = kind;
  if (!words.empty() && words.back() == "right") {
    step.right = true;
    words.pop_back();
  }
  const std::string usage = std::string(line.command) + (count == 2 ? " needs X Y" : " needs X1 Y1 X2 Y2") +
                            " in picture dots, then \"right\" for the right button";
  if (words.size() != count) return usage;
  for (std::size_t i = 0; i < count; ++i) {
    const int limit = (i % 2 == 0 ? 640 : 400) - 1;
    const auto dot = Number(words[i], limit);
    if (!dot) return "bad dot " + Quoted(words[i]) + ": " + (i % 2 == 0 ? "X is 0 to 639" : "Y is 0 to 399");
    step.dots[i] = *dot;
  }
  builder.Add(std::move(step));
  return std::nullopt;
}

LineError ParseClick(Builder& builder, const CommandLine& line) {
  return ParseMouse(builder, line, StepKind::kClick, 2);
}
LineError ParseDrag(Builder& builder, const CommandLine& line) { return ParseMouse(builder, line, StepKind::kDrag, 4); }

LineError ParseShot(Builder& builder, const CommandLine& line) { return ParseOutput(builder, line, StepKind::kShot); }
LineError ParseText(Builder& builder, const CommandLine& line) { return ParseOutput(builder, line, StepKind::kText); }

struct Command {
  std::string_view name;
  CommandParser parse;
};

constexpr Command kCommands[] = {
    {"key", ParseKey},   {"press", ParsePress}, {"release", ParseRelease}, {"type", ParseType},
    {"wait", ParseWait}, {"shot", ParseShot},   {"text", ParseText},       {"undo", ParseUndo},
    {"redo", ParseRedo}, {"click", ParseClick}, {"drag", ParseDrag},
};

std::string UnknownCommand(std::string_view command) {
  std::string names;
  for (const Command& known : kCommands) names += (names.empty() ? "" : ", ") + std::string(known.name);
  return "unknown command " + Quoted(command) + " (the commands are " + names + ")";
}

LineError ParseLine(Builder& builder, std::string_view raw) {
  const auto start = raw.find_first_not_of(kBlanks);
  if (start == std::string_view::npos || raw[start] == '#') return std::nullopt;
  const std::string_view text = raw.substr(start);
  const auto blank = text.find_first_of(kBlanks);
  CommandLine line;
  line.command = text.substr(0, blank);
  if (blank != std::string_view::npos) line.typed = text.substr(blank + 1);
  // Only "type" keeps a "#" after its command: it types the whole line.
  line.args = WithoutComment(line.typed);
  for (const Command& known : kCommands) {
    if (known.name == line.command) return known.parse(builder, line);
  }
  return UnknownCommand(line.command);
}

// Calls each(line) for every line of text; lines end with LF, CR LF or CR.
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    each(text.substr(0, end));
    if (end == std::string_view::npos) break;
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
}

}  // namespace

ParsedScript ParseScript(std::string_view text) {
  ParsedScript out;
  Builder builder(out.steps);
  int number = 0;
  ForEachLine(text, [&](std::string_view raw) {
    builder.SetLine(++number);
    if (auto message = ParseLine(builder, raw)) out.errors.push_back({number, std::move(*message)});
  });
  if (!out.errors.empty()) out.steps.clear();
  return out;
}

}  // namespace host
