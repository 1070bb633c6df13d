// The subcommands of the velkor executable (`velkor export ...`). Each one
// registers its options on the CLI11 application and the function that runs
// it after parsing; `velkor` without a subcommand opens the editor.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Only the sources that register options include CLI11 (a large header that
// takes most of the build time of each source that includes it).
namespace CLI {
class App;
}  // namespace CLI

namespace host {

class Subcommands {
 public:
  // Adds the subcommand `name`; run is called when it was given and returns
  // the exit code.
  CLI::App* Add(CLI::App& app, const std::string& name, const std::string& description, std::function<int()> run);

  // The exit code of the subcommand given on the command line, or nothing
  // when none was.
  std::optional<int> RunGiven() const;

 private:
  struct Entry {
    CLI::App* command;
    std::function<int()> run;
  };
  std::vector<Entry> entries_;
};

// The usage line that follows a usage error.
inline constexpr const char* kUsageLine =
    "usage: velkor [OPTIONS] | velkor --script FILE [OUTPUT OPTIONS] | velkor SUBCOMMAND ...; velkor --help lists "
    "them";

// Usage errors print the line "velkor: what is wrong" (followed by the usage
// line when no subcommand was given) and exit 2; --help prints the help and exits 0.
void UseOneLineErrors(CLI::App& app);

// Parses the command line; an exit code when the run ends here (help,
// version, usage error).
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace host
