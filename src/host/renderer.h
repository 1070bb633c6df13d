// The renderer: the 640 x 400 picture of the machine's screen, graphics
// through the palette with the text layer over it (glyphs of the font table,
// reverse cells, the text cursor, the function-key row).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace host {

inline constexpr int kPictureWidth = 640;
inline constexpr int kPictureHeight = 400;

// One pixel as 0x00RRGGBB.
using Picture = std::vector<std::uint32_t>;

// Composes the picture as it shows at the given frame: the graphics (black
// while the display is off) through the digital or analog palette, the text
// layer over them. Time enters only through the frame number: the text
// cursor is on for frames where (frame / 16) % 2 == 0, and blinking
// characters are hidden for frames 24-31 of every 32. The picture is resized
// to 640 x 400 if needed, so a caller that keeps it allocates only once.
void RenderScreen(const pc98::Machine& machine, std::uint64_t frame, Picture& picture);

// Writes a picture as an 8-bit RGB PNG. False with a message on failure.
bool WritePng(const std::string& path, const Picture& picture, int width, int height, std::string* error);

}  // namespace host
