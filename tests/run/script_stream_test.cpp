// Scripts played as they are read, in memory that does not grow with them,
// with hints for key names that do not exist; the runner's outputs on
// standard output ("-" and /dev/stdout on a pipe); one --drive a drive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "machine/machine.h"
#include "run/program_run.h"
#include "run/script.h"
#include "run/script_driver.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

// Drains the reader. The too_long flag belongs to the line just returned, so it is read before the
// next call to Next.
std::vector<std::string> LinesOf(host::ScriptLines& lines, std::vector<bool>* too_long = nullptr) {
  std::vector<std::string> out;
  std::string line;
  while (lines.Next(line)) {
    out.push_back(line);
    if (too_long != nullptr) too_long->push_back(lines.too_long());
  }
  return out;
}

// The small pieces split a CR LF pair between two reads, which must still count as one line end.
// In "wait 1\r\r\n" the first CR ends the line and the CR LF ends an empty one. The last line
// needs no line end.
TEST(ScriptLines, LinesEndAsInTheWholeTextWhereverTheReadsStop) {
  const std::string text = "key A\r\nkey B\rkey C\n\nwait 1\r\r\nlast";
  const std::vector<std::string> expected = {"key A", "key B", "key C", "", "wait 1", "", "last"};
  for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, text.size()}) {
    SCOPED_TRACE(piece);
    std::size_t at = 0;
    host::ScriptLines lines([&](char* out, std::size_t size) {
      // Once the text is used up this gives 0, which tells the reader that the input has ended.
      const std::size_t n = std::min({size, piece, text.size() - at});
      std::copy_n(text.data() + at, n, out);
      at += n;
      return n;
    });
    EXPECT_EQ(LinesOf(lines), expected);
  }
  // An empty text has no lines, not one empty line.
  host::ScriptLines none(std::string_view(""));
  EXPECT_TRUE(LinesOf(none).empty());
  // The first line has 15 characters more than the limit. It is cut to the limit and flagged, and
  // its rest is dropped up to the line end, so "key B" still comes out as the second line.
  const std::string long_text = "type " + std::string(host::kMaxScriptLine + 10, 'a') + "\nkey B\n";
  host::ScriptLines cut(long_text);
  std::vector<bool> too_long;
  const auto cut_lines = LinesOf(cut, &too_long);
  ASSERT_EQ(cut_lines.size(), 2u);
  EXPECT_EQ(cut_lines[0].size(), host::kMaxScriptLine);
  EXPECT_EQ(too_long, (std::vector<bool>{true, false}));
  const host::ParsedScript parsed = host::ParseScript(long_text);
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0].message, "line too long: at most 4096 characters");
}

// Counts the frames and the most events the driver ever held ahead.
class Watch : public pc98::MachineObserver {
 public:
  explicit Watch(const pc98::MachineTimeDriver& driver) : driver_(driver) {}
  void OnFrame(std::uint64_t) override {
    ++frames;
    // Sampled once a frame, so this is the highest count seen at frame starts or ends, not between
    // them.
    most_pending = std::max(most_pending, driver_.pending());
  }
  std::uint64_t frames = 0;
  std::size_t most_pending = 0;

 private:
  // Held by reference: the driver has to outlive the watch.
  const pc98::MachineTimeDriver& driver_;
};

// The script holds 10000 waits of one frame and 10000 key presses. A driver that queued them all
// at once would go far over the limit of 200 pending events.
TEST(ScriptDriver, ALongScriptIsPlayedAFewStepsAhead) {
  std::string script;
  constexpr int kLines = 20000;
  for (int i = 0; i < kLines; ++i) script += i % 2 == 0 ? "wait 1\n" : "key HELP\n";
  std::vector<std::string> errors;
  host::ScriptDriver driver(errors);
  Watch watch(driver);
  host::ProgramRun run(driver, &watch);
  host::ScriptLines lines(script);
  // The script is read while the run plays it, so the line reader has to stay alive until Run
  // returns.
  driver.Stream(lines, "long", 0);
  run.Run();
  EXPECT_TRUE(errors.empty());
  // A lower bound, because key releases and key waits may add frames to the 10000 waited for.
  EXPECT_GE(watch.frames, static_cast<std::uint64_t>(kLines / 2)) << "every wait was played";
  EXPECT_LE(watch.most_pending, 200u) << "the script was read far ahead of its play";
}

