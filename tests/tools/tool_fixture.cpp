#include "tools/tool_fixture.h"

#include <algorithm>
#include <sstream>

#include "core/frame_tick.h"
#include "core/geometry.h"
#include "host/text_dump.h"

namespace velkor_test {

namespace {

// Thrown by the driver when the script is over; ends the command under test.
struct ScriptOver {};

}  // namespace

void ToolFixture::SetUp() {
  machine.SetObserver(this);
  // As start-up leaves the screen: no function-key row.
  machine.ConsoleOut("\x1b[>1h");
}

bool ToolFixture::Run(Command command, const std::string& script) {
  const host::ParsedScript parsed = host::ParseScript(script);
  EXPECT_TRUE(parsed.errors.empty()) << (parsed.errors.empty() ? "" : parsed.errors[0].message);
  steps_ = parsed.steps;
  next_ = 0;
  last_step_time_ = machine.now();
  // Keys still down from an earlier run would swallow this run's presses.
  machine.keyboard().ReleaseAll(machine.now());
  machine.keyboard().Flush();
  // As the editor's entry does: the frame tick on vertical sync, unmasked
  // and armed.
  machine.SetVector(pc98::kVsyncVector, [this] { velkor::FrameTick(program); });
  machine.DisableInterrupts();
  machine.Out(0x02, static_cast<std::uint8_t>(machine.In(0x02) & ~0x04));
  machine.EnableInterrupts();
  machine.Out(0x64, 0);
  try {
    command(program);
  } catch (const ScriptOver&) {
    return false;
  }
  // The command has restarted the blink; take the cursor image off so that
  // the pictures can be compared.
  velkor::BlinkStop(program);
  return true;
}

pc98::Ticks ToolFixture::DueTime(const pc98::Machine& m, const host::ScriptStep& step, pc98::WaitReason reason) const {
  if (step.trigger == host::StepTrigger::kAfterFrames) return last_step_time_ + step.frames * pc98::kTicksPerFrame;
  if (reason == pc98::WaitReason::kKey && !m.keyboard().HasKeyWord()) return m.now();
  return last_step_time_ + host::kStepTimeoutFrames * pc98::kTicksPerFrame;
}

void ToolFixture::Wait(pc98::Machine& m, pc98::Ticks until, pc98::WaitReason reason) {
  for (;;) {
    if (next_ == steps_.size()) {
      const pc98::Ticks deadline = last_step_time_ + host::kStepTimeoutFrames * pc98::kTicksPerFrame;
      if (reason == pc98::WaitReason::kKey && !m.keyboard().HasKeyWord()) throw ScriptOver{};
      if (m.now() >= deadline) throw ScriptOver{};
      m.AdvanceTo(std::min(until, deadline));
      return;
    }
    const host::ScriptStep& step = steps_[next_];
    const pc98::Ticks due = DueTime(m, step, reason);
    if (due > until) {
      m.AdvanceTo(until);
      return;
    }
    if (due > m.now()) m.AdvanceTo(due);
    if (step.kind == host::StepKind::kPress) m.keyboard().Press(step.scan_code, m.now());
    if (step.kind == host::StepKind::kRelease) m.keyboard().Release(step.scan_code, m.now());
    last_step_time_ = m.now();
    ++next_;
    if (next_ == steps_.size() || DueTime(m, steps_[next_], reason) > m.now()) return;
  }
}

std::string ToolFixture::Row(int row) const {
  std::istringstream in(host::TextDump(machine.text_screen()));
  std::string line;
  for (int r = 1; std::getline(in, line); ++r) {
    if (r == row) return line;
  }
  return {};
}

void ToolFixture::FillPreview(int slot, int colour) {
  const velkor::EditorState& state = program.editor;
  for (int plane = 0; plane < 3; ++plane) {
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
  program.patterns.SlotMask[static_cast<std::size_t>(at.offset)] |= at.bit;
}

}  // namespace velkor_test
