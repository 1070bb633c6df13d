// Registration of every option and subcommand on the CLI11 application, and
// the parse into the plain records of command_line.h.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <utility>

#include "cli/version.h"
#include "patterns/pattern_layout.h"

namespace host {
namespace {

void AddEditorOptions(CLI::App& app, EditorOptions& options) {
  ScriptOptions& script = options.script;
  CLI::Option* script_option =
      app.add_option("--script", script.script_path, "Run headless from a key script, in machine time")
          ->type_name("SCRIPT");
  // The outputs need --script; the window's options and --keys refuse it.
  CLI::Option* script_only[] = {
      app.add_option("--screenshot", script.screenshot_path, "With --script: write a 640 x 400 PNG at the end")
          ->type_name("PNG"),
      app.add_option("--text", script.text_path, "With --script: write the text screen as UTF-8 at the end")
          ->type_name("TXT"),
      app.add_option("--planes", script.planes_path,
                     "With --script: write the blue, red, green and intensity planes (32,000 bytes each) at the end")
          ->type_name("BIN"),
      app.add_option("--trace", script.trace_path,
                     "With --script: write beeps, palette writes and the exit, one a line")
          ->type_name("LOG"),
  };
  app.add_option("--drive", options.drive_values,
                 "Map a drive to a folder or a disk image: X=DIR, X=DIR,capacity=BYTES or X=IMAGE "
                 "(raw 2HD/1.44 MB/2DD, FDI or D88; A: is the current folder unless given)")
      ->type_name("X=DIR|IMAGE");
  app.add_option("--colours", options.colours, "Run the editor in 8 colours (the default) or in 16 out of 4,096")
      ->check(CLI::IsMember({8, 16}));
  app.add_option("--palette", options.palette_path,
                 "With --colours 16: the first analog palette, from a .gpl, JASC .pal or .hex file of 16 colours")
      ->type_name("PALETTE");
  CLI::Option* not_with_script[] = {
      app.add_option("--scale", options.scale, "Window: pixels per screen dot")->check(CLI::Range(1, 8)),
      app.add_flag("--fullscreen", options.fullscreen, "Window: start in fullscreen"),
      app.add_flag("--mute", options.mute, "Window: no sound for the beeper (a beep flashes the lamp strip)"),
      app.add_option("--aspect", options.aspect,
                     "Window: 1:1 square dots (the default) or 4:3, the shape of a PC-9801 monitor (tall dots)")
          ->check(CLI::IsMember({"1:1", "4:3"})),
      app.add_flag("--smooth", options.smooth, "Window: fill the window at any scale, filtered, not whole scales only"),
      app.add_flag("--keypad-digits", options.keypad_digits,
                   "Window: the main-row digits and - = / , . ; ' act as the keypad (also Ctrl+F11)"),
      app.add_flag("--keys", options.keys, "Print which host keys give the PC-9801 keys, then exit"),
  };
  // --drive, --colours and --palette are in neither array, so they go with a window and with a
  // script alike. A new option that belongs to one of the two modes has to be put in the matching
  // array, or the parse accepts it in both.
  for (CLI::Option* option : script_only) option->needs(script_option);
  for (CLI::Option* option : not_with_script) option->excludes(script_option);
}

// Whether a subcommand reads or writes sheets, where --columns means
// something.
enum class Sheets : std::uint8_t { kNone, kUsed };

// -s/--size, -f/--format, --columns (for sheets), --palette and --colours,
// which the converting subcommands share.
void AddLayoutOptions(CLI::App& command, LayoutOptions& options, Sheets sheets = Sheets::kUsed) {
  // capture_default_str records the value the field has at this moment as the default text, which
  // Describe passes on to the manual page. The defaults must therefore be in options before
  // registration.
  command.add_option("-s,--size", options.size, "Slot size in dots, W a multiple of 8 from 8 to 48, H 1-48")
      ->type_name("WxH")
      ->check(CLI::Validator(CheckSize, ""))
      ->capture_default_str();
  command.add_option("-f,--format", options.format, "Data format: t1brg, t0brg or brg")
      ->type_name("FORMAT")
      ->check(CLI::Validator(CheckFormat, ""))
      ->capture_default_str();
  if (sheets == Sheets::kUsed) {
    // This is a callback rather than a plain binding because it has to set columns_given as well:
    // --columns 4 can then be told from the untouched default of 4. The range check runs before
    // the callback, so it stores only values from 1 to kSlotCount.
    command
        .add_option_function<int>(
            "--columns",
            [&options](const int& columns) {
              options.columns = columns;
              options.columns_given = true;
            },
            "Slots across the sheet (default 4)")
        ->check(CLI::Range(1, velkor::kSlotCount));
  }
  command.add_option("--palette", options.palette, "The sheet's colours: a .gpl, .pal or .hex file")
      ->type_name("PALETTE");
  command
      .add_option("--colours", options.colours,
                  "8 (default) or 16: the L plane after G, 16 palette entries (the default analog palette unless "
                  "--palette), transparent index 16")
      ->check(CLI::IsMember({8, 16}))
      ->capture_default_str();
}

void AddExport(CLI::App& command, ExportOptions& options) {
  AddLayoutOptions(command, options.layout);
  // The files are not marked required, unlike the inputs of import and info, so the parse accepts
  // an export without any and leaves that case to RunExport.
  command.add_option("files", options.inputs, "Pattern files (.DAT); IMAGE:NAME is a file on a disk image")
      ->type_name("FILE.DAT");
  command
      .add_option("-o,--output", options.output,
                  "Output: .png .c .h .asm .inc .json .bin .gif .gpl .pal .hex; {n}, {nn} one per slot, {name} one "
                  "per file; - standard output; IMAGE:NAME onto a disk image")
      ->required()
      ->type_name("OUT");
  command.add_option("--slots", options.slots, "Slots to write, such as 1-4,A,C (default all)")->type_name("LIST");
  command.add_option("--kind", options.kind, "What to write, instead of the extension (needed for -)")
      ->type_name("KIND");
  command.add_option("--scale", options.scale, "PNG: each dot as N x N pixels (default 1)")
      ->type_name("N")
      ->check(CLI::Range(1, 16));
  command.add_flag("--preshift", options.preshift,
                   "C, NASM, bin: eight copies of each slot, a byte wider, shifted 0-7 dots right");
  command
      .add_option("--wait", options.wait,
                  "GIF, JSON: machine frames (1/56.42 s) each slot is shown (GIF default 8, the editor's first speed)")
      ->check(CLI::Range(1, 999));
}

void AddPreview(CLI::App& command, PreviewOptions& options) {
  // kNone leaves --columns out, so preview refuses it as an unknown option.
  AddLayoutOptions(command, options.layout, Sheets::kNone);
  command.add_option("file", options.input, "The pattern file")->required()->type_name("FILE.DAT");
  // TakeAll keeps each value of a repeated --slot or --at in the order typed, so that slots and
  // dots can be matched by position.
  command.add_option("--slot", options.slots, "A slot to draw (repeat: one for each --at)")
      ->required()
      ->type_name("N")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  command.add_option("--at", options.at, "The dot where the slot's top-left dot goes")
      ->required()
      ->type_name("X,Y")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  command
      .add_option("--background", options.background, "A 640 x 400 PNG in the palette's colours (default: a checker)")
      ->type_name("PNG");
  command.add_option("-o,--output", options.output, "The 640 x 400 PNG to write")->required()->type_name("OUT.png");
}

void AddList(CLI::App& command, std::string& image) {
  // With no type name of its own the value is called TEXT, and make_reference then falls back on
  // the positional's name, IMAGE, to offer disk images. Renaming it would change the completion.
  command.add_option("IMAGE", image, "The disk image, or IMAGE:FOLDER")->required();
}

void AddImport(CLI::App& command, ImportOptions& options) {
  AddLayoutOptions(command, options.layout);
  command.add_option("sheets", options.inputs, "PNG sheets, filling the slots in order")
      ->required()
      ->type_name("SHEET.png");
  command.add_option("-o,--output", options.output, "The pattern file to write")->required()->type_name("FILE.DAT");
  command.add_flag("--nearest", options.nearest, "Map dots of other colours to the nearest palette colour");
  command.add_flag("--by-index", options.by_index,
                   "Read an indexed sheet's palette indices as the colour numbers, whatever colours its palette has");
}

void AddInfo(CLI::App& command, InfoOptions& options) {
  AddLayoutOptions(command, options.layout, Sheets::kNone);
  command.add_option("files", options.inputs, "Pattern files")->required()->type_name("FILE.DAT");
  command.add_flag("--bits", options.bits, "Show each plane of one slot as rows of # and . with the bytes");
  command.add_option("--slot", options.slot, "With --bits: the slot, 1-9, A-C")->type_name("N");
}

void AddMkdisk(CLI::App& command, MkdiskOptions& options) {
  command.add_option("FILE", options.file, "The image to write (it must not exist)")->required()->type_name("IMAGE");
  // check only tests the text and does not rewrite it, so 2HD passes and is stored as typed, not
  // as 2hd. The same goes for --format.
  command
      .add_option("--type", options.type, "The disk: 2hd (77 x 2 x 8 sectors of 1,024 bytes, the default), 1.44 or 2dd")
      ->check(CLI::IsMember({"2hd", "1.44", "2dd"}, CLI::ignore_case));
  command
      .add_option("--format", options.format,
                  "The image format: hdm (raw sectors), fdi or d88 (default: by the file's extension, else hdm)")
      ->check(CLI::IsMember({"hdm", "fdi", "d88"}, CLI::ignore_case));
}

// Usage errors print the line "velkor: what is wrong" and then the usage
// line: the editor's for its own options, the subcommand's for its options.
void UseOneLineErrors(CLI::App& app) {
  app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
    std::string text = std::string("velkor: ") + error.what() + "\n";
    // failed is the main application, on which ParseCommandLine calls exit. Without arguments,
    // get_subcommands gives the subcommands met in the parse, not those registered, so it is empty
    // when the editor's own options are at fault.
    const auto commands = failed->get_subcommands();
    if (commands.empty()) return text + kUsageLine + "\n";
    const CLI::App* command = commands.front();
    const std::string name = command->get_name();
    std::string usage = "usage: velkor " + name + " [OPTIONS]";
    for (const CLI::Option* option : command->get_options()) {
      if (!option->get_positional()) continue;
      usage += " " + option->get_type_name() + (option->get_items_expected_max() > 1 ? "..." : "");
    }
    for (const CLI::Option* option : command->get_options()) {
      if (option->get_required() && !option->get_positional()) {
        // get_name(false, true) gives the names joined by commas, as in -o,--output, and the cut
        // at the first comma keeps -o. Without a comma, find gives npos and substr keeps the whole
        // name. The usage line of preview thus ends in --slot N --at X,Y -o OUT.png.
        usage += " " + option->get_name(false, true).substr(0, option->get_name(false, true).find(',')) + " " +
                 option->get_type_name();
      }
    }
    return text + usage + "; velkor " + name + " --help lists them\n";
  });
}

