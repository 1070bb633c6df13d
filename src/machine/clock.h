// Machine time. One tick is a tenth of a display line; a frame of the 400-line
// mode has 440 lines (400 shown, 40 of blanking), so 4,400 ticks make a frame
// at 56.42 Hz. Frame n begins, by our convention, when the vertical-sync pulse
// of frame n starts; the pulse (port A0h bit 5) lasts 8 lines.
#pragma once

#include <cstdint>

namespace pc98 {

using Ticks = std::uint64_t;

inline constexpr Ticks kTicksPerLine = 10;
inline constexpr Ticks kLinesPerFrame = 440;
inline constexpr Ticks kTicksPerFrame = kTicksPerLine * kLinesPerFrame;
inline constexpr Ticks kRetraceTicks = 8 * kTicksPerLine;
// 56.42 frames per second times 4,400 ticks per frame.
inline constexpr Ticks kTicksPerSecond = 248248;

// The program's own work takes no machine time, except where a command says
// how long it kept the CPU busy (Machine::Busy): then the clock moves on by
// that much, frames and their interrupts happen on the way, and the window
// shows whatever the work left on screen meanwhile.
//
// Making pattern data is such work: 20 ticks (about 80 microseconds) for each
// byte made. The command walks the pattern byte by byte, and for every byte
// it selects each plane's VRAM segment, reads the plane byte through the bus
// with its wait states, masks it and stores it; on an 8 MHz CPU that is a few
// hundred clocks a byte. So a 32 x 32 pattern with a mask plane (512 bytes)
// keeps the palette blanked for 2.3 frames, all twelve slots for 28 frames,
// which is the flash the command shows.
inline constexpr Ticks kMakeDataTicksPerByte = 20;

constexpr Ticks TicksFromMilliseconds(Ticks ms) { return ms * kTicksPerSecond / 1000; }
constexpr Ticks FrameStart(std::uint64_t frame) { return frame * kTicksPerFrame; }
constexpr std::uint64_t FrameAt(Ticks t) { return t / kTicksPerFrame; }
constexpr bool InRetrace(Ticks t) { return t % kTicksPerFrame < kRetraceTicks; }

}  // namespace pc98
