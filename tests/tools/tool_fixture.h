// A fresh machine and program for one editor-tool command, driven by a key
// script in machine time: keys arrive when the command waits for one, the
// frame tick runs as in the editor, and the beeps, palette writes and frames
// are recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/program.h"
#include "machine/machine.h"
#include "run/program_run.h"
#include "run/script_driver.h"

namespace velkor_test {

class ToolFixture : public ::testing::Test, public pc98::MachineObserver {
 public:
  using Command = void (*)(velkor::Program&);

  // Runs the command with the frame tick installed, feeding the script's
  // keys. True if the command ended by itself, false if it still waited for
  // a key (or ran 600 frames past the last step) when the script was over.
  // A command that ended has its cursor blink stopped again, so the
  // pictures show no cursor image.
  bool Run(Command command, const std::string& script);

  // 1-based text row of the screen as UTF-8, without its newline.
  std::string Row(int row) const;
  std::uint8_t& PlaneByte(int plane, int offset) { return machine.graphics().plane(plane)[offset]; }
  // Fills the preview rectangle of the slot (current size) with a colour.
  void FillPreview(int slot, int colour);
  // The colour of one preview dot (planes blue, red, green).
  int PreviewColour(int slot, int x, int y);
  void SetMaskBit(int slot, int x, int y);

  // pc98::MachineObserver
  void OnBeep(std::uint64_t frame) override { beep_frames.push_back(frame); }
  void OnPaletteWrite(std::uint64_t, std::uint8_t port, std::uint8_t value) override {
    palette_writes.emplace_back(port, value);
  }
  void OnFrame(std::uint64_t frame) override {
    if (on_frame) on_frame(frame);
  }

  std::vector<std::string> script_errors;  // of files the script's shot and text steps wrote
  host::ScriptDriver driver{script_errors};
  host::ProgramRun run{driver, this};
  pc98::Machine& machine = run.machine();
  velkor::Program& program = run.program();
  std::vector<std::uint64_t> beep_frames;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> palette_writes;
  std::function<void(std::uint64_t)> on_frame;

 protected:
  void SetUp() override;
};

}  // namespace velkor_test
