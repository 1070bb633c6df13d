// The strip along the window's bottom edge, outside the picture: the
// keyboard's KANA and CAPS lamps and the laptop keypad switch, each a small
// lamp with its name, the flash that stands in for a beep that cannot be
// heard, and on the first screen the keys that give help. The same states make the window title.
#pragma once

#include <SDL_surface.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct Lamps {
  bool kana = false;
  bool caps = false;
  bool keypad_digits = false;  // the main-row digits act as the keypad
  bool flash = false;          // a muted beep is being shown
  bool hint = false;           // the help keys are named at the right end (until the first key)
  // In the editor: the UNDO and REDO marks with the steps there are.
  bool history = false;
  int undo_steps = 0;
  int redo_steps = 0;
  bool operator==(const Lamps&) const = default;
};

// Colours of a lit and an unlit lamp, and of the strip.
inline constexpr std::uint32_t kLampLit = 0xFFB000;
inline constexpr std::uint32_t kLampUnlit = 0x402C00;
inline constexpr std::uint32_t kStripColour = 0x202020;
inline constexpr std::uint32_t kStripFlashColour = 0xC0C0C0;

// The hint of the help keys, right-aligned in the strip.
inline constexpr std::string_view kHelpHint = "End (HELP): commands  SHIFT+F11: key help";
inline constexpr std::uint32_t kLabelColour = 0xD0D0D0;

// The lamps' places along the strip, from its left end, in window pixels:
// KANA, CAPS, KEYPAD.
inline constexpr int kLampLeft[3] = {8, 80, 152};
inline constexpr int kLampSize = 10;

// The UNDO and REDO marks after the lamps ("UNDO 12"), which a click uses;
// shown once the help hint is gone.
inline constexpr int kUndoMarkLeft = 232;
inline constexpr int kRedoMarkLeft = 336;
inline constexpr int kMarkWidth = 96;
enum class StripMark : std::uint8_t { kUndo, kRedo };
// The mark at a window column of the strip, if any.
std::optional<StripMark> StripMarkAt(const Lamps& lamps, int x);

// Draws the strip into the surface's rectangle (the caller locks the
// surface).
void DrawLampStrip(SDL_Surface* surface, const SDL_Rect& strip, const Lamps& lamps);

// "VELKOR", then the lit lamps: "VELKOR - KANA CAPS KEYPAD".
std::string TitleWithLamps(const Lamps& lamps);

}  // namespace host
