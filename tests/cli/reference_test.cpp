// The manual pages and the shell completions made from the option table:
// every option --help lists is in its page and in the completion, the pages
// format without a warning, and bash's completion gives the right words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::UnorderedElementsAreArray;
using velkor_test::FindProgram;
using velkor_test::RunCommand;

const fs::path kReference = VELKOR_REFERENCE;

// A file that cannot be opened reads as empty text.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a --help section ("Options:", "Subcommands:") up to the next one.
std::vector<std::string> HelpSection(const std::string& help, const std::string& heading) {
  std::vector<std::string> lines;
  std::istringstream in(help);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // Any unindented line ending in a colon opens or closes the section. Entries are indented by
    // exactly two blanks; deeper lines continue a description and are passed over.
    if (!line.empty() && line.back() == ':' && line[0] != ' ')
      inside = line == heading;
    else if (inside && line.size() > 2 && line[2] != ' ')
      lines.push_back(line.substr(2));
  }
  return lines;
}

// "-s,--size WxH=32x32 ..." gives -s and --size.
std::set<std::string> HelpOptions(const std::string& help) {
  std::set<std::string> names;
  for (const auto& line : HelpSection(help, "Options:")) {
    // A line without a blank is taken whole, since substr accepts npos as its length.
    std::istringstream words(line.substr(0, line.find(' ')));
    for (std::string name; std::getline(words, name, ',');) names.insert(name);
  }
  return names;
}

std::vector<std::string> Subcommands() {
  std::vector<std::string> names;
  for (const auto& line : HelpSection(RunCommand({VELKOR_BINARY, "--help"}).out, "Subcommands:")) {
    names.push_back(line.substr(0, line.find(' ')));
  }
  return names;
}

