// velkor: the sprite-pattern editor in a window, or headless from a key
// script with --script, and the batch subcommands (export, import, info).
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>

#include "cli/command_line.h"
#include "run/run_settings.h"
#if VELKOR_WINDOW
#include "window/window_plugin.h"
#endif

namespace {

host::RunSettingsValues RunValues(const host::EditorOptions& options) {
  return host::RunSettingsValues{options.drive_values, options.colours, options.palette_path};
}

int RunEditor(host::EditorOptions& options) {
  host::ScriptOptions& script = options.script;
#if VELKOR_WINDOW
  // The window makes its drives and colours on its own side of the plugin.
  if (!options.keys && script.script_path.empty()) {
    window_plugin::WindowValues window;
    window.scale = options.scale;
    window.fullscreen = options.fullscreen;
    window.mute = options.mute;
    window.monitor_aspect = options.aspect == "4:3";
    window.smooth = options.smooth;
    window.keypad_digits = options.keypad_digits;
    window.colours = options.colours;
    window.palette_path = options.palette_path;
    window.drive_values = options.drive_values;
    return window_plugin::RunWindow(window);
  }
#endif
  if (const auto code = host::MakeRunSettings(RunValues(options), script.drives, script.colours)) return *code;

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
  std::fprintf(stderr, "velkor: this build has no window; use --script FILE\n");
  return 1;
}

int Main(int argc, char** argv) {
  // A host file-size limit makes a write fail (EFBIG), which a save reports as
  // a full disk, rather than end the program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  host::CommandLine line;
  if (const auto code = host::ParseCommandLine(argc, argv, line)) return *code;
  if (line.subcommand != host::Subcommand::kNone) return host::RunSubcommand(line);
  return RunEditor(line.editor);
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
