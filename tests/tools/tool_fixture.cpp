/*
 * Plays a key script into an editor command and gives tests ways to prepare and read the machine's
 * text screen, preview planes and slot mask. The helpers work on the same machine and program that
 * Run uses, so what a test sets up beforehand is what the command sees. That state carries over
 * between runs within one test.
 */
#include "tools/tool_fixture.h"

#include <sstream>

#include "core/console_codes.h"
#include "core/frame_tick.h"
#include "core/geometry.h"
#include "run/text_dump.h"

namespace velkor_test {

void ToolFixture::SetUp() {
  // As start-up leaves the screen: no function-key row.
  machine.ConsoleOut(velkor::kHideKeyRow);
}

bool ToolFixture::Run(Command command, const std::string& script) {
  const host::ParsedScript parsed = host::ParseScript(script);
  EXPECT_TRUE(parsed.errors.empty()) << (parsed.errors.empty() ? "" : parsed.errors[0].message);
  driver.Play(parsed.steps, machine.now());
  // Keys still down from an earlier run would swallow this run's presses.
  machine.keyboard().ReleaseAll(machine.now());
  machine.keyboard().Flush();
  velkor::InstallFrameTick(program);
  const host::RunResult result = host::RunCommand(program, command);
  EXPECT_NE(result.end, host::RunEnd::kExited) << "the command ended the program";
  // Also taken after kExited, since the EXPECT above only records a failure; the blink is then
  // left as it was.
  if (result.end != host::RunEnd::kReturned) return false;
  // The command has restarted the blink; take the cursor image off so that
  // the pictures can be compared.
  velkor::BlinkStop(program);
  return true;
}

std::string ToolFixture::Row(int row) const {
  std::istringstream in(host::TextDump(machine.text_screen()));
  std::string line;
  for (int r = 1; std::getline(in, line); ++r) {
    if (r == row) return line;
  }
  // A row past the end, or below 1, reads the same as a blank one.
  return {};
}

void ToolFixture::FillPreview(int slot, int colour) {
  const velkor::EditorState& state = program.editor;
  for (int plane = 0; plane < 3; ++plane) {
    // Bit n of the colour selects plane n: colour 5 fills planes 0 and 2 with 0xFF and clears
    // plane 1.
    const std::uint8_t value = (colour >> plane) & 1 ? 0xFF : 0x00;
    for (int y = 0; y < state.SlotHeight; ++y) {
      for (int i = 0; i < state.SlotWidthBytes; ++i) PlaneByte(plane, velkor::PreviewBase(slot) + 80 * y + i) = value;
    }
  }
}

int ToolFixture::PreviewColour(int slot, int x, int y) {
  const velkor::BitAddress at = velkor::PreviewPixel(slot, x, y);
  int colour = 0;
  for (int plane = 0; plane < 3; ++plane) {
    if (PlaneByte(plane, at.offset) & at.bit) colour |= 1 << plane;
  }
  return colour;
}

void ToolFixture::SetMaskBit(int slot, int x, int y) {
  const velkor::BitAddress at = velkor::MaskPixel(slot, x, y);
  // Only ever sets the bit; neighbouring dots in the byte keep theirs.
  program.patterns.SlotMask[static_cast<std::size_t>(at.offset)] |= at.bit;
}

}  // namespace velkor_test
