// The P command: re-maps one colour number of the digital palette to another
// displayed colour, or (for colour 8) changes the colour in which
// transparent dots are shown, repainting them in every slot's preview.
#include <cstddef>
#include <cstdint>

#include "core/frame_tick.h"
#include "core/geometry.h"
#include "core/grid.h"
#include "core/panel.h"
#include "machine/ports.h"
#include "patterns/pattern_data.h"
#include "tools/private/level_editor.h"
#include "tools/private/tool_keys.h"
#include "tools/tools.h"

namespace velkor {

namespace {

// Which port (as an index into PaletteShadow: A8h, AAh, ACh, AEh) holds a
// colour number, and whether in its high nibble (colours 0-3) or its low
// one (colours 4-7).
struct PaletteSlot {
  std::uint8_t port;
  int shadow_index;
};
constexpr PaletteSlot kPortOfColourMod4[4] = {
    {pc98::port::kPalette04, 3}, {pc98::port::kPalette15, 1}, {pc98::port::kPalette26, 2}, {pc98::port::kPalette37, 0}};

void SetDigitalEntry(Program& program, int colour, std::uint8_t code) {
  const PaletteSlot slot = kPortOfColourMod4[colour % 4];
  std::uint8_t& shadow = program.tools.PaletteShadow[static_cast<std::size_t>(slot.shadow_index)];
  if (colour < 4) {
    shadow = static_cast<std::uint8_t>((shadow & 0x0F) | (code << 4));
  } else {
    shadow = static_cast<std::uint8_t>((shadow & 0xF0) | code);
  }
  program.machine.Out(slot.port, shadow);
}

// New colour for transparent dots: every slot's transparent dots, the
// strip's transparent cell and the grid take it at once.
void ChangeTransparentDisplayColour(Program& program, std::uint8_t colour) {
  program.tools.TransparentDisplayColour = colour;
  const std::uint8_t kept_slot = program.editor.CurrentSlot;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    program.editor.CurrentSlot = static_cast<std::uint8_t>(slot);
    PaintTransparentDots(program, PreviewTopLine(slot), PreviewByteColumn(slot),
                         &program.patterns.SlotMask[static_cast<std::size_t>(MaskBase(slot))]);
  }
  program.editor.CurrentSlot = kept_slot;
  DrawColourStrip(program);
  RedrawEditGrid(program);
}

}  // namespace

void PaletteEditor(Program& program) {
  if (program.editor.ColourMode == kColourMode16) {
    LevelEditorCommand(program);
    return;
  }
  pc98::MachineServices& machine = program.machine;
  InlinePromptStoppingBlink(program, "Pallet(0~8)=");
  const std::uint8_t colour_key = tools::FlushReadKeyHidingCursor(program);
  if (colour_key < '0' || colour_key > '8') {
    FinishCommand(program, Bell::kWithout);
    return;
  }
  machine.ConsoleOut(colour_key);
  Beep(program);
  machine.ConsoleOut(std::uint8_t{0x1C});  // one column right
  const std::uint8_t code_key = tools::ReadKeyHidingCursor(program);
  if (code_key < '0' || code_key > '7') {
    FinishCommand(program, Bell::kWithout);
    return;
  }
  machine.ConsoleOut(code_key);
  const int colour = colour_key - '0';
  const auto code = static_cast<std::uint8_t>(code_key - '0');
  if (colour == 8) {
    ChangeTransparentDisplayColour(program, code);
  } else {
    SetDigitalEntry(program, colour, code);
  }
  FinishCommand(program, Bell::kWith);
}

}  // namespace velkor