// The bold option names of a page's OPTIONS section.
std::set<std::string> PageOptions(const std::string& roff) {
  // The heading must be there, or substr throws. The search for the next section starts one
  // character on, so that it does not find this heading again; if OPTIONS is the last section,
  // substr stops at the end of the text.
  const auto start = roff.find(".SH OPTIONS");
  const auto end = roff.find(".SH", start + 1);
  const std::string section = roff.substr(start, end - start);
  std::set<std::string> names;
  // Matches names as they stand in the roff source: "\fB--size\fR" gives --size. Only lower-case
  // letters, digits and hyphens count, and a name set bold twice goes into the set once.
  const std::regex bold(R"(\\fB(-[-a-z0-9]+)\\fR)");
  for (std::sregex_iterator it(section.begin(), section.end(), bold), last; it != last; ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

// The sets must be equal, so an option missing from the page fails, and so does one the page lists
// but the help does not.
TEST(ManualPages, EachCommandsPageListsTheOptionsOfItsHelp) {
  std::vector<std::string> commands = Subcommands();
  // Guards against a help text that was not parsed: with no subcommands the loop would check the
  // main page alone.
  ASSERT_THAT(commands, Contains("export"));
  // The empty name stands for velkor itself, with page velkor.1 and no subcommand argument;
  // "export" has velkor-export.1.
  commands.insert(commands.begin(), "");
  for (const auto& command : commands) {
    const std::string page = command.empty() ? "velkor" : "velkor-" + command;
    const fs::path path = kReference / "man" / (page + ".1");
    ASSERT_TRUE(fs::exists(path)) << path;
    std::vector<std::string> argv{VELKOR_BINARY};
    if (!command.empty()) argv.push_back(command);
    argv.push_back("--help");
    const auto help = RunCommand(argv);
    ASSERT_EQ(help.exit_code, 0) << page;
    const std::set<std::string> options = HelpOptions(help.out);
    // Two empty sets would compare equal below, so the help must have given some options first.
    EXPECT_GE(options.size(), 2U) << page;
    const std::set<std::string> listed = PageOptions(ReadAll(path));
    EXPECT_EQ(listed, options) << page;
    EXPECT_TRUE(fs::exists(kReference / "man" / (page + ".1.gz"))) << page;
  }
}

TEST(ManualPages, FormatWithoutWarnings) {
  if (FindProgram("man").empty()) GTEST_SKIP() << "man-db is not installed";
  for (const auto& entry : fs::directory_iterator(kReference / "man")) {
    // The compressed copies end in ".gz", so they are skipped here.
    if (entry.path().extension() != ".1") continue;
    // Fixed width and locale keep the user's settings out of the result. Formatting warnings
    // arrive on stderr, which must therefore stay empty.
    const auto shown =
        RunCommand({"/usr/bin/env", "MANWIDTH=80", "LC_ALL=C.UTF-8", "man", "--warnings", "-l", entry.path().string()});
    EXPECT_EQ(shown.exit_code, 0) << entry.path();
    EXPECT_EQ(shown.err, "") << entry.path();
    EXPECT_NE(shown.out.find("SYNOPSIS"), std::string::npos) << entry.path();
  }
}

// Splits a command line as readline does for completion: at blanks, and
// "=" and ":" as words of their own. A line ending in a blank completes an
// empty word.
std::vector<std::string> CompletionWords(const std::string& line) {
  // There is at least one word at all times, so back() is valid. "velkor --drive A=" becomes
  // velkor, --drive, A, = and an empty word, the one to complete.
  std::vector<std::string> words{""};
  for (const char c : line) {
    if (c == ' ') {
      // A run of blanks, or a blank after "=" or ":", adds no second empty word.
      if (!words.back().empty()) words.push_back("");
    } else if (c == '=' || c == ':') {
      if (!words.back().empty()) words.push_back("");
      words.back() = c;
      words.push_back("");
    } else {
      words.back() += c;
    }
  }
  return words;
}

constexpr const char* kBashCompletion = "/usr/share/bash-completion/bash_completion";

// The words bash's completion of velkor offers at the end of line, run in
// folder.
std::set<std::string> Complete(const std::string& line, const fs::path& folder) {
  // The script sets the variables bash would set on TAB, calls the completion function directly
  // and prints its replies, one to a line. Words and line go in single quotes, so neither may
  // contain one.
  const std::vector<std::string> words = CompletionWords(line);
  std::string script = std::string("source ") + kBashCompletion + "\nsource '" + (kReference / "bash/velkor").string() +
                       "'\nCOMP_WORDS=(";
  for (const auto& word : words) script += " '" + word + "'";
  // The last word is the one being completed: "velkor --colours " has three words, so COMP_CWORD
  // is 2. The function gets the command, the current word and the one before it, as bash passes
  // them.
  script +=
      ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) + "\nCOMP_LINE='" + line +
      "'\nCOMP_POINT=${#COMP_LINE}\n_velkor velkor \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
      "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  const auto result = RunCommand({"/bin/bash", "--norc", "-c", script}, "", folder.string());
  EXPECT_EQ(result.exit_code, 0) << line << ": " << result.err;
  std::set<std::string> offered;
  std::istringstream lines(result.out);
  for (std::string word; std::getline(lines, word);) {
    // With no replies printf still prints one blank line, which is not an offer.
    if (!word.empty()) offered.insert(word);
  }
  return offered;
}

class BashCompletion : public testing::Test {
 protected:
  void SetUp() override {
    // TearDown runs after a skip too; folder_ is still empty then and there is nothing to remove.
    if (!fs::exists(kBashCompletion) || FindProgram("bash").empty()) GTEST_SKIP() << "bash-completion is not installed";
    // The process id keeps test processes running at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("velkor-completion-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "sprites");
    // Names of several kinds, so that each case can show what is left out as well as what is
    // offered. No case expects notes.txt.
    for (const char* name : {"SPRITES.DAT", "hero.dat", "sheet.png", "demo.vks", "pc98.gpl", "game.hdm", "notes.txt"}) {
      std::ofstream(folder_ / name) << "x";
    }
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

// Each offer is compared as a whole set, so an extra word fails as much as a missing one.
TEST_F(BashCompletion, OffersCommandsOptionsValuesAndFilesByKind) {
  using Words = std::set<std::string>;
  // After a separator only the rest is offered: "4:" is completed by "3", not "4:3". In
  // "--format=t0" the current word is t0 and the one before it is "=".
  const struct Case {
    const char* line;
    Words words;
  } cases[] = {
      {"velkor ex", {"export"}},
      {"velkor --col", {"--colours"}},
      {"velkor --colours ", {"8", "16"}},
      {"velkor --aspect 4:", {"3"}},
      {"velkor --scale 1", {"1"}},
      {"velkor --drive ", {"A=", "B=", "C=", "D="}},
      {"velkor --drive A=", {"sprites", "game.hdm"}},
      {"velkor --drive B=g", {"game.hdm"}},
      {"velkor --script ", {"sprites", "demo.vks"}},
      {"velkor --palette p", {"pc98.gpl"}},
      {"velkor export -f ", {"t1brg", "t0brg", "brg"}},
      {"velkor export --format=t0", {"t0brg"}},
      {"velkor export -s 48", {"48x48"}},
      {"velkor export --kind a", {"asm"}},
      {"velkor export ", {"sprites", "SPRITES.DAT", "hero.dat"}},
      {"velkor export -o s", {"sprites", "sheet.png"}},
      {"velkor info h", {"hero.dat"}},
      {"velkor import ", {"sprites", "sheet.png"}},
      {"velkor mkdisk --type ", {"2hd", "1.44", "2dd"}},
      {"velkor mkdisk --format d", {"d88"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Complete(c.line, folder_), c.words) << c.line;
}

TEST_F(BashCompletion, OffersEveryOptionOfHelp) {
  std::vector<std::string> commands = Subcommands();
  // With nothing typed yet, the subcommands are the whole offer: no options and no files.
  EXPECT_EQ(Complete("velkor ", folder_), std::set<std::string>(commands.begin(), commands.end()));
  commands.insert(commands.begin(), "");
  for (const auto& command : commands) {
    std::vector<std::string> argv{VELKOR_BINARY};
    if (!command.empty()) argv.push_back(command);
    argv.push_back("--help");
    // A lone hyphen asks for all options: "velkor -" for the main command, "velkor export -" for a
    // subcommand.
    const std::string line = "velkor " + command + (command.empty() ? "-" : " -");
    EXPECT_EQ(Complete(line, folder_), HelpOptions(RunCommand(argv).out)) << line;
  }
}

TEST(ZshCompletion, ParsesAndDefinesTheFunction) {
  if (FindProgram("zsh").empty()) GTEST_SKIP() << "zsh is not installed";
  const std::string file = (kReference / "zsh/_velkor").string();
  // -n parses the file without running it, so a syntax error shows up apart from a loading
  // problem.
  const auto syntax = RunCommand({"zsh", "-n", file});
  EXPECT_EQ(syntax.exit_code, 0) << syntax.err;
  // -D: no dump file (a dump "to /dev/null" is written beside it and then
  // renamed over it, which as root puts a file in place of /dev/null).
  const auto loaded = RunCommand({"zsh", "-fc",
                                  "fpath=(" + (kReference / "zsh").string() +
                                      " $fpath); autoload -Uz compinit; compinit -u -D; "
                                      "print -r -- ${_comps[velkor]}"});
  EXPECT_EQ(loaded.exit_code, 0) << loaded.err;
  EXPECT_EQ(loaded.out, "_velkor\n") << loaded.err;
}

// zsh completes in its line editor only: tests/cli/zsh_complete.zsh types
// each line and TAB in a terminal of its own and looks for the words.
TEST(ZshCompletion, OffersCommandsOptionsValuesAndFilesByKind) {
  if (FindProgram("zsh").empty()) GTEST_SKIP() << "zsh is not installed";
  const fs::path folder = fs::temp_directory_path() / ("velkor-zsh-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const char* name : {"hero.dat", "sheet.png", "demo.vks"}) std::ofstream(folder / name) << "x";
  const struct Case {
    const char* line;
    std::vector<std::string> words;  // after "--": words that must not show
  } cases[] = {
      {"velkor in", {"info"}},
      {"velkor export --k", {"--kind"}},
      {"velkor export -f ", {"t1brg", "t0brg", "brg"}},
      {"velkor --colours ", {"8", "16"}},
      {"velkor --drive ", {"A=", "B=", "C=", "D="}},
      {"velkor mkdisk --type ", {"2hd", "1.44", "2dd"}},
      {"velkor info ", {"hero.dat", "--", "sheet.png"}},
      {"velkor --script ", {"demo.vks", "--", "hero.dat"}},
  };
  // The script judges the words itself and answers by its exit code. For "velkor info " it is told
  // to find hero.dat and not sheet.png.
  for (const Case& c : cases) {
    std::vector<std::string> argv{"zsh", "-f", std::string(VELKOR_TESTS_SOURCE) + "/cli/zsh_complete.zsh",
                                  (kReference / "zsh").string(), c.line};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    const auto result = RunCommand(argv, "", folder.string());
    EXPECT_EQ(result.exit_code, 0) << c.line << ":\n" << result.out << result.err;
  }
  // A failed EXPECT does not leave the test, so the folder is removed after failures too.
  fs::remove_all(folder);
}

}  // namespace
