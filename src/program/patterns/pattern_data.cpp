// Make data and read data: the editor's previews and masks go through the
// one packer of pattern_layout.h, over the pattern area only (rows
// 0 .. SlotHeight - 1, bytes 0 .. SlotWidthBytes - 1).
#include "patterns/pattern_data.h"

#include "core/frame_tick.h"
#include "core/grid.h"
#include "core/palette.h"
#include "core/panel.h"

namespace velkor {
namespace {

// The lines of a slot's preview that read data clears before unpacking.
constexpr int kReadClearLines = 24;

std::uint8_t* SlotMaskOf(Program& program, int slot) { return program.patterns.SlotMask.data() + MaskBase(slot); }

}  // namespace

// The planes come from the caller and the mask from the program. The base offset moves each plane
// pointer to the slot's top-left byte, so PackSlot can count rows and bytes from 0.
void PackSlotData(const Program& program, const PlaneBytes& planes, int slot, std::uint8_t* destination) {
  const int base = PreviewBase(slot);
  SlotPictures pictures;
  // All the plane pointers are filled in, but PackSlot reads only the first colour_planes of them.
  for (int p = 0; p < pc98::kPlaneCount; ++p) pictures.planes[p] = planes[p] + base;
  pictures.plane_stride = pc98::kBytesPerLine;
  pictures.mask = program.patterns.SlotMask.data() + MaskBase(slot);
  pictures.mask_stride = kSlotMaskRowBytes;
  PackSlot(LayoutOf(program.editor), pictures, destination);
}

void MakeSlotData(Program& program, int slot) {
  pc98::MachineServices& machine = program.machine;
  const PlaneBytes planes{machine.GraphicsPlane(0), machine.GraphicsPlane(1), machine.GraphicsPlane(2),
                          machine.GraphicsPlane(3)};
  // The offset follows from the editor's current size and format, so ReadSlotData finds the slot
  // again only while these give the same layout.
  PackSlotData(program, planes, slot, program.patterns.PatternStore.data() + SlotDataOffset(program.editor, slot));
}

void UnpackSlotData(Program& program, const std::uint8_t* source, int line, int byte_column, std::uint8_t* mask) {
  const int base = line * pc98::kBytesPerLine + byte_column;
  SlotPicturesOut pictures;
  for (int p = 0; p < pc98::kPlaneCount; ++p) pictures.planes[p] = program.machine.GraphicsPlane(p) + base;
  pictures.plane_stride = pc98::kBytesPerLine;
  pictures.mask = mask;
  pictures.mask_stride = kSlotMaskRowBytes;
  UnpackSlot(LayoutOf(program.editor), source, pictures);
  // This must follow UnpackSlot, which fills the mask read here and writes the plane bytes changed
  // here. PackSlot stores transparent dots as 0 in the colour planes, so without this step they
  // would show as colour 0.
  if (HasTransparencyPlane(program.editor)) PaintTransparentDots(program, line, byte_column, mask);
}

void PaintTransparentDots(Program& program, int line, int byte_column, const std::uint8_t* mask) {
  const EditorState& state = program.editor;
  // Without a T plane UnpackSlot leaves the mask untouched, so its old bits must not be painted
  // over the picture.
  if (!HasTransparencyPlane(state)) return;
  const int colour = program.tools.TransparentDisplayColour;
  const int planes = ColourPlaneCount(state);
  const int base = line * pc98::kBytesPerLine + byte_column;
  for (int p = 0; p < planes; ++p) {
    std::uint8_t* plane = program.machine.GraphicsPlane(p);
    // Bit p of the colour decides plane p: colour 5 sets the transparent dots in planes 0 and 2
    // and clears them in plane 1.
    const bool set = (colour >> p) & 1;
    for (int y = 0; y < state.SlotHeight; ++y) {
      for (int i = 0; i < state.SlotWidthBytes; ++i) {
        const std::uint8_t m = mask[y * kSlotMaskRowBytes + i];
        std::uint8_t& byte = plane[base + pc98::kBytesPerLine * y + i];
        // Only dots under the mask change. With m = 0xF0 a byte 0x3C becomes 0x0C, then 0xFC if
        // the plane is set.
        byte = static_cast<std::uint8_t>(byte & ~m);
        if (set) byte |= m;
      }
    }
  }
}

// Clears the preview over the full mask row width first, because unpacking writes only SlotHeight
// rows of SlotWidthBytes bytes and would leave the rest of a larger earlier picture standing.
// SlotMask bytes outside the pattern area keep their values.
void ReadSlotData(Program& program, int slot) {
  const int planes = ColourPlaneCount(program.editor);
  const int base = PreviewBase(slot);
  for (int p = 0; p < planes; ++p) {
    std::uint8_t* plane = program.machine.GraphicsPlane(p);
    for (int y = 0; y < kReadClearLines; ++y) {
      for (int i = 0; i < kSlotMaskRowBytes; ++i) plane[base + pc98::kBytesPerLine * y + i] = 0;
    }
  }
  const std::uint8_t* source = program.patterns.PatternStore.data() + SlotDataOffset(program.editor, slot);
  UnpackSlotData(program, source, PreviewTopLine(slot), PreviewByteColumn(slot), SlotMaskOf(program, slot));
}

// Make data flashes the palette to yellow while it works (the blanking also
// stops the blink; the work's time per byte, clock.h, keeps the flash on
// screen), and ends on the default palette.
void MakeDataCurrentSlot(Program& program) {
  BlankPalette(program);
  MakeSlotData(program, program.editor.CurrentSlot);
  // The time grows with the slot's data size; the all-slots command spends it once per slot.
  program.machine.Busy(SlotDataSize(program.editor) * pc98::kMakeDataTicksPerByte);
  Beep(program);
  BlinkStart(program);
  Beep(program);
  SetDefaultPalette(program);
}

void MakeDataAllSlots(Program& program) {
  BlankPalette(program);
  // Slots count from 1, so the loop includes kSlotCount.
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    MakeSlotData(program, slot);
    program.machine.Busy(SlotDataSize(program.editor) * pc98::kMakeDataTicksPerByte);
  }
  BlinkStart(program);
  Beep(program);
  SetDefaultPalette(program);
}

namespace {

// Frame for both read commands: read_slots runs with the blink stopped and the slot frame off, and
// the current slot and the edit grid are redrawn only afterwards, from the new data.
template <typename ReadSlots>
void ReadDataCommand(Program& program, ReadSlots read_slots) {
  BlinkStop(program);
  SetSlotFrame(program, FrameSwitch::kOff);
  read_slots();
  ShowCurrentSlot(program);
  RedrawEditGrid(program);
  BlinkStart(program);
  Beep(program);
}

}  // namespace

void ReadDataCurrentSlot(Program& program) {
  ReadDataCommand(program, [&] { ReadSlotData(program, program.editor.CurrentSlot); });
}

void ReadDataAllSlots(Program& program) {
  ReadDataCommand(program, [&] {
    for (int slot = 1; slot <= kSlotCount; ++slot) ReadSlotData(program, slot);
  });
}

}  // namespace velkor
