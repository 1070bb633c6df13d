// The converting subcommands: `velkor export` (pattern files to PNG sheets,
// C, NASM, binary data, frame JSON, animated GIFs or palettes), `velkor
// import` (PNG sheets to a pattern file), `velkor info` (what a pattern file
// may hold), `velkor preview` (slots drawn on the screen) and `velkor ls`
// (a disk image's files). Every file name may be IMAGE:NAME (image_path.h).
#pragma once

#include <string>
#include <vector>

#include "convert/convert_options.h"

namespace host {

struct ExportOptions {
  LayoutOptions layout;
  std::vector<std::string> inputs;
  std::string output;
  std::string slots;      // empty: every slot the file holds
  std::string kind;       // empty: the output name's extension
  bool preshift = false;  // C, NASM and bin: eight copies a slot, shifted 0-7 dots (preshift.h)
  int wait = 0;           // GIF and JSON: machine frames a slot is shown; 0: not given
  int scale = 1;          // PNG: each dot as scale x scale pixels
};

// The wait of the editor's test animation at its first speed: 2 x 4 frames.
inline constexpr int kDefaultAnimationWait = 8;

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
  bool bits = false;  // each plane of one slot as rows of '#' and '.' with the bytes
  std::string slot;   // with bits: the slot, 1-9, A-C or 1-12
};

// velkor preview: the screen as a game draws slots of a pattern file at dot
// positions, over a background picture or a checker, as a 640 x 400 PNG.
struct PreviewOptions {
  LayoutOptions layout;
  std::string input;
  std::vector<std::string> slots;  // --slot, each with the --at of the same place
  std::vector<std::string> at;     // "X,Y"
  std::string background;          // a 640 x 400 PNG; empty: a checker
  std::string output;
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
CommandOutcome RunPreview(const PreviewOptions& options);
// velkor ls IMAGE: the disk's listing (image_path.h).
CommandOutcome RunList(const std::string& image);

}  // namespace host
