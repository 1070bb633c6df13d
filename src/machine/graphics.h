// Graphics of the PC-9801: four planes of 32,000 bytes (blue, red, green,
// intensity), 80 bytes a line, the most significant bit leftmost; display on
// and off; the digital palette of 8-colour mode (ports A8h, AAh, ACh, AEh)
// and the analog palette of 16-colour mode.
#pragma once

#include <array>
#include <cstdint>

#include "memory_image.h"

namespace pc98 {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;
inline constexpr int kBytesPerLine = 80;
inline constexpr int kPlaneBytes = kBytesPerLine * kScreenHeight;
inline constexpr int kPlaneCount = 4;

enum Plane : int { kBlue = 0, kRed = 1, kGreen = 2, kIntensity = 3 };

class Graphics {
 public:
  Graphics();

  // The planes are written through the pointer this gives, so each call
  // counts as a change of them (planes_revision). The pointer is for the
  // writes the caller makes at once: a program takes it again after each
  // machine service it calls, as it would address video memory afresh.
  std::uint8_t* plane(int p) {
    ++planes_revision_;
    return planes_[p].data();
  }
  const std::uint8_t* plane(int p) const { return planes_[p].data(); }
  // Bumped by every call of the writing plane(): while it stays the same,
  // the planes have not changed, and a host need not compare them.
  std::uint64_t planes_revision() const { return planes_revision_; }

  bool display_on() const { return display_on_; }
  void SetDisplayOn(bool on) { display_on_ = on; }
  bool analog_mode() const { return analog_mode_; }
  void SetAnalogMode(bool analog) { analog_mode_ = analog; }

  // Digital palette: the 3-bit GRB code (bit 2 green, 1 red, 0 blue) shown for
  // plane index 0-7.
  std::uint8_t digital_entry(int index) const { return digital_[index]; }
  // Port writes A8h/AAh/ACh/AEh in 8-colour mode: high / low nibble.
  void WriteDigitalPort(std::uint8_t port, std::uint8_t value);
  // 16-colour mode: index to A8h, then green AAh, red ACh, blue AEh.
  void WriteAnalogPort(std::uint8_t port, std::uint8_t value);
  // Analog entry i as 4-bit green, red, blue.
  struct Analog {
    std::uint8_t green, red, blue;
  };
  Analog analog_entry(int index) const { return analog_[index]; }

  // The planes, the palettes and the display switches, as bytes
  // (memory_image.h).
  void Save(ImageWriter& out) const;
  // Puts a saved image back; counts as a change of the planes.
  void Restore(ImageReader& in);

 private:
  std::array<std::array<std::uint8_t, kPlaneBytes>, kPlaneCount> planes_{};
  std::array<std::uint8_t, 8> digital_{};
  std::array<Analog, 16> analog_{};
  std::uint8_t analog_index_ = 0;
  std::uint64_t planes_revision_ = 0;
  bool display_on_ = false;
  bool analog_mode_ = false;

 public:
  static constexpr std::size_t kImageBytes = sizeof(planes_) + sizeof(digital_) + sizeof(analog_) + 3;
};

}  // namespace pc98
