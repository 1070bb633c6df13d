// The editor's shared state record and the variables of the frame tick.
// Fields keep the names and the order of the program's design; all are
// unsigned bytes.
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine_services.h"

namespace velkor {

inline constexpr std::uint8_t kColourMode8 = 0;
inline constexpr std::uint8_t kColourMode16 = 1;

// A pattern dot: x across, y down, from the top-left dot.
struct DotPosition {
  std::uint8_t x = 0;
  std::uint8_t y = 0;
};

struct EditorState {
  std::uint8_t SlotHeight = 32;     // 1-48 lines
  std::uint8_t SlotWidthBytes = 4;  // 1-6 bytes of 8 dots
  std::uint8_t DataPlaneCount = 4;  // 3 = BRG, 4 = T0BRG / T1BRG
  std::uint8_t TPlanePolarity = 1;  // 0 = T0BRG, 1 = T1BRG
  std::uint8_t CurrentSlot = 1;     // 1-12
  std::uint8_t TransparentColour = 8;
  std::uint8_t CurrentColour = 7;  // 0-8
  std::uint8_t CursorX = 0;
  std::uint8_t CursorY = 0;
  DotPosition MarkerZ{};
  DotPosition MarkerX{};
  std::uint8_t MarkerSlot = 1;
  std::uint8_t BlockLeft = 0;
  std::uint8_t BlockTop = 0;
  std::uint8_t BlockRight = 0;
  std::uint8_t BlockBottom = 0;
  std::uint8_t BlockLines = 1;
  std::uint8_t BlockMaskBytes = 1;
  std::array<std::uint8_t, 8> BlockRowMask{};
  std::uint8_t ColourMode = kColourMode8;
};

// Variables shared by FrameTick and the main program.
struct FrameTickState {
  std::uint8_t FrameFlag = 0;
  std::uint8_t BlinkEnabled = 0;
  std::uint8_t BlinkCountdown = 0;
  std::uint8_t CursorShown = 0;
  std::uint8_t RepeatDelay = 30;
};

// The panel's writers: the NumberField's video attribute digit and the
// prompt position.
struct PanelState {
  char NumberFieldAttribute = '0';
  std::uint8_t PromptRow = 19;
  std::uint8_t PromptColumn = 62;
};

// Saved on editor entry, restored on exit.
struct EditorEntryState {
  pc98::InterruptHandler SavedVsyncVector;
  std::uint8_t SavedPicMask = 0;
};

}  // namespace velkor