int Finish(const CommandOutcome& outcome) {
  if (!outcome.out.empty()) {
    // The output may be binary, such as a PNG sent to -, so it is written by length and not as a C
    // string.
    std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
    // fwrite may only fill a buffer, so the flush is what brings a full disk or a closed pipe to
    // light. This failure takes the place of the command's own exit code, and its error text is
    // not printed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "velkor: -: cannot write standard output\n");
      return kExitIoFailure;
    }
  }
  if (!outcome.error.empty()) std::fprintf(stderr, "%s\n", outcome.error.c_str());
  return outcome.exit_code;
}

constexpr const char* kAbout = "VELKOR: a sprite-pattern editor of the PC-9801, in a window or run from a key script";

// Every option and subcommand on app, parsing into line; the subcommands
// with what each one runs.
std::vector<std::pair<const CLI::App*, Subcommand>> Register(CLI::App& app, CommandLine& line) {
  app.set_version_flag("--version", VersionText());
  UseOneLineErrors(app);
  AddEditorOptions(app, line.editor);

  // Each subcommand needs an Add function for its options and an entry in the table returned
  // below. Without the entry it would show in --help but never be selected by ParseCommandLine or
  // described for the manual.
  CLI::App* export_command =
      app.add_subcommand("export", "Pattern files to a PNG sheet, C, NASM, frame JSON or a palette");
  AddExport(*export_command, line.export_options);
  CLI::App* import_command = app.add_subcommand("import", "PNG sheets to a pattern file, as the editor saves it");
  AddImport(*import_command, line.import_options);
  CLI::App* info_command = app.add_subcommand("info", "The slot sizes and formats a pattern file fits, and its slots");
  AddInfo(*info_command, line.info_options);
  CLI::App* preview_command =
      app.add_subcommand("preview", "Slots drawn at dot positions as the PC-9801 draws them, as a 640 x 400 PNG");
  AddPreview(*preview_command, line.preview_options);
  CLI::App* list_command = app.add_subcommand("ls", "List the files of a disk image as the editor lists a drive");
  AddList(*list_command, line.list_image);
  CLI::App* mkdisk_command = app.add_subcommand("mkdisk", "Write a blank formatted floppy disk image");
  AddMkdisk(*mkdisk_command, line.mkdisk_options);
  // In the order of --help.
  return {
      {export_command, Subcommand::kExport}, {import_command, Subcommand::kImport},
      {info_command, Subcommand::kInfo},     {preview_command, Subcommand::kPreview},
      {list_command, Subcommand::kList},     {mkdisk_command, Subcommand::kMkdisk},
  };
}

