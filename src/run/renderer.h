// The renderer: the 640 x 400 picture of the machine's screen, graphics
// through the palette with the text layer over it (glyphs of the font table,
// reverse cells, the text cursor, the function-key row).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace host {

inline constexpr int kPictureWidth = 640;
inline constexpr int kPictureHeight = 400;
// The picture in bands of one text row: 25 rows of 16 pixel rows.
inline constexpr int kTextRows = pc98::TextScreen::kRows;
inline constexpr int kTextRowHeight = kPictureHeight / kTextRows;

// One pixel as 0x00RRGGBB.
using Picture = std::vector<std::uint32_t>;

// Composes the picture as it shows at the given frame: the graphics (black
// while the display is off) through the digital or analog palette, the text
// layer over them. Time enters only through the frame number: the text
// cursor is on for frames where (frame / 16) % 2 == 0, and blinking
// characters are hidden for frames 24-31 of every 32. The picture is resized
// to 640 x 400 if needed, so a caller that keeps it allocates only once.
void RenderScreen(const pc98::Machine& machine, std::uint64_t frame, Picture& picture);
// The same for text rows [first_row, end_row) only (pixel rows 16 x
// first_row up to 16 x end_row); the rest of the picture is left as it is.
void RenderTextRows(const pc98::Machine& machine, std::uint64_t frame, int first_row, int end_row, Picture& picture);

// Writes a picture as an 8-bit RGB PNG. False with a message on failure.
bool WritePng(const std::string& path, const Picture& picture, int width, int height, std::string* error);

}  // namespace host
