// The edit grid's frame and ruler marks, the colour strip, the full redraw of
// the grid from the current slot's preview and mask, and the frame around the
// current slot's preview. Everything is plain byte stores into the colour
// planes (three, or four in 16-colour mode).
#include "core/grid.h"

#include <cstring>

#include "core/geometry.h"
#include "core/panel.h"

namespace velkor {

namespace {

constexpr int kLine = pc98::kBytesPerLine;
constexpr int kGridAreaBytes = 50;  // dots 0-399 of every line
constexpr int kStripTopLine = 325;
constexpr int kStripBottomLine = 332;
constexpr int kStripFirstByte = 53;

int ColourCount(const EditorState& state) { return state.ColourMode == kColourMode16 ? 16 : 8; }

// A border row: the first and last byte carry the frame's edge dots.
void StoreBorderLine(std::uint8_t* plane, int line, int cell_columns) {
  std::uint8_t* row = plane + line * kLine;
  row[0] = 0x1F;
  std::memset(row + 1, 0xFF, static_cast<std::size_t>(cell_columns));
  row[cell_columns + 1] = 0xF8;
}

// Marks lie on the gap line under a cell row. At a corner, the last dot of one cell byte and the
// first of the next make a mark two dots wide. The ends at the frame get none, so the first byte
// holds 01h and the last 80h.
void StoreRulerLine(std::uint8_t* plane, int line, bool every_cell, int width_bytes) {
  std::uint8_t* row = plane + line * kLine;
  const int cell_columns = 8 * width_bytes;
  if (every_cell) {
    row[1] = 0x01;
    for (int b = 2; b <= cell_columns - 1; ++b) row[b] = 0x81;
    row[cell_columns] = 0x80;
    return;
  }
  // Here only the boundaries of whole pattern bytes are marked: with width_bytes 4, the byte pairs
  // 8/9, 16/17 and 24/25.
  for (int j = 1; j < width_bytes; ++j) {
    row[8 * j] = 0x01;
    row[8 * j + 1] = 0x80;
  }
}

void DrawFrameInPlane(std::uint8_t* plane, int height, int width_bytes) {
  const int cell_columns = 8 * width_bytes;
  for (int line = 3; line <= 6; ++line) StoreBorderLine(plane, line, cell_columns);
  for (int line = 7; line <= 7 + 8 * height; ++line) {
    plane[line * kLine] = 0x1E;
    plane[line * kLine + cell_columns + 1] = 0x78;
  }
  for (int line = 8 * height + 8; line <= 8 * height + 11; ++line) StoreBorderLine(plane, line, cell_columns);
  for (int k = 0; k <= height - 2; ++k) StoreRulerLine(plane, 15 + 8 * k, k % 8 == 7, width_bytes);
}

}  // namespace

// Planes whose colour bit is clear get 0, so that the old colour does not mix in: colour 5 puts
// the pattern in planes 0 and 2 and clears plane 1.
void PutCellByte(Program& program, int line, int byte_column, int colour, std::uint8_t pattern) {
  pc98::MachineServices& machine = program.machine;
  const int offset = line * kLine + byte_column;
  for (int p = 0; p < ColourPlaneCount(program.editor); ++p) {
    machine.GraphicsPlane(p)[offset] = ((colour >> p) & 1) != 0 ? pattern : 0;
  }
}

// Writes seven of the cell's eight lines; the gap line below keeps its ruler marks.
void PutCellImage(Program& program, int x, int y, int colour, std::uint8_t middle) {
  const int first_line = 8 * y + 8;
  PutCellByte(program, first_line, x + 1, colour, kCellFill);
  for (int line = 1; line <= 5; ++line) PutCellByte(program, first_line + line, x + 1, colour, middle);
  PutCellByte(program, first_line + 6, x + 1, colour, kCellFill);
}

const std::uint8_t* CurrentGridMask(const Program& program) {
  // This pointer is used without adding MaskBase, so it must already point at row 0 of the mask.
  if (program.patterns.GridMaskSource != nullptr) return program.patterns.GridMaskSource;
  return program.patterns.SlotMask.data() + MaskBase(program.editor.CurrentSlot);
}

void DrawGridFrame(Program& program) {
  const EditorState& state = program.editor;
  pc98::MachineServices& machine = program.machine;
  const int planes = ColourPlaneCount(state);
  for (int p = 0; p < planes; ++p) {
    std::uint8_t* plane = machine.GraphicsPlane(p);
    // Bytes from 50 on are left alone, which keeps the previews, the first of them at byte 52. The
    // cells stay empty until RedrawEditGrid fills them.
    for (int line = 0; line < pc98::kScreenHeight; ++line) std::memset(plane + line * kLine, 0, kGridAreaBytes);
  }
  // The frame stands in every colour plane, so it shows colour 7 (15).
  for (int p = 0; p < planes; ++p) DrawFrameInPlane(machine.GraphicsPlane(p), state.SlotHeight, state.SlotWidthBytes);
}

void DrawColourStrip(Program& program) {
  const int colours = ColourCount(program.editor);
  for (int c = 0; c < colours; ++c) {
    for (int line = kStripTopLine; line <= kStripBottomLine; ++line) {
      PutCellByte(program, line, kStripFirstByte + c, c, kCellFill);
    }
  }
  const int transparent = program.tools.TransparentDisplayColour;
  // The transparent entry follows the last colour: byte 61 with 8 colours, 69 with 16.
  const int column = kStripFirstByte + colours;
  PutCellByte(program, kStripTopLine, column, transparent, kCellFill);
  for (int line = kStripTopLine + 1; line < kStripBottomLine; ++line) {
    PutCellByte(program, line, column, transparent, kHollowMiddle);
  }
  PutCellByte(program, kStripBottomLine, column, transparent, kCellFill);
}

// The blink must be stopped before this runs. CursorToggle inverts a preview dot, which would be
// read here as pattern, and the cell's side dots, which these stores overwrite, so the next toggle
// would leave stray dots.
void RedrawEditGrid(Program& program) {
  const EditorState& state = program.editor;
  pc98::MachineServices& machine = program.machine;
  const int width = SlotWidthDots(state);
  const int preview = PreviewBase(state.CurrentSlot);
  for (int p = 0; p < ColourPlaneCount(state); ++p) {
    std::uint8_t* plane = machine.GraphicsPlane(p);
    for (int y = 0; y < state.SlotHeight; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool set = (plane[preview + y * kLine + x / 8] & (0x80 >> (x % 8))) != 0;
        const std::uint8_t value = set ? kCellFill : 0;
        for (int line = 0; line < 7; ++line) plane[GridCellOffset(x, y) + line * kLine] = value;
      }
    }
  }
  if (state.DataPlaneCount != 3) {
    const std::uint8_t* mask = CurrentGridMask(program);
    for (int y = 0; y < state.SlotHeight; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool transparent = (mask[kSlotMaskRowBytes * y + x / 8] & (0x80 >> (x % 8))) != 0;
        if (transparent) PutCellImage(program, x, y, program.tools.TransparentDisplayColour, kHollowMiddle);
      }
    }
  }
}

