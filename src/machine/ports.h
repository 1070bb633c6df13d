// The PC-9801 I/O ports the machine model answers and the program uses,
// with the values and bits that mean something there.
#pragma once

#include <array>
#include <cstdint>

namespace pc98 {

namespace port {
// The master 8259 interrupt controller.
inline constexpr std::uint8_t kPicCommand = 0x00;
inline constexpr std::uint8_t kPicMask = 0x02;
// Any write arms the vertical-sync interrupt for the next retrace.
inline constexpr std::uint8_t kVsyncArm = 0x64;
// Mode flip-flop 2: the analog 16-colour palette on or off.
inline constexpr std::uint8_t kModeFlipFlop = 0x6A;
// The graphics display controller's status.
inline constexpr std::uint8_t kGdcStatus = 0xA0;
// The palette. In 8-colour mode each port holds two entries of the digital
// palette (high nibble, low nibble): A8h 3 and 7, AAh 1 and 5, ACh 2 and 6,
// AEh 0 and 4. In 16-colour mode A8h selects an entry of the analog
// palette and AAh, ACh, AEh set its green, red and blue.
inline constexpr std::uint8_t kPalette37 = 0xA8;
inline constexpr std::uint8_t kPalette15 = 0xAA;
inline constexpr std::uint8_t kPalette26 = 0xAC;
inline constexpr std::uint8_t kPalette04 = 0xAE;
inline constexpr std::uint8_t kAnalogEntry = kPalette37;
inline constexpr std::uint8_t kAnalogGreen = kPalette15;
inline constexpr std::uint8_t kAnalogRed = kPalette26;
inline constexpr std::uint8_t kAnalogBlue = kPalette04;
// The four palette ports in port order.
inline constexpr std::array<std::uint8_t, 4> kPalettePorts{kPalette37, kPalette15, kPalette26, kPalette04};
}  // namespace port

// Written to the 8259's command port: non-specific end of interrupt.
inline constexpr std::uint8_t kEndOfInterrupt = 0x20;
// The 8259's mask bit of interrupt request 2, the vertical sync.
inline constexpr std::uint8_t kVsyncIrqBit = 0x04;
// Written to the mode flip-flop port.
inline constexpr std::uint8_t kAnalogModeOff = 0x00;
inline constexpr std::uint8_t kAnalogModeOn = 0x01;
// Bits of the display controller's status.
inline constexpr std::uint8_t kGdcFifoEmptyBit = 0x04;
inline constexpr std::uint8_t kGdcRetraceBit = 0x20;

}  // namespace pc98
