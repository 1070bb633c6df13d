// velkor: the sprite-pattern editor in a window, or headless from a key
// script with --script.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "host/drive_options.h"
#include "host/script_runner.h"
#if VELKOR_WINDOW
#include "host/sdl/window.h"
#endif

int main(int argc, char** argv) {
  // A host file-size limit makes a write fail (EFBIG), which a save reports as
  // a full disk, rather than end the program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"VELKOR: a sprite-pattern editor of the PC-9801, in a window or run from a key script"};
  app.set_version_flag("--version", "VELKOR ver.1.3");

  host::ScriptOptions script;
  std::vector<std::string> drive_values;
  int scale = 2;
  bool fullscreen = false;
  bool mute = false;
  bool keys = false;

  app.add_option("--script", script.script_path, "Run headless from a key script, in machine time");
  app.add_option("--screenshot", script.screenshot_path, "With --script: write a 640 x 400 PNG at the end");
  app.add_option("--text", script.text_path, "With --script: write the text screen as UTF-8 at the end");
  app.add_option("--planes", script.planes_path,
                 "With --script: write the blue, red, green and intensity planes (32,000 bytes each) at the end");
  app.add_option("--trace", script.trace_path, "With --script: write beeps, palette writes and the exit, one a line");
  app.add_option("--drive", drive_values,
                 "Map a drive to a folder: X=DIR or X=DIR,capacity=BYTES (A: is the current folder unless given)")
      ->type_name("X=DIR");
  app.add_option("--scale", scale, "Window: pixels per screen dot")->check(CLI::Range(1, 8));
  app.add_flag("--fullscreen", fullscreen, "Window: start in fullscreen");
  app.add_flag("--mute", mute, "Window: no sound for the beeper");
  app.add_flag("--keys", keys, "Print which host keys give the PC-9801 keys, then exit");
  CLI11_PARSE(app, argc, argv);

  for (const auto& value : drive_values) {
    if (const auto error = host::ApplyDriveOption(value, script.drives)) {
      std::fprintf(stderr, "velkor: %s\n", error->c_str());
      return 2;
    }
  }
  host::MapDefaultDrive(script.drives);

#if VELKOR_WINDOW
  if (keys) {
    std::cout << host::KeyTableText();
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
  window.scale = scale;
  window.fullscreen = fullscreen;
  window.mute = mute;
  window.drives = script.drives;
  return host::RunWindow(window);
#else
  (void)scale;
  (void)fullscreen;
  (void)mute;
  (void)keys;
  std::fprintf(stderr, "velkor: this build has no window; use --script FILE\n");
  return 1;
#endif
}
