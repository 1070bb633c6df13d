// The converting subcommands: `velkor export` (pattern files to PNG sheets,
// C, NASM, frame JSON or palettes), `velkor import` (PNG sheets to a
// pattern file) and `velkor info` (what a pattern file may hold).
#pragma once

#include <string>
#include <vector>

#include "convert/convert_options.h"

namespace host {

struct ExportOptions {
  LayoutOptions layout;
  std::vector<std::string> inputs;
  std::string output;
  std::string slots;  // empty: every slot the file holds
  std::string kind;   // empty: the output name's extension
};

struct ImportOptions {
  LayoutOptions layout;
  std::vector<std::string> inputs;
  std::string output;
  bool nearest = false;
  bool by_index = false;  // an indexed sheet's indices are the colour numbers
};

struct InfoOptions {
  LayoutOptions layout;
  std::vector<std::string> inputs;
};

// What a run wrote to standard output and its one error line.
struct CommandOutcome {
  int exit_code = kExitDone;
  std::string out;
  std::string error;  // "velkor: FILE: what is wrong", empty when done
};

// The outcome of a run that stopped at error: no output, its line and code.
inline CommandOutcome Failure(const FileError& error) { return {error.exit_code, {}, error.Line()}; }

CommandOutcome RunExport(const ExportOptions& options);
CommandOutcome RunImport(const ImportOptions& options);
CommandOutcome RunInfo(const InfoOptions& options);

}  // namespace host
