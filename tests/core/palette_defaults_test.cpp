// The palette defaults and the blanking of make data, as port writes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/palette.h"
#include "core/program.h"
#include "machine/machine.h"
#include "machine/ports.h"

namespace {

using PortWrites = std::vector<std::pair<int, int>>;

// Keeps each write as a (port, value) pair in order of arrival and drops the first argument, so
// one comparison checks ports, values and sequence together.
struct PaletteRecorder : pc98::MachineObserver {
  PortWrites writes;
  void OnPaletteWrite(std::uint64_t, std::uint8_t port, std::uint8_t value) override {
    writes.emplace_back(port, value);
  }
};

struct PaletteDefaultsTest : ::testing::Test {
  pc98::Machine machine;
  velkor::Program program{machine};
  PaletteRecorder recorder;
  // Attached only after the machine and the program are constructed, so `writes` holds what the
  // test body causes and nothing from construction.
  void SetUp() override { machine.SetObserver(&recorder); }
};

// Each byte sets two colours, one per half: 0x37 gives colour 3 the value 3 and colour 7 the value
// 7.
const PortWrites kDefaults{{0xA8, 0x37}, {0xAA, 0x15}, {0xAC, 0x26}, {0xAE, 0x04}};

TEST_F(PaletteDefaultsTest, DefaultsMapEveryColourToItselfAndResetTheShadow) {
  // Starting values unlike the defaults, so a shadow left alone would show.
  program.tools.PaletteShadow = {0x11, 0x22, 0x33, 0x44};
  program.tools.TransparentDisplayColour = 6;
  velkor::SetDefaultPalette(program);
  EXPECT_EQ(recorder.writes, kDefaults);
  EXPECT_EQ(program.tools.PaletteShadow, (std::array<std::uint8_t, 4>{0x37, 0x15, 0x26, 0x04}));
  EXPECT_EQ(program.tools.TransparentDisplayColour, 6);
  for (int colour = 0; colour < 8; ++colour) EXPECT_EQ(machine.graphics().digital_entry(colour), colour);
}

TEST_F(PaletteDefaultsTest, BlankingShowsColoursOneToSevenYellowAndKeepsTheShadow) {
  program.tools.PaletteShadow = {0x11, 0x22, 0x33, 0x44};
  velkor::BlankPalette(program);
  // The last value is 0x06, not 0x66: its upper half belongs to colour 0, which stays 0, and its
  // lower half turns colour 4 to 6.
  EXPECT_EQ(recorder.writes, (PortWrites{{pc98::port::kPalette37, 0x66},
                                         {pc98::port::kPalette15, 0x66},
                                         {pc98::port::kPalette26, 0x66},
                                         {pc98::port::kPalette04, 0x06}}));
  EXPECT_EQ(program.tools.PaletteShadow, (std::array<std::uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(machine.graphics().digital_entry(0), 0);
  for (int colour = 1; colour < 8; ++colour) EXPECT_EQ(machine.graphics().digital_entry(colour), 6);
}

}  // namespace
