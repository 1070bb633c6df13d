// The velkor command line: the editor's own options and the subcommands
// (export, import, info, preview, ls, mkdisk) with theirs, parsed into plain records.
// Only command_line.cpp includes CLI11, a large header that takes most of the
// build time of each source that includes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/convert_commands.h"
#include "convert/mkdisk.h"
#include "run/script_runner.h"

namespace host {

// The options of the editor itself: `velkor` without a subcommand.
struct EditorOptions {
  ScriptOptions script;
  std::vector<std::string> drive_values;
  int scale = 0;  // --scale; 0: not given (the window picks its default)
  bool fullscreen = false;
  bool mute = false;
  bool keys = false;
  std::string aspect = "1:1";
  bool smooth = false;
  bool keypad_digits = false;
  int colours = 8;
  std::string palette_path;
};

enum class Subcommand { kNone, kExport, kImport, kInfo, kMkdisk, kPreview, kList };

struct CommandLine {
  Subcommand subcommand = Subcommand::kNone;  // kNone: the editor runs
  EditorOptions editor;
  ExportOptions export_options;
  ImportOptions import_options;
  InfoOptions info_options;
  MkdiskOptions mkdisk_options;
  PreviewOptions preview_options;
  std::string list_image;  // velkor ls IMAGE
};

// The usage line that follows a usage error.
inline constexpr const char* kUsageLine =
    "usage: velkor [OPTIONS] | velkor --script FILE [OUTPUT OPTIONS] | velkor SUBCOMMAND ...; velkor --help lists "
    "them";

// Parses argv into line. Returns an exit code when the run ends here: 0 after
// --help or --version (printed), 2 after a usage error, which is printed as
// the line "velkor: what is wrong" (followed by the usage line when no
// subcommand was given).
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& line);

// The options and subcommands as ParseCommandLine registers them, for the
// manual pages and the shell completions made at build time
// (gen/make_reference.cpp), so that neither can drift from --help.
struct OptionReference {
  std::vector<std::string> names;    // "-s", "--size"; a positional's own name
  std::string value;                 // what the value is called ("WxH", "FILE.DAT"); empty for a flag
  std::vector<std::string> choices;  // the words a value may be, when they are few
  bool only_choices = false;         // a check allows only those
  std::string default_value;         // as --help shows it, or empty
  std::string description;
  bool positional = false;
  bool required = false;
  bool repeats = false;  // may be given more than once (or takes several values)
};
struct CommandReference {
  std::string name;  // empty for velkor itself
  std::string description;
  std::vector<OptionReference> options;
};
// velkor itself first, then each subcommand in the order of --help.
std::vector<CommandReference> DescribeCommandLine();

// Runs the subcommand that line names (not kNone) and returns its exit code;
// its output and its one error line are written.
int RunSubcommand(const CommandLine& line);

}  // namespace host
