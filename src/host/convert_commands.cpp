// Registration of export, import and info on the command line.
#include "host/convert_commands.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

namespace host {
namespace {

// Prints what a command produced and yields its exit code. The length is passed to fwrite, so NUL
// bytes in the output do not cut it short.
int Finish(const CommandOutcome& outcome) {
  if (!outcome.out.empty()) {
    std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
    // The flush brings out write errors that buffering would hide. On failure the I/O code is
    // returned and the outcome's own error line is skipped.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "velkor: -: cannot write standard output\n");
      return kExitIoFailure;
    }
  }
  if (!outcome.error.empty()) std::fprintf(stderr, "%s\n", outcome.error.c_str());
  return outcome.exit_code;
}

void AddExport(CLI::App& app, Subcommands& subcommands) {
  // This function returns before the command line is parsed, while CLI11 still holds references
  // into the record. The lambda's copy of the shared pointer keeps the record alive; a plain local
  // would leave those references dangling.
  auto options = std::make_shared<ExportOptions>();
  CLI::App* command = subcommands.Add(app, "export", "Pattern files to a PNG sheet, C, NASM, frame JSON or a palette",
                                      [options] { return Finish(RunExport(*options)); });
  AddLayoutOptions(*command, options->layout);
  AddColoursOption(*command, options->layout);
  // No required() here, so the list may arrive empty at RunExport.
  command->add_option("files", options->inputs, "Pattern files (.DAT)")->type_name("FILE.DAT");
  command
      ->add_option("-o,--output", options->output,
                   "Output: .png .c .h .asm .inc .json .gpl .pal .hex; {n}, {nn} one per slot, {name} one per "
                   "file; - standard output")
      ->required()
      ->type_name("OUT");
  command->add_option("--slots", options->slots, "Slots to write, such as 1-4,A,C (default all)")->type_name("LIST");
  command->add_option("--kind", options->kind, "What to write, instead of the extension (needed for -)")
      ->type_name("KIND");
}

void AddImport(CLI::App& app, Subcommands& subcommands) {
  // Each command has a record of its own, so a -f or --size given to import never changes the
  // settings of export or info.
  auto options = std::make_shared<ImportOptions>();
  CLI::App* command = subcommands.Add(app, "import", "PNG sheets to a pattern file, as the editor saves it",
                                      [options] { return Finish(RunImport(*options)); });
  AddLayoutOptions(*command, options->layout);
  AddColoursOption(*command, options->layout);
  command->add_option("sheets", options->inputs, "PNG sheets, filling the slots in order")
      ->required()
      ->type_name("SHEET.png");
  command->add_option("-o,--output", options->output, "The pattern file to write")->required()->type_name("FILE.DAT");
  command->add_flag("--nearest", options->nearest, "Map dots of other colours to the nearest palette colour");
}

void AddInfo(CLI::App& app, Subcommands& subcommands) {
  // Shared with the lambda for the same lifetime reason as in AddExport. The lambda reads the
  // record when it is called, so it must run after the parse has filled it.
  auto options = std::make_shared<InfoOptions>();
  CLI::App* command = subcommands.Add(app, "info", "The slot sizes and formats a pattern file fits, and its slots",
                                      [options] { return Finish(RunInfo(*options)); });
  AddLayoutOptions(*command, options->layout);
  AddColoursOption(*command, options->layout);
  command->add_option("files", options->inputs, "Pattern files")->required()->type_name("FILE.DAT");
}

}  // namespace

// Must be called before the parse, or the three commands are unknown to it.
void AddConvertCommands(CLI::App& app, Subcommands& subcommands) {
  AddExport(app, subcommands);
  AddImport(app, subcommands);
  AddInfo(app, subcommands);
}

}  // namespace host
