/*
 * Runs the commands behind the window's file and sound keys; each ends in Tell, which puts the
 * outcome in the title and notes the traffic.
 */
#include "window/window_commands.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "run/renderer.h"
#include "run/rescue_copy.h"
#include "window/screenshot.h"

namespace host {
namespace {

constexpr const char* kTitle = "VELKOR";

}  // namespace

void WindowCommands::Screenshot(const pc98::Machine& machine) {
  Picture shot;
  // Drawn anew from the machine, so the file does not depend on the window's scale.
  RenderScreen(machine, machine.frame(), shot);
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  std::string error;
  // Without a current folder nothing is written, and the message takes its reason from ec, as
  // error is still empty.
  const auto path = ec ? std::nullopt : SaveScreenshot(shot, folder, &error);
  if (path) {
    Tell(std::string(kTitle) + " - screenshot " + path->string());
  } else {
    Tell(std::string(kTitle) + " - screenshot failed: " + (ec ? ec.message() : error));
  }
}

void WindowCommands::Palette(const pc98::Machine* machine, const velkor::Program& program) {
  const std::filesystem::path folder = machine != nullptr ? RescueFolder(machine->drives()) : ".";
  std::string error;
  const auto path = SavePalette(program.tools.AnalogPalette, folder, &error);
  if (path) {
    Tell(std::string(kTitle) + " - palette " + path->string());
  } else {
    Tell(std::string(kTitle) + " - palette failed: " + error);
  }
}

void WindowCommands::LookForSound() {
  if (audio_ == nullptr) {
    Tell(std::string(kTitle) + " - sound off (--mute)");
  } else if (audio_->LookAgain()) {
    Tell(std::string(kTitle) + " - sound on");
  } else {
    Tell(std::string(kTitle) + " - no sound device: a beep flashes the lamp strip");
  }
}

void WindowCommands::Tell(const std::string& text) {
  title_.ShowMessage(text, clock_.Now());
  // A new title goes to the display server; after the note the sleeper looks at SDL's queue before
  // it waits.
  traffic_.Note();
}

}  // namespace host
