// The pure layout functions: the dot view, packing of each format, and the
// agreement of the layout with the editor's settings.
#include "patterns/pattern_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "patterns/pattern_data.h"

namespace {

using velkor::PatternLayout;

PatternLayout Layout(int width_bytes, int height, bool transparency, int polarity) {
  PatternLayout layout;
  layout.width_bytes = width_bytes;
  layout.height = height;
  layout.transparency = transparency;
  layout.t_polarity = polarity;
  return layout;
}

// Two rows of 8 dots: blue, five black, two transparent; four white, four red.
const std::vector<std::uint8_t> kTwoRows = {1, 0, 0, 0, 0, 0, 8, 8, 7, 7, 7, 7, 2, 2, 2, 2};

TEST(PatternLayout, DotsPackIntoEachFormat) {
  struct Case {
    bool transparency;
    int polarity;
    std::vector<std::uint8_t> bytes;
    const char* name;
  };
  const Case cases[] = {
      {true, 1, {0x03, 0x00, 0x80, 0xF0, 0x00, 0xFF, 0x00, 0xF0}, "T1BRG"},
      {true, 0, {0xFC, 0xFF, 0x80, 0xF0, 0x00, 0xFF, 0x00, 0xF0}, "T0BRG"},
      // Without a T plane the transparent dots carry the colour they show (4).
      {false, 1, {0x80, 0xF0, 0x00, 0xFF, 0x03, 0xF0}, "BRG"},
  };
  for (const Case& c : cases) {
    const PatternLayout layout = Layout(1, 2, c.transparency, c.polarity);
    EXPECT_EQ(velkor::FormatName(layout), c.name);
    ASSERT_EQ(layout.SlotBytes(), static_cast<int>(c.bytes.size()));
    std::vector<std::uint8_t> made(c.bytes.size(), 0xAA);
    velkor::SlotOfDots(layout, kTwoRows, 4, made.data());
    EXPECT_EQ(made, c.bytes) << c.name;
    std::vector<std::uint8_t> dots(16);
    velkor::DotsOfSlot(layout, made.data(), dots);
    std::vector<std::uint8_t> expected = kTwoRows;
    if (!c.transparency) expected[6] = expected[7] = 4;
    EXPECT_EQ(dots, expected) << c.name;
  }
}

// Any dots of every size and format come back from their data unchanged, and
// data made from dots makes the same data again.
TEST(PatternLayout, DotsRoundTripInEverySizeAndFormat) {
  std::mt19937 random(7);
  for (int width_bytes = 1; width_bytes <= velkor::kMaxSlotWidthBytes; ++width_bytes) {
    for (int height : {1, 2, 13, 32, 47, 48}) {
      for (int format = 0; format < 3; ++format) {
        const PatternLayout layout = Layout(width_bytes, height, format != 2, format);
        const int count = layout.WidthDots() * height;
        std::vector<std::uint8_t> dots(static_cast<std::size_t>(count));
        const int choices = layout.transparency ? 9 : 8;
        for (auto& dot : dots) dot = static_cast<std::uint8_t>(random() % static_cast<unsigned>(choices));
        std::vector<std::uint8_t> data(static_cast<std::size_t>(layout.SlotBytes()));
        velkor::SlotOfDots(layout, dots, 4, data.data());
        std::vector<std::uint8_t> back(dots.size());
        velkor::DotsOfSlot(layout, data.data(), back);
        ASSERT_EQ(back, dots) << width_bytes << "x" << height << " " << velkor::FormatName(layout);
      }
    }
  }
}

TEST(PatternLayout, NeverMadeDataReadsAsTheFormatSays) {
  for (int format = 0; format < 3; ++format) {
    const PatternLayout layout = Layout(2, 3, format != 2, format);
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(layout.SlotBytes()), 0);
    std::vector<std::uint8_t> dots(48);
    velkor::DotsOfSlot(layout, zeros.data(), dots);
    const std::uint8_t expected = format == 0 ? 8 : 0;  // T0: all transparent; else opaque colour 0
    for (const auto dot : dots) ASSERT_EQ(dot, expected) << velkor::FormatName(layout);
  }
}

TEST(PatternLayout, AgreesWithTheEditorsSettings) {
  velkor::EditorState state;
  for (int height = 1; height <= 48; ++height) {
    for (int width_bytes = 1; width_bytes <= 6; ++width_bytes) {
      for (int planes : {3, 4}) {
        state.SlotHeight = static_cast<std::uint8_t>(height);
        state.SlotWidthBytes = static_cast<std::uint8_t>(width_bytes);
        state.DataPlaneCount = static_cast<std::uint8_t>(planes);
        const PatternLayout layout = velkor::LayoutOf(state);
        ASSERT_EQ(layout.SlotBytes(), velkor::SlotDataSize(state));
        ASSERT_EQ(layout.SlotOffset(12), velkor::SlotDataOffset(state, 12));
      }
    }
  }
  EXPECT_EQ(velkor::LayoutOf(velkor::EditorState{}).FileBytes(), 6144);
}

}  // namespace