// The words a value of these kinds may be, beside the choices that checks
// list ({8,16}) and the ranges they allow ([1 - 8]).
std::vector<std::string> WordsOfValue(const std::string& value) {
  // These are suggestions for completion, not limits: 24x16 fits the rule of --size though it is
  // not listed. The names must match the type_name given at registration exactly.
  if (value == "FORMAT") return {"t1brg", "t0brg", "brg"};
  if (value == "KIND") return OutputKindWords();
  if (value == "WxH") return {"8x8", "16x16", "24x24", "32x32", "40x40", "48x48"};
  return {};
}

// "INT:{8,16}" gives INT and 8, 16; "INT:INT in [1 - 8]" INT and 1 to 8.
void SplitTypeName(const std::string& type_name, OptionReference& option) {
  // Only the first colon splits, so the choices may hold colons themselves: the {1:1,4:3} of
  // --aspect stays whole in check.
  const auto colon = type_name.find(':');
  option.value = type_name.substr(0, colon);
  const std::string check = colon == std::string::npos ? "" : type_name.substr(colon + 1);
  int low = 0;
  int high = 0;
  if (check.size() > 2 && check.front() == '{' && check.back() == '}') {
    std::string word;
    // The comma added at the end sends the last word through the same branch as the others: 8,16,
    // gives 8 and then 16.
    for (const char c : check.substr(1, check.size() - 2) + ",") {
      if (c != ',') {
        word += c;
      } else if (!word.empty()) {
        option.choices.push_back(word);
        word.clear();
      }
    }
    option.only_choices = true;
  } else if (std::sscanf(check.c_str(), "INT in [%d - %d]", &low, &high) == 2 && high - low < 32) {
    // Ranges of up to 32 numbers are written out, so the --scale of export lists 1 to 16. The 1 to
    // 999 of --wait is too wide and falls to the last branch, which has no words for it.
    for (int n = low; n <= high; ++n) option.choices.push_back(std::to_string(n));
    option.only_choices = true;
  } else {
    option.choices = WordsOfValue(option.value);
  }
}

