/*
 * Picks the key list for a screen and paints it over a picture. DrawHelpOverlay sizes a box from
 * the number of lines, fills it twice to get a frame, then writes the lines top down with the
 * half-width font. The picture is one array stored row by row, and the drawing helpers write
 * straight into it, so the lists have to stay short enough for the box to fit.
 */
#include "run/help_overlay.h"

#include <algorithm>

#include "machine/ports.h"
#include "run/font.h"

namespace host {
namespace {

// The number of entries sets the height of the box, so an added line makes it 16 dots taller. Text
// draws one glyph for each byte, so the lines must keep to single-byte characters.
constexpr std::string_view kMenuLines[] = {
    "KEYS OF THE MAIN MENU               PC-9801 key: PC keyboard key",
    "",
    "E  edit the patterns                L  load a pattern file",
    "S  save the pattern file            K  kill (delete) a file",
    "F  list the files                   A-D  change the drive",
    "M  back to MS-DOS (leave VELKOR)    HELP (End)  the command list",
    "SPACE  clear the messages",
    "",
    "Loading: the picker shows the *.DAT files; the arrow keys choose,",
    "  RETURN (Enter) loads, ESC cancels; a typed name or *.? pattern too.",
    "Saving: the name field starts with the last file's name, the cursor",
    "  after it (typing appends). Letters overwrite at the cursor; BS",
    "  (Backspace) and LEFT move it back, RIGHT and INS (Insert) forward,",
    "  DEL (Delete) deletes the letter under it. RETURN (Enter) takes the",
    "  name, ESC cancels; Y answers the overwrite question.",
    "",
    "Window: F11 fullscreen, F12 screenshot, CTRL+F11 laptop keypad,",
    "  CTRL+F12 look for a sound device again, SHIFT+F11 this help.",
    "Any key closes this help; VELKOR sees none of them.",
};

constexpr std::string_view kEditorLines[] = {
    "KEYS OF THE EDITOR                  PC-9801 key: PC keyboard key",
    "",
    "keypad 1-4, 6-9  move (SHIFT: 4 dots)   KANA (Right Alt) + keypad: slot",
    "keypad 5, SPACE  paint    keypad 0  erase    GRPH (Left Alt)+move: erase",
    "keypad .  last dot    HOME/CLR (Home)  first dot    ESC  back to the menu",
    "+  push the slot: Keypad +, or SHIFT+; (US layout: Shift+;)",
    "=  pop into the slot: Keypad Enter (the = key), or SHIFT+- (US: Shift+-)",
    "Z, X  set the block corners    M  move the block    F  fill the box",
    "CTRL+Y  flip the block upside down    CTRL+X  mirror it left to right",
    "CTRL+D / CTRL+F  make data of this / all slots (the palette flashes)",
    "CTRL+R / CTRL+A  read data into this / all slots",
    "C colour  D data format  S size  P palette  T test animation",
    "RETURN (Enter)  default palette",
    "",
    "Laptop: CTRL+F11 makes 0-9 - = / , . ; ' the keypad keys (KEYPAD lamp).",
    "While KANA is locked (KANA lamp) SPACE does not paint.",
    "CTRL+SHIFT+F11 undo, CTRL+SHIFT+F12 redo; the mouse paints and picks slots.",
    "Any key closes this help; VELKOR sees none of them.",
};

constexpr std::string_view kToolLines[] = {
    "KEYS OF THE EDITOR'S DIALOGS AND TOOLS",
    "",
    "Dialogs (C colour, D data format, S size): the keys the prompt names,",
    "  RETURN (Enter) takes the choice, ESC keeps the old one.",
    "Palette (P): the keys the prompt names; RETURN (Enter) ends.",
    "Test animation (T): keypad keys choose the slots, ESC ends.",
    "",
    "Any key closes this help; VELKOR sees none of them.",
};

constexpr std::uint32_t kBoxColour = 0x101830;
constexpr std::uint32_t kFrameColour = 0xFFB000;
constexpr std::uint32_t kTextColour = 0xFFFFFF;

// Nothing is clipped here: a box that passes the right edge would run on into the next row, and
// one that passes the bottom would write beyond the picture.
void FillBox(Picture& picture, int x, int y, int width, int height, std::uint32_t colour) {
  for (int row = y; row < y + height; ++row) {
    std::fill_n(picture.begin() + row * kPictureWidth + x, width, colour);
  }
}

// Draws from the top left corner (x, y). The caller must leave room for 16 rows below y and for
// the first character, since the width is tested only after a glyph is drawn.
void Text(Picture& picture, int x, int y, std::string_view text) {
  for (const char c : text) {
    const std::uint8_t* glyph = HalfWidthGlyph(static_cast<std::uint8_t>(c));
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 8; ++column) {
        // Clear bits leave the picture as it is, so the background has to be filled before the
        // text.
        if ((glyph[row] & (0x80 >> column)) != 0) picture[(y + row) * kPictureWidth + x + column] = kTextColour;
      }
    }
    x += 8;
    // Stops when the next glyph would not fit whole; the rest of an overlong line is dropped
    // instead of wrapping into the next row.
    if (x + 8 > kPictureWidth) return;
  }
}

}  // namespace

// The span points at constant arrays that last for the whole run, so callers may keep it.
std::span<const std::string_view> HelpLines(HelpScreen screen) {
  switch (screen) {
    case HelpScreen::kEditor:
      return kEditorLines;
    case HelpScreen::kTool:
      return kToolLines;
    case HelpScreen::kMenu:
      break;
  }
  // The menu case arrives here by its break, which also gives the function a result for a value
  // outside the switch.
  return kMenuLines;
}

void DrawHelpOverlay(HelpScreen screen, Picture& picture) {
  const auto lines = HelpLines(screen);
  // 16 dots a line and 12 of margin above and below: the 19 menu lines give 19 * 16 + 24 = 328.
  const int height = static_cast<int>(lines.size()) * 16 + 24;
  // The clamp keeps a box taller than the picture from starting at a negative row; it does not
  // shorten the box.
  const int top = std::max(0, (kPictureHeight - height) / 2);
  FillBox(picture, 8, top, kPictureWidth - 16, height, kFrameColour);
  // The second fill lies 2 dots further in on each side, and what stays visible of the first is
  // the frame. The order matters, as the larger box would cover the smaller.
  FillBox(picture, 10, top + 2, kPictureWidth - 20, height - 4, kBoxColour);
  int y = top + 12;
  for (const std::string_view line : lines) {
    Text(picture, 20, y, line);
    y += 16;
  }
}

}  // namespace host
