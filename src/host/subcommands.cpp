/*
 * Pairs each CLI11 subcommand with the function that runs it, and turns the end of a parse into an
 * exit code. Subcommands are added before the parse and run after it, because parsed() is set by
 * parsing.
 */
#include "host/subcommands.h"

#include <CLI/CLI.hpp>

#include "host/host_file.h"

namespace host {

CLI::App* Subcommands::Add(CLI::App& app, const std::string& name, const std::string& description,
                           std::function<int()> run) {
  CLI::App* command = app.add_subcommand(name, description);
  entries_.push_back({command, std::move(run)});
  return command;
}

std::optional<int> Subcommands::RunGiven() const {
  for (const Entry& entry : entries_) {
    // Entries are tried in the order they were added, and the first one given decides the result.
    if (entry.command->parsed()) return entry.run();
  }
  return std::nullopt;
}

void UseOneLineErrors(CLI::App& app) {
  app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
    std::string text = std::string("velkor: ") + error.what() + "\n";
    // The editor's own options are followed by their usage; a subcommand's
    // errors stay one line.
    if (failed->get_subcommands().empty()) text += std::string(kUsageLine) + "\n";
    return text;
  });
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // exit prints the help or the failure message and returns 0 for help; every other CLI11 code
    // becomes kExitBadInput.
    const int code = app.exit(error);
    return code == 0 ? kExitDone : kExitBadInput;
  }
  return std::nullopt;
}

}  // namespace host