CommandReference Describe(const CLI::App& command) {
  CommandReference reference{command.get_name(), command.get_description(), {}};
  for (const CLI::Option* option : command.get_options()) {
    OptionReference entry;
    // Short names come first, then long ones, then a positional's own name. Code that takes
    // names.back() relies on this to get the long name of an option.
    for (const auto& name : option->get_snames()) entry.names.push_back("-" + name);
    for (const auto& name : option->get_lnames()) entry.names.push_back("--" + name);
    entry.positional = option->get_positional() && !option->nonpositional();
    if (entry.positional) entry.names.push_back(option->get_name(true));
    // A flag takes no items, so its value stays empty, which the generators read as an option
    // without an argument.
    if (option->get_items_expected_max() > 0) SplitTypeName(option->get_type_name(), entry);
    entry.default_value = option->get_default_str();
    entry.description = option->get_description();
    entry.required = option->get_required();
    entry.repeats = option->get_expected_max() > 1 || option->get_items_expected_max() > 1;
    reference.options.push_back(entry);
  }
  return reference;
}

}  // namespace

// Registers the options on a throwaway application and reads them back, so the reference comes
// from the same table the program parses with. As no parse runs, the application's name stays
// empty; make_reference knows the editor by that empty name and expects it first in the list.
std::vector<CommandReference> DescribeCommandLine() {
  CommandLine line;
  CLI::App app{kAbout};
  const auto commands = Register(app, line);
  std::vector<CommandReference> references{Describe(app)};
  for (const auto& command : commands) references.push_back(Describe(*command.first));
  return references;
}

// Returns nothing when the program should go on with line filled in, or the exit status when it
// should stop.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& line) {
  CLI::App app{kAbout};
  const auto commands = Register(app, line);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version arrive here too, as ParseErrors with code 0. exit prints their text, or
    // the failure message for a real error, and the various other codes of CLI11 all become
    // kExitBadInput.
    const int code = app.exit(error);
    return code == 0 ? kExitDone : kExitBadInput;
  }
  // If no subcommand was parsed, line.subcommand is left as the caller set it.
  for (const auto& [command, subcommand] : commands) {
    if (command->parsed()) {
      line.subcommand = subcommand;
      break;
    }
  }
  return std::nullopt;
}

int RunSubcommand(const CommandLine& line) {
  switch (line.subcommand) {
    case Subcommand::kExport:
      return Finish(RunExport(line.export_options));
    case Subcommand::kImport:
      return Finish(RunImport(line.import_options));
    case Subcommand::kInfo:
      return Finish(RunInfo(line.info_options));
    case Subcommand::kMkdisk:
      // RunMkdisk gives an exit code itself, so unlike the others it does not go through Finish.
      return RunMkdisk(line.mkdisk_options);
    case Subcommand::kPreview:
      return Finish(RunPreview(line.preview_options));
    case Subcommand::kList:
      return Finish(RunList(line.list_image));
    // kNone names no subcommand, so a call with it ends as bad input rather than as a silent
    // success.
    case Subcommand::kNone:
      break;
  }
  return kExitBadInput;
}

}  // namespace host
