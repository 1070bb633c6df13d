// The graphics screen as a game draws pattern data on it: four planes of
// 640 x 400 dots (B, R, G, L; 80 bytes a line), slots put at any dot
// position through their pre-shifted copies. In the T formats each plane
// keeps its dots where the mask says transparent and takes the slot's
// plane elsewhere; a BRG slot replaces its whole box.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "convert/indexed_png.h"
#include "machine/graphics.h"
#include "patterns/pattern_layout.h"

namespace host {

struct ScreenPlanes {
  std::array<std::array<std::uint8_t, pc98::kPlaneBytes>, pc98::kPlaneCount> planes{};
};

// Draws one slot's data (layout.SlotBytes() bytes) with its top-left dot at
// (x, y), which may lie off the screen: what falls outside is cut off.
void DrawSlot(const velkor::PatternLayout& layout, const std::uint8_t* slot, int x, int y, ScreenPlanes& screen);

// The screen of a picture of colour numbers (640 x 400), and back: each dot
// the colour number of its bits in the first colour_planes planes.
void SetScreenDots(const std::vector<std::uint8_t>& dots, ScreenPlanes& screen);
IndexedImage ScreenImage(const ScreenPlanes& screen, int colour_planes);

// A checker of 16-dot squares: colour 0 and colour 8 with 16 colours, else
// colour 0 and colour 1.
std::vector<std::uint8_t> CheckerDots(int colour_planes);

}  // namespace host
