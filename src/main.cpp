// velkor: the sprite-pattern editor in a window, or headless from a key
// script with --script, and the batch subcommands (export, import, info).
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>

#include "host/convert_commands.h"
#include "host/drive_options.h"
#include "host/mkdisk.h"
#include "host/script_runner.h"
#include "host/subcommands.h"
#if VELKOR_WINDOW
#include "window_plugin.h"
#endif

namespace {

// The options of the editor itself: `velkor` without a subcommand.
struct EditorOptions {
  host::ScriptOptions script;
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

void AddEditorOptions(CLI::App& app, EditorOptions& options) {
  host::ScriptOptions& script = options.script;
  CLI::Option* script_option =
      app.add_option("--script", script.script_path, "Run headless from a key script, in machine time");
  // The outputs need --script; the window's options and --keys refuse it.
  CLI::Option* script_only[] = {
      app.add_option("--screenshot", script.screenshot_path, "With --script: write a 640 x 400 PNG at the end"),
      app.add_option("--text", script.text_path, "With --script: write the text screen as UTF-8 at the end"),
      app.add_option("--planes", script.planes_path,
                     "With --script: write the blue, red, green and intensity planes (32,000 bytes each) at the end"),
      app.add_option("--trace", script.trace_path,
                     "With --script: write beeps, palette writes and the exit, one a line"),
  };
  app.add_option("--drive", options.drive_values,
                 "Map a drive to a folder or a disk image: X=DIR, X=DIR,capacity=BYTES or X=IMAGE "
                 "(raw 2HD/1.44 MB/2DD, FDI or D88; A: is the current folder unless given)")
      ->type_name("X=DIR|IMAGE");
  app.add_option("--colours", options.colours, "Run the editor in 8 colours (the default) or in 16 out of 4,096")
      ->check(CLI::IsMember({8, 16}));
  app.add_option("--palette", options.palette_path,
                 "With --colours 16: the first analog palette, from a .gpl, JASC .pal or .hex file of 16 colours");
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
  for (CLI::Option* option : script_only) option->needs(script_option);
  for (CLI::Option* option : not_with_script) option->excludes(script_option);
}

int RunEditor(EditorOptions& options) {
  host::ScriptOptions& script = options.script;
  for (const auto& value : options.drive_values) {
    if (const auto error = host::ApplyDriveOption(value, script.drives)) {
      std::fprintf(stderr, "velkor: %s\n", error->c_str());
      return 2;
    }
  }
  host::MapDefaultDrive(script.drives);
  if (const auto error = host::ChooseColours(options.colours, options.palette_path, script.colours)) {
    std::fprintf(stderr, "%s\n", error->Line().c_str());
    return error->exit_code;
  }

#if VELKOR_WINDOW
  if (options.keys) {
    const auto table = window_plugin::KeyTableText();
    if (!table) return 1;
    std::cout << *table;
    return 0;
  }
#endif

  if (!script.script_path.empty()) {
    const host::ScriptResult result = host::RunScript(script);
    for (const auto& line : result.errors) std::fprintf(stderr, "velkor: %s\n", line.c_str());
    return result.exit_code;
  }

#if VELKOR_WINDOW
  host::WindowOptions window;
  window.scale = options.scale;
  window.fullscreen = options.fullscreen;
  window.mute = options.mute;
  window.aspect = options.aspect == "4:3" ? host::Aspect::kMonitor : host::Aspect::kSquareDots;
  window.smooth = options.smooth;
  window.keypad_digits = options.keypad_digits;
  window.drives = script.drives;
  window.colours = script.colours;
  return window_plugin::RunWindow(window);
#else
  std::fprintf(stderr, "velkor: this build has no window; use --script FILE\n");
  return 1;
#endif
}

int Main(int argc, char** argv) {
  // A host file-size limit makes a write fail (EFBIG), which a save reports as
  // a full disk, rather than end the program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"VELKOR: a sprite-pattern editor of the PC-9801, in a window or run from a key script"};
  app.set_version_flag("--version", "VELKOR ver.1.3");
  host::UseOneLineErrors(app);

  EditorOptions editor;
  AddEditorOptions(app, editor);

  // Each subcommand registers here and runs instead of the editor when given.
  host::Subcommands subcommands;
  host::AddConvertCommands(app, subcommands);
  host::MkdiskOptions mkdisk;
  host::AddMkdiskOptions(*subcommands.Add(app, "mkdisk", "Write a blank formatted floppy disk image",
                                          [&] { return host::RunMkdisk(mkdisk); }),
                         mkdisk);

  if (const auto code = host::ParseCommandLine(app, argc, argv)) return *code;
  if (const auto code = subcommands.RunGiven()) return *code;
  return RunEditor(editor);
}

}  // namespace

// A failure that nothing below handled (out of memory, say) ends the run
// with one line and exit code 1, not with an abort.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velkor: %s\n", error.what());
  } catch (...) {
    std::fputs("velkor: unexpected failure\n", stderr);
  }
  return 1;
}
