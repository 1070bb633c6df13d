// Graphics behind the prompt row of 16-colour mode: the colour dialog's and
// the level editor's swatches and bars lie on lines 288-303, under text
// row 19, and are drawn in all four planes.
#pragma once

#include <cstdint>

#include "core/program.h"
#include "machine/graphics.h"

namespace velkor::tools {

inline constexpr int kPromptFirstLine = 288;
inline constexpr int kPromptLastLine = 303;
// What the dialogs clear when they end: dots 488-631.
inline constexpr int kPromptAreaFirstByte = 61;
inline constexpr int kPromptAreaLastByte = 78;

// Bytes first_byte .. last_byte of the prompt lines show colour (its low
// four bits, one per plane).
inline void FillPromptBytes(Program& program, int first_byte, int last_byte, int colour) {
  pc98::MachineServices& machine = program.machine;
  for (int p = 0; p < pc98::kPlaneCount; ++p) {
    const std::uint8_t value = ((colour >> p) & 1) != 0 ? 0xFF : 0x00;
    for (int line = kPromptFirstLine; line <= kPromptLastLine; ++line) {
      for (int b = first_byte; b <= last_byte; ++b) machine.GraphicsPlane(p)[line * pc98::kBytesPerLine + b] = value;
    }
  }
}

inline void ClearPromptArea(Program& program) {
  FillPromptBytes(program, kPromptAreaFirstByte, kPromptAreaLastByte, 0);
}

// Sets `count` dots from first_dot on one line of one plane.
inline void SetDots(Program& program, int plane, int line, int first_dot, int count) {
  std::uint8_t* row = program.machine.GraphicsPlane(plane) + line * pc98::kBytesPerLine;
  for (int x = first_dot; x < first_dot + count; ++x) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

}  // namespace velkor::tools
