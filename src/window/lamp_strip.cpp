/*
 * Draws the lamp strip from plain fills and font glyphs, finds the mark at a column, and builds
 * the window title from the same Lamps value. Drawing and finding share the marks' places and the
 * condition under which they show, so the two must change together.
 */
#include "window/lamp_strip.h"

#include <string>
#include <string_view>

#include "run/font.h"

namespace host {
namespace {

constexpr std::string_view kNames[3] = {"KANA", "CAPS", "KEYPAD"};

// The colour is 0xRRGGBB; each cast keeps the low byte, so 0xFFB000 gives FF, B0 and 00.
void Fill(SDL_Surface* surface, int x, int y, int width, int height, std::uint32_t colour) {
  SDL_Rect rect{x, y, width, height};
  SDL_FillRect(surface, &rect,
               SDL_MapRGB(surface->format, static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                          static_cast<Uint8>(colour)));
}

// Text in the font's 8 x 16 glyphs, one window pixel a glyph pixel.
void Label(SDL_Surface* surface, int x, int y, std::string_view text, std::uint32_t colour) {
  for (const char c : text) {
    const std::uint8_t* glyph = HalfWidthGlyph(static_cast<std::uint8_t>(c));
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 8; ++column) {
        // Bit 7 is the leftmost pixel; clear bits are skipped, so the strip's colour shows
        // through.
        if ((glyph[row] & (0x80 >> column)) != 0) Fill(surface, x + column, y + row, 1, 1, colour);
      }
    }
    x += 8;
  }
}

}  // namespace

void DrawLampStrip(SDL_Surface* surface, const SDL_Rect& strip, const Lamps& lamps) {
  Fill(surface, strip.x, strip.y, strip.w, strip.h, lamps.flash ? kStripFlashColour : kStripColour);
  const bool lit[3] = {lamps.kana, lamps.caps, lamps.keypad_digits};
  const int lamp_top = strip.y + (strip.h - kLampSize) / 2;
  for (int i = 0; i < 3; ++i) {
    const int left = strip.x + kLampLeft[i];
    Fill(surface, left, lamp_top, kLampSize, kLampSize, lit[i] ? kLampLit : kLampUnlit);
    Label(surface, left + kLampSize + 4, strip.y + (strip.h - 16) / 2, kNames[i], kLabelColour);
  }
  // The hint is 41 characters, 328 pixels wide: in a 640 pixel strip it starts at 304 and would
  // run into the marks' range of 232 to 432.
  if (lamps.history && !lamps.hint) {
    const int top = strip.y + (strip.h - 16) / 2;
    const std::uint32_t undo = lamps.undo_steps > 0 ? kLabelColour : kLampUnlit;
    const std::uint32_t redo = lamps.redo_steps > 0 ? kLabelColour : kLampUnlit;
    Label(surface, strip.x + kUndoMarkLeft, top, "UNDO " + std::to_string(lamps.undo_steps), undo);
    Label(surface, strip.x + kRedoMarkLeft, top, "REDO " + std::to_string(lamps.redo_steps), redo);
  }
  if (lamps.hint) {
    const int width = static_cast<int>(kHelpHint.size()) * 8;
    Label(surface, strip.x + strip.w - 8 - width, strip.y + (strip.h - 16) / 2, kHelpHint, kLabelColour);
  }
}

std::optional<StripMark> StripMarkAt(const Lamps& lamps, int x) {
  if (!lamps.history || lamps.hint) return std::nullopt;
  // x counts from the strip's left end: 327 is still UNDO, 328 to 335 hit nothing, 336 is REDO. A
  // mark with zero steps is still returned.
  if (x >= kUndoMarkLeft && x < kUndoMarkLeft + kMarkWidth) return StripMark::kUndo;
  if (x >= kRedoMarkLeft && x < kRedoMarkLeft + kMarkWidth) return StripMark::kRedo;
  return std::nullopt;
}

std::string TitleWithLamps(const Lamps& lamps) {
  std::string title = "VELKOR";
  const bool lit[3] = {lamps.kana, lamps.caps, lamps.keypad_digits};
  bool first = true;
  for (int i = 0; i < 3; ++i) {
    if (!lit[i]) continue;
    // KANA and KEYPAD lit give "VELKOR - KANA KEYPAD"; the dash comes once.
    title += first ? " - " : " ";
    title += kNames[i];
    first = false;
  }
  return title;
}

}  // namespace host
