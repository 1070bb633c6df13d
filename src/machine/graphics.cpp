/*
 * Sets the palettes' starting colours, decodes palette port writes and copies the state to and
 * from an image. Machine::Out picks the digital or analog decoder by the current mode, so one port
 * number means different things in each.
 */
#include "graphics.h"

#include "ports.h"

namespace pc98 {

Graphics::Graphics() {
  for (int i = 0; i < 8; ++i) digital_[i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 16; ++i) {
    // Bit 3 only brightens channels that are on: entry 5 is green 10, blue 10; 13 makes both 15; 8
    // stays black.
    const std::uint8_t full = (i & 8) ? 15 : 10;
    analog_[i] = {static_cast<std::uint8_t>((i & 4) ? full : 0), static_cast<std::uint8_t>((i & 2) ? full : 0),
                  static_cast<std::uint8_t>((i & 1) ? full : 0)};
  }
}

void Graphics::WriteDigitalPort(std::uint8_t port, std::uint8_t value) {
  int high = 0;
  int low = 0;
  switch (port) {
    case port::kPalette37:
      high = 3;
      low = 7;
      break;
    case port::kPalette15:
      high = 1;
      low = 5;
      break;
    case port::kPalette26:
      high = 2;
      low = 6;
      break;
    case port::kPalette04:
      high = 0;
      low = 4;
      break;
    default:
      return;
  }
  // One byte sets two entries four apart: 52h to kPalette37 puts 5 in entry 3 and 2 in entry 7.
  digital_[high] = (value >> 4) & 7;
  digital_[low] = value & 7;
}

void Graphics::WriteAnalogPort(std::uint8_t port, std::uint8_t value) {
  switch (port) {
    case port::kAnalogEntry:
      // The index stays until the next write here; colour writes do not advance it.
      analog_index_ = value & 15;
      break;
    case port::kAnalogGreen:
      analog_[analog_index_].green = value & 15;
      break;
    case port::kAnalogRed:
      analog_[analog_index_].red = value & 15;
      break;
    case port::kAnalogBlue:
      analog_[analog_index_].blue = value & 15;
      break;
    default:
      break;
  }
}

// Restore must read the same fields in this order.
void Graphics::Save(ImageWriter& out) const {
  out.Value(planes_);
  out.Value(digital_);
  out.Value(analog_);
  out.Value(analog_index_);
  out.Value(display_on_);
  out.Value(analog_mode_);
}

void Graphics::Restore(ImageReader& in) {
  in.Value(planes_);
  in.Value(digital_);
  in.Value(analog_);
  in.Value(analog_index_);
  in.Value(display_on_);
  in.Value(analog_mode_);
  ++planes_revision_;
}

}  // namespace pc98
