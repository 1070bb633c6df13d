/*
 * Turns the text of a key script into a flat list of steps, or into messages with line numbers.
 * ScriptLines cuts chunks of input into lines; ScriptParser hands each to ParseOneLine, which
 * finds the command in a table and calls its parser, and that adds steps through a Builder.
 * Whether a wait came last is remembered from line to line, so the lines of one script must go
 * through one ScriptParser in order. ParseScript keeps the steps, while CheckScript keeps only the
 * errors.
 */
#include "run/script.h"

#include <algorithm>
#include <cctype>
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
  // A text of blanks alone must stop here: substr from npos would throw.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  for (s = Trim(s); !s.empty(); s = Trim(s)) {
    const auto end = s.find_first_of(kBlanks);
    words.push_back(s.substr(0, end));
    // The last word has no blank after it, and removing npos characters would be undefined.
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

// Appends steps to the caller's list, stamped with the line number. The flag is a reference to the
// parser's own, so a wait on one line still reaches the first step of the next.
class Builder {
 public:
  Builder(std::vector<ScriptStep>& steps, bool& after_wait, int line)
      : steps_(steps), after_wait_(after_wait), line_(line) {}

  void Add(ScriptStep step) {
    step.line = line_;
    // The first step after a wait gives up its own trigger and delay. In a "key" line that is the
    // press, so the release behind it keeps its hold frames.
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
  // Clearing the flag first keeps Add from replacing `frames` with 0: "wait 10" and "wait 20" stay
  // two steps of 10 and 20. It is set again for whatever follows.
  void Wait(std::uint32_t frames) {
    after_wait_ = false;  // a wait after a wait counts its own frames on
    Add({StepKind::kNothing, StepTrigger::kAfterFrames, frames, 0, {}, 0});
    after_wait_ = true;
  }

 private:
  std::vector<ScriptStep>& steps_;
  bool& after_wait_;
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

std::string Upper(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 may have as char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Edits (insert, delete, change) from one name to the other.
std::size_t Distance(std::string_view a, std::string_view b) {
  // Only one row of the edit table is kept, so `above` saves row[j] before it is overwritten: the
  // next column needs it as its diagonal. "RETRN" against "RETURN" ends at 1, for one insertion.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Names other keyboards give keys that this one names otherwise.
struct OtherName {
  std::string_view other;
  std::string_view ours;
};
// The left names must be in capitals, as they are compared with the upper-cased word; the right
// ones only appear in the hint.
constexpr OtherName kOtherNames[] = {
    {"ENTER", "RETURN"}, {"RET", "RETURN"},    {"ESCAPE", "ESC"},    {"BACKSPACE", "BS"},
    {"DELETE", "DEL"},   {"INSERT", "INS"},    {"CONTROL", "CTRL"},  {"ALT", "GRPH"},
    {"HOME", "HOMECLR"}, {"CLR", "HOMECLR"},   {"PAGEUP", "ROLLUP"}, {"PAGEDOWN", "ROLLDOWN"},
    {"PGUP", "ROLLUP"},  {"PGDN", "ROLLDOWN"}, {"CAPSLOCK", "CAPS"}, {"SPACEBAR", "SPACE"},
};

// A hint for a key name that does not exist: how to hold keys together for
// "CTRL+F", the name this keyboard gives a key, or the nearest names.
std::string KeyNameHint(std::string_view command, std::string_view name) {
  const std::string upper = Upper(name);
  const std::size_t plus = upper.find('+');
  // A "+" at either end is not a combination. Both halves must be known keys, or the hint would
  // suggest lines that fail again; otherwise the whole word goes on to the checks below.
  if (plus != std::string::npos && plus > 0 && plus + 1 < upper.size()) {
    const std::string held = upper.substr(0, plus);
    const std::string key = upper.substr(plus + 1);
    if (pc98::ScanCodeFromName(held) && pc98::ScanCodeFromName(key)) {
      return "keys held together: press " + held + ", " + std::string(command == "press" ? "press" : "key") + " " +
             key + ", release " + held;
    }
  }
  for (const OtherName& other : kOtherNames) {
    if (upper == other.other) return "this keyboard calls it " + std::string(other.ours);
  }
  std::vector<std::string_view> nearest;
  std::size_t best = 3;  // at most two edits away
  for (const std::string_view known : pc98::AllKeyNames()) {
    const std::size_t distance = Distance(upper, known);
    if (distance > best || distance >= known.size()) continue;
    // A strictly nearer name throws out those found so far, while an equally near one joins them.
    if (distance < best) nearest.clear();
    best = distance;
    nearest.push_back(known);
  }
  if (nearest.empty()) return {};
  std::string text = "did you mean ";
  for (std::size_t i = 0; i < nearest.size() && i < 3; ++i) {
    text += (i == 0 ? "" : i + 1 == std::min<std::size_t>(nearest.size(), 3) ? " or " : ", ") + std::string(nearest[i]);
  }
  return text + "?";
}

// The scan codes of a line's key names, or what is wrong with them.
LineError KeyNames(const CommandLine& line, std::vector<std::uint8_t>& scans) {
  const auto names = Words(line.args);
  if (names.empty()) return std::string(line.command) + " needs at least one key name";
  // Unknown names are gathered instead of stopping at the first, so one message covers the line.
  // `scans` may then be partly filled; the callers return without using it.
  std::vector<std::string_view> unknown;
  for (const auto name : names) {
    if (const auto scan = pc98::ScanCodeFromName(name)) {
      scans.push_back(*scan);
    } else {
      AddUnique(unknown, name);
    }
  }
  if (unknown.empty()) return std::nullopt;
  std::string hints;
  for (const auto name : unknown) {
    const std::string hint = KeyNameHint(line.command, name);
    if (hint.empty()) continue;
    hints += (hints.empty() ? " (" : "; ") + (unknown.size() == 1 ? hint : Quoted(name) + ": " + hint);
  }
  if (!hints.empty()) hints += ")";
  return (unknown.size() == 1 ? "unknown key name " : "unknown key names ") + QuotedList(unknown) + hints;
}

// Keys are struck one after another: "key A B" gives press A, release A, press B, release B. The
// names are all checked before the first step is added.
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

// Works on `typed`, so a "#" and blanks at the end are typed too. As with key names, all
// characters are checked before a step is added.
LineError ParseType(Builder& builder, const CommandLine& line) {
  if (line.typed.empty()) return std::string("type needs text");
  std::vector<pc98::TypedKey> keys;
  std::vector<std::string_view> untypable;
  for (std::string_view rest = line.typed; !rest.empty();) {
    // A character of several UTF-8 bytes is one character no key types.
    const std::size_t length = std::max<std::size_t>(1, Utf8SequenceLength(rest));
    // The length is at least 1, so the loop moves on even where no UTF-8 sequence is recognised.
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
      // Shift goes down first and comes up last, so it is held for the key's whole stroke. The
      // key's press and Shift's release follow with 0 frames, not at a key wait of their own.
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
  // On overflow from_chars still passes over all the digits, so a huge number gets the "too long"
  // message below. "12x" stops at the x, and "-5" does not parse as unsigned; both are bad
  // numbers.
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
  // Only the ends are trimmed, so a file name may contain blanks: "shot my picture.png" names one
  // file.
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
  // The end check refuses "12x"; the sign check is needed because from_chars reads a minus into an
  // int.
  if (ec != std::errc() || end != word.data() + word.size() || value < 0 || value > limit) return std::nullopt;
  return value;
}

LineError ParseHistory(Builder& builder, const CommandLine& line, StepKind kind) {
  const auto words = Words(line.args);
  ScriptStep step;
  step.kind = kind;
  if (words.size() > 1) return std::string(line.command) + " takes at most one number of steps";
  // Without a number the step keeps the count that ScriptStep starts with.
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
  // Taken off before the words are counted, so it may follow either two or four numbers.
  if (!words.empty() && words.back() == "right") {
    step.right = true;
    words.pop_back();
  }
  const std::string usage = std::string(line.command) + (count == 2 ? " needs X Y" : " needs X1 Y1 X2 Y2") +
                            " in picture dots, then \"right\" for the right button";
  if (words.size() != count) return usage;
  for (std::size_t i = 0; i < count; ++i) {
    // Even places are X and odd ones Y, for clicks and drags alike: "drag 10 20 30 40" fills dots
    // 0 to 3 in that order, and 400 passes as an X but not as a Y.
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

// Names match exactly, in small letters only. The message for an unknown command lists this table,
// so a new entry shows up there by itself.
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

LineError ParseOneLine(Builder& builder, std::string_view raw) {
  const auto start = raw.find_first_not_of(kBlanks);
  if (start == std::string_view::npos || raw[start] == '#') return std::nullopt;
  const std::string_view text = raw.substr(start);
  const auto blank = text.find_first_of(kBlanks);
  CommandLine line;
  line.command = text.substr(0, blank);
  // Just one blank is dropped, so "type" followed by two blanks and an A types a blank and then A.
  if (blank != std::string_view::npos) line.typed = text.substr(blank + 1);
  // Only "type" keeps a "#" after its command: it types the whole line.
  line.args = WithoutComment(line.typed);
  for (const Command& known : kCommands) {
    if (known.name == line.command) return known.parse(builder, line);
  }
  return UnknownCommand(line.command);
}

}  // namespace

std::optional<std::string> ScriptParser::ParseLine(std::string_view line, std::vector<ScriptStep>& steps) {
  Builder builder(steps, after_wait_, ++line_);
  const std::size_t before = steps.size();
  auto error = ParseOneLine(builder, line);
  // Steps of earlier lines stay. The command parsers check their whole line before adding
  // anything, so a bad line leaves the wait flag as it was, too.
  if (error) steps.resize(before);
  return error;
}

ScriptLines::ScriptLines(Read read) : read_(std::move(read)), buffer_(kChunkBytes, '\0') {}

// The lambda holds its own view and shortens it with each read, until it returns 0 for the end.
// The characters are not copied up front, so the text must outlive this object.
ScriptLines::ScriptLines(std::string_view text)
    : ScriptLines([text](char* out, std::size_t size) mutable {
        const std::size_t n = std::min(size, text.size());
        std::copy_n(text.data(), n, out);
        text.remove_prefix(n);
        return n;
      }) {}

// Overwrites the buffer, so it may be called only when every byte in it is used. The end is
// remembered, and the source is not read again after it returned 0.
bool ScriptLines::Fill() {
  if (ended_) return false;
  start_ = 0;
  end_ = read_(buffer_.data(), buffer_.size());
  if (end_ == 0) ended_ = true;
  return end_ > 0;
}

// Ends a line at LF, CR or CR LF. A last line without an ending is still returned, through `any`,
// while "A" with an LF gives one line and no empty one after it.
bool ScriptLines::Next(std::string& line) {
  line.clear();
  too_long_ = false;
  bool any = false;
  for (;;) {
    if (start_ == end_ && !Fill()) return any;
    // The LF of a CR LF pair is dropped here, not when the CR is met, because it may come only
    // with the next chunk.
    if (skip_lf_) {
      skip_lf_ = false;
      if (buffer_[start_] == '\n') {
        ++start_;
        continue;
      }
    }
    const char* begin = buffer_.data() + start_;
    const char* stop = std::find_if(begin, static_cast<const char*>(buffer_.data() + end_),
                                    [](char c) { return c == '\n' || c == '\r'; });
    const std::size_t length = static_cast<std::size_t>(stop - begin);
    // The inner min keeps the unsigned subtraction from going below zero. Once the room is used
    // up, the rest of the line is read and dropped, so the next call starts at a true line start.
    const std::size_t room = kMaxScriptLine - std::min(kMaxScriptLine, line.size());
    line.append(begin, std::min(length, room));
    if (length > room) too_long_ = true;
    any = true;
    start_ += length;
    if (start_ == end_) continue;
    skip_lf_ = buffer_[start_] == '\r';
    ++start_;
    return true;
  }
}

ScriptCheck CheckScript(ScriptLines& lines, std::size_t kept_errors) {
  ScriptCheck check;
  ScriptParser parser;
  std::vector<ScriptStep> steps;
  std::string line;
  while (lines.Next(line)) {
    steps.clear();
    // A line that is too long is parsed as empty, so the parser still counts it and later line
    // numbers stay right; its message is set afterwards.
    std::optional<std::string> error = parser.ParseLine(lines.too_long() ? "" : line, steps);
    if (lines.too_long()) error = LineTooLong();
    if (!error) continue;
    // Counts every bad line, including those whose message is not kept.
    ++check.bad_lines;
    if (check.errors.size() < kept_errors) check.errors.push_back({parser.line(), std::move(*error)});
  }
  return check;
}

std::string LineTooLong() { return "line too long: at most " + std::to_string(kMaxScriptLine) + " characters"; }

ParsedScript ParseScript(std::string_view text) {
  ParsedScript out;
  ScriptParser parser;
  ScriptLines lines(text);
  std::string line;
  while (lines.Next(line)) {
    auto message = parser.ParseLine(lines.too_long() ? "" : line, out.steps);
    if (lines.too_long()) message = LineTooLong();
    if (message) out.errors.push_back({parser.line(), std::move(*message)});
  }
  // One bad line discards all steps, so a script with errors cannot be run in part.
  if (!out.errors.empty()) out.steps.clear();
  return out;
}

}  // namespace host