// Joined names are spelled out as separate steps that keep the line's own command, names used on
// other keyboards are translated, and near misses get suggestions. F11 is one letter away from
// both F1 and F10, so both are offered; QQQQQQ is close to nothing and gets no hint. With several
// bad names, each hint repeats the name it belongs to.
TEST(ScriptKeyNames, NamesThatDoNotExistGetAHint) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"key CTRL+F", "unknown key name \"CTRL+F\" (keys held together: press CTRL, key F, release CTRL)"},
      {"press shift+a", "unknown key name \"shift+a\" (keys held together: press SHIFT, press A, release SHIFT)"},
      {"key ENTER", "unknown key name \"ENTER\" (this keyboard calls it RETURN)"},
      {"release Escape", "unknown key name \"Escape\" (this keyboard calls it ESC)"},
      {"key RETRUN", "unknown key name \"RETRUN\" (did you mean RETURN?)"},
      {"key F11", "unknown key name \"F11\" (did you mean F1 or F10?)"},
      {"key HLEP ENTER",
       "unknown key names \"HLEP\", \"ENTER\" (\"HLEP\": did you mean HELP?; \"ENTER\": this keyboard "
       "calls it RETURN)"},
      // A name that is no UTF-8 is quoted in its hint too, so the message stays UTF-8.
      {"key C\xedPS RETRUN",
       "unknown key names \"C\\xEDPS\", \"RETRUN\" (\"C\\xEDPS\": did you mean CAPS?; \"RETRUN\": did you mean "
       "RETURN?)"},
      {"key QQQQQQ", "unknown key name \"QQQQQQ\""},
  };
  for (const auto& c : cases) {
    const host::ParsedScript parsed = host::ParseScript(c.line);
    ASSERT_EQ(parsed.errors.size(), 1u) << c.line;
    EXPECT_EQ(parsed.errors[0].message, c.error);
  }
}

class RunnerOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("velkor-stream-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would otherwise bring its files into
    // the test.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "s.txt") << "key HELP\nwait 3\n";
  }
  void TearDown() override { fs::remove_all(folder_); }
  // The arguments are taken by value so that the program's path can go in front. The command runs
  // in the test folder, which is why relative names such as "s.txt" work.
  velkor_test::CommandResult Velkor(std::vector<std::string> args) const {
    args.insert(args.begin(), VELKOR_BINARY);
    return velkor_test::RunCommand(args, "", folder_.string());
  }
  fs::path folder_;
};

TEST_F(RunnerOutputs, DashAndDevStdoutOnAPipeAreStandardOutput) {
  // Output to ordinary files comes first and is the reference for the same output sent to the
  // pipe.
  const auto to_file = Velkor({"--script", "s.txt", "--text", "screen.txt", "--trace", "trace.txt"});
  ASSERT_EQ(to_file.exit_code, 0) << to_file.err;
  std::ifstream in(folder_ / "screen.txt", std::ios::binary);
  const std::string screen((std::istreambuf_iterator<char>(in)), {});
  // Without this check two empty outputs would compare as equal.
  ASSERT_FALSE(screen.empty());
  for (const std::string text : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(text);
    const auto text_out = Velkor({"--script", "s.txt", "--text", text});
    EXPECT_EQ(text_out.exit_code, 0) << text_out.err;
    EXPECT_EQ(text_out.out, screen);
    const auto shot = Velkor({"--script", "s.txt", "--screenshot", text});
    EXPECT_EQ(shot.exit_code, 0) << shot.err;
    EXPECT_EQ(shot.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const auto planes = Velkor({"--script", "s.txt", "--planes", text});
    // Four planes of 32000 bytes, 128000 in all, with nothing else mixed into the stream.
    EXPECT_EQ(planes.out.size(), 4u * 32000u);
    const auto trace = Velkor({"--script", "s.txt", "--trace", text});
    EXPECT_EQ(trace.out, "0 beep\n0 beep\n");
  }
  // The dash must not be taken as a file name.
  EXPECT_FALSE(fs::exists(folder_ / "-"));
}

TEST_F(RunnerOutputs, ADriveGivenTwiceIsRefused) {
  // The second folder exists, so the refusal cannot come from a missing folder. The letters "A"
  // and "a" name the same drive, and the message quotes the argument as it was typed.
  fs::create_directory(folder_ / "b");
  const auto twice = Velkor({"--drive", "A=.", "--drive", "a=b", "--script", "s.txt"});
  EXPECT_EQ(twice.exit_code, 2);
  EXPECT_EQ(twice.err, "velkor: --drive \"a=b\": drive A is given twice (one --drive a drive)\n");
}

}  // namespace
