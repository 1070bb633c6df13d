// A fresh machine and program for the pattern tests, with dot-level access
// to a slot's picture: paint a dot as the editor does, and read one back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/geometry.h"
#include "core/program.h"
#include "machine/machine.h"

namespace velkor_test {

// What a dot of a slot shows: its colour (bits of planes B, R, G) and its
// transparency mark.
struct Dot {
  int colour;
  bool transparent;
  bool operator==(const Dot&) const = default;
};

struct PatternTest : ::testing::Test {
  pc98::Machine machine;
  velkor::Program program{machine};

  velkor::EditorState& state() { return program.editor; }

  void SetFormat(int plane_count, int polarity) {
    state().DataPlaneCount = static_cast<std::uint8_t>(plane_count);
    state().TPlanePolarity = static_cast<std::uint8_t>(polarity);
  }
  void SetSize(int height, int width_bytes) {
    state().SlotHeight = static_cast<std::uint8_t>(height);
    state().SlotWidthBytes = static_cast<std::uint8_t>(width_bytes);
  }

  // Paints like the editor: the transparent colour marks the dot and shows it
  // in TransparentDisplayColour, any other colour marks it opaque.
  void Paint(int slot, int x, int y, int colour) {
    const bool transparent = colour == state().TransparentColour;
    const int shown = transparent ? program.tools.TransparentDisplayColour : colour;
    const auto pixel = velkor::PreviewPixel(slot, x, y);
    for (int p = 0; p < 3; ++p) {
      std::uint8_t& byte = machine.graphics().plane(p)[pixel.offset];
      byte = static_cast<std::uint8_t>((shown >> p) & 1 ? byte | pixel.bit : byte & ~pixel.bit);
    }
    const auto mask = velkor::MaskPixel(slot, x, y);
    std::uint8_t& mask_byte = program.patterns.SlotMask[mask.offset];
    mask_byte = static_cast<std::uint8_t>(transparent ? mask_byte | mask.bit : mask_byte & ~mask.bit);
  }

  Dot DotAt(int slot, int x, int y) {
    const auto pixel = velkor::PreviewPixel(slot, x, y);
    int colour = 0;
    for (int p = 0; p < 3; ++p) {
      if (machine.graphics().plane(p)[pixel.offset] & pixel.bit) colour |= 1 << p;
    }
    const auto mask = velkor::MaskPixel(slot, x, y);
    return {colour, (program.patterns.SlotMask[mask.offset] & mask.bit) != 0};
  }

  // Random colours 0-8 (8 the transparent colour) over the whole 48 x 48
  // area of the slot.
  void PaintRandom(int slot, std::mt19937& random) {
    std::uniform_int_distribution<int> colour(0, 8);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) Paint(slot, x, y, colour(random));
    }
  }

  // Every plane byte and mask byte, to compare whole states.
  std::vector<std::uint8_t> Snapshot() {
    std::vector<std::uint8_t> all;
    for (int p = 0; p < pc98::kPlaneCount; ++p) {
      const std::uint8_t* plane = machine.graphics().plane(p);
      all.insert(all.end(), plane, plane + pc98::kPlaneBytes);
    }
    all.insert(all.end(), program.patterns.SlotMask.begin(), program.patterns.SlotMask.end());
    return all;
  }
  // Dot access to a Snapshot, for building the expected state of a command.
  static Dot DotIn(const std::vector<std::uint8_t>& snapshot, int slot, int x, int y) {
    const auto pixel = velkor::PreviewPixel(slot, x, y);
    int colour = 0;
    for (int p = 0; p < 3; ++p) {
      if (snapshot[p * pc98::kPlaneBytes + pixel.offset] & pixel.bit) colour |= 1 << p;
    }
    const auto mask = velkor::MaskPixel(slot, x, y);
    return {colour, (snapshot[kMaskStart + mask.offset] & mask.bit) != 0};
  }
  static void SetDotIn(std::vector<std::uint8_t>& snapshot, int slot, int x, int y, Dot dot) {
    const auto pixel = velkor::PreviewPixel(slot, x, y);
    for (int p = 0; p < 3; ++p)
      SetBit(snapshot[p * pc98::kPlaneBytes + pixel.offset], pixel.bit, (dot.colour >> p) & 1);
    const auto mask = velkor::MaskPixel(slot, x, y);
    SetBit(snapshot[kMaskStart + mask.offset], mask.bit, dot.transparent);
  }
  static void SetBit(std::uint8_t& byte, std::uint8_t bit, bool on) {
    byte = static_cast<std::uint8_t>(on ? byte | bit : byte & ~bit);
  }
  static constexpr int kMaskStart = pc98::kPlaneCount * pc98::kPlaneBytes;

  std::vector<std::uint8_t> StoreBytes(int from, int count) {
    return {program.patterns.PatternStore.begin() + from, program.patterns.PatternStore.begin() + from + count};
  }
};

}  // namespace velkor_test
