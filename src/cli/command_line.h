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
  int scale = 2;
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

// Runs the subcommand that line names (not kNone) and returns its exit code;
// its output and its one error line are written.
int RunSubcommand(const CommandLine& line);

}  // namespace host