void SetSlotFrame(Program& program, FrameSwitch state) {
  const EditorState& editor = program.editor;
  pc98::MachineServices& machine = program.machine;
  const int top = PreviewTopLine(editor.CurrentSlot);
  const int left = PreviewByteColumn(editor.CurrentSlot);
  const int h = editor.SlotHeight;
  const int w = editor.SlotWidthBytes;
  const bool on = state == FrameSwitch::kOn;
  // Previews stand 7 bytes apart and can be 6 wide, so the byte between two neighbours can hold
  // the right edge of one and the left edge of the other; only the given bits may change.
  auto apply = [on](std::uint8_t& byte, std::uint8_t bits) {
    byte = on ? static_cast<std::uint8_t>(byte | bits) : static_cast<std::uint8_t>(byte & ~bits);
  };
  for (int p = 0; p < ColourPlaneCount(editor); ++p) {
    std::uint8_t* plane = machine.GraphicsPlane(p);
    for (const int line : {top - 1, top + h}) {
      std::uint8_t* row = plane + line * kLine;
      apply(row[left - 1], 0x03);
      for (int b = left; b < left + w; ++b) apply(row[b], 0xFF);
      apply(row[left + w], 0xC0);
    }
    for (int line = top; line < top + h; ++line) {
      apply(plane[line * kLine + left - 1], 0x03);
      apply(plane[line * kLine + left + w], 0xC0);
    }
  }
}

// Adds the frame without removing an earlier one. SetSlotFrame works from CurrentSlot and the
// current size, so the old frame has to be switched off before those change.
void ShowCurrentSlot(Program& program) {
  SetSlotFrame(program, FrameSwitch::kOn);
  ShowSlotLabel(program, 22, program.editor.CurrentSlot);
}

void ShowPositionsAndSlot(Program& program) {
  ShowCursorPosition(program);
  ShowMarkers(program);
  ShowCurrentSlot(program);
}

}  // namespace velkor
