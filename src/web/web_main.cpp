// The page's program: the machine and the program on it in real time, drive
// A: on the folder /A (IndexedDB, mounted and loaded by the page before the
// run starts) and B: on /B (memory only). Arguments, as the page passes them
// from its address: --colours 16, --keypad (the laptop keypad switch on).
// The page calls the functions below (exported by name) for keys and for
// the conversions of `velkor export`.
#include <emscripten.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "convert/colour_settings.h"
#include "convert/convert_commands.h"
#include "core/geometry.h"
#include "patterns/pattern_data.h"
#include "run/drive_options.h"
#include "run/program_run.h"
#include "web/web_host.h"

// NOLINTBEGIN
EM_JS(void, velkor_page_ended, (int exit_code), { Module.velkorEnded(exit_code); });
// NOLINTEND

namespace {

host::WebHost* page_host = nullptr;
const velkor::Program* page_program = nullptr;
std::string last_error;

}  // namespace

extern "C" {

// A key went down or up on the page (KeyboardEvent.code).
EMSCRIPTEN_KEEPALIVE void velkor_key(const char* code, int down, int shift, int ctrl) {
  if (page_host == nullptr || code == nullptr) return;
  page_host->QueueKey({code, down != 0, shift != 0, ctrl != 0});
}

// A mouse button went down (kind 0), the pointer moved with it held (1),
// or it went up (2), at picture dot x, y; right: the right button.
EMSCRIPTEN_KEEPALIVE void velkor_mouse(int kind, int x, int y, int right) {
  if (page_host == nullptr || kind < 0 || kind > 2) return;
  page_host->QueueMouse({static_cast<host::PageMouse::Kind>(kind), x, y, right != 0});
}

// The page lost the keyboard.
EMSCRIPTEN_KEEPALIVE void velkor_release_all() {
  if (page_host != nullptr) page_host->QueueReleaseAll();
}

EMSCRIPTEN_KEEPALIVE void velkor_repaint() {
  if (page_host != nullptr) page_host->Repaint();
}

// `velkor export INPUT -o OUTPUT` (INPUT a file of drive A:) in the size, format and colours the
// editor has now; the exit code, with the error line in velkor_error().
EMSCRIPTEN_KEEPALIVE int velkor_export(const char* input, const char* output) {
  host::ExportOptions options;
  options.inputs = {input};
  options.output = output;
  if (page_program != nullptr) {
    const velkor::EditorState& state = page_program->editor;
    options.layout.size = std::to_string(velkor::SlotWidthDots(state)) + "x" + std::to_string(state.SlotHeight);
    const velkor::PatternLayout layout = velkor::LayoutOf(state);
    options.layout.colours = layout.Colours();
    velkor::PatternLayout eight = layout;
    eight.colour_planes = 3;
    options.layout.format = velkor::FormatName(eight);
  }
  const host::CommandOutcome outcome = host::RunExport(options);
  last_error = outcome.error;
  return outcome.exit_code;
}

EMSCRIPTEN_KEEPALIVE const char* velkor_error() { return last_error.c_str(); }

}  // extern "C"

int main(int argc, char** argv) {
  bool sixteen = false;
  bool keypad = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--colours" && i + 1 < argc) sixteen = std::strcmp(argv[++i], "16") == 0;
    if (arg == "--keypad") keypad = true;
  }
  // The current folder is drive A:'s, where the conversions find their
  // inputs by the names the page lists.
  ::chdir("/A");
  pc98::Drives drives;
  for (const char* option : {"A=/A", "B=/B"}) {
    if (const auto error = host::ApplyDriveOption(option, drives)) {
      emscripten_log(EM_LOG_ERROR, "velkor: %s", error->c_str());
      return 1;
    }
  }
  static host::WebHost web_host("/A", keypad);
  static host::PageDriver driver(web_host);
  static host::ProgramRun run(driver, &web_host, drives);
  host::ColourSettings colours;
  colours.colours = sixteen ? 16 : 8;
  host::ApplyColourSettings(colours, run.program());
  web_host.Attach(run.machine(), run.program());
  page_host = &web_host;
  page_program = &run.program();
  const int exit_code = run.Run().exit_code;
  web_host.SyncIfChanged();
  velkor_page_ended(exit_code);
  return exit_code;
}
