// The editor commands of the pattern folder stop the cursor blink before they
// read a picture and start it again at the end, with their bells: the same
// command run with the cursor image shown and with it off leaves the same
// pictures, masks and store.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/frame_tick.h"
#include "pattern_fixture.h"
#include "patterns/blocks.h"
#include "patterns/pattern_data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Command = void (*)(velkor::Program&);

struct BeepCounter : pc98::MachineObserver {
  int beeps = 0;
  void OnBeep(std::uint64_t) override { ++beeps; }
};

// One program with a random picture in slot 1, the markers and the cursor
// inside the block.
struct World {
  pc98::Machine machine;
  velkor::Program program{machine};
  BeepCounter counter;

  World(int zx, int zy, int xx, int xy) {
    machine.SetObserver(&counter);
    std::mt19937 random(41);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int p = 0; p < 3; ++p) {
      for (int y = 0; y < 48; ++y) {
        for (int i = 0; i < 6; ++i) {
          machine.graphics().plane(p)[velkor::PreviewBase(1) + 80 * y + i] = static_cast<std::uint8_t>(byte(random));
        }
      }
    }
    for (int i = 0; i < velkor::kSlotMaskBytes; ++i)
      program.patterns.SlotMask[i] = static_cast<std::uint8_t>(byte(random));
    velkor::EditorState& state = program.editor;
    state.MarkerZ = {static_cast<std::uint8_t>(zx), static_cast<std::uint8_t>(zy)};
    state.MarkerX = {static_cast<std::uint8_t>(xx), static_cast<std::uint8_t>(xy)};
    state.CursorX = static_cast<std::uint8_t>(zx + 1);
    state.CursorY = static_cast<std::uint8_t>(zy);
  }
  // Starts the blink and, when asked, shows the cursor image as a frame
  // tick would.
  void Blinking(bool shown) {
    program.tick.BlinkEnabled = 1;
    if (shown) velkor::CursorToggle(program);
  }
  Bytes Pictures() {
    Bytes all;
    for (int p = 0; p < 3; ++p) {
      const std::uint8_t* plane = machine.graphics().plane(p);
      all.insert(all.end(), plane, plane + pc98::kPlaneBytes);
    }
    all.insert(all.end(), program.patterns.SlotMask.begin(), program.patterns.SlotMask.end());
    all.insert(all.end(), program.patterns.PatternStore.begin(), program.patterns.PatternStore.end());
    all.insert(all.end(), program.patterns.PushBuffer.begin(), program.patterns.PushBuffer.end());
    return all;
  }
};

TEST(PatternCommandBlink, CommandsTakeTheCursorOffAndRestartTheBlink) {
  struct Case {
    const char* name;
    Command command;
    int zx, zy, xx, xy;  // markers
    int bells;
  };
  const Case cases[] = {
      {"make data of the current slot", velkor::MakeDataCurrentSlot, 2, 3, 9, 7, 2},
      {"make data of all slots", velkor::MakeDataAllSlots, 2, 3, 9, 7, 1},
      {"read data of the current slot", velkor::ReadDataCurrentSlot, 2, 3, 9, 7, 1},
      {"read data of all slots", velkor::ReadDataAllSlots, 2, 3, 9, 7, 1},
      {"upside down", velkor::FlipVertical, 2, 3, 9, 7, 1},
      {"upside down, one row", velkor::FlipVertical, 2, 3, 9, 3, 1},
      {"left to right", velkor::FlipHorizontal, 2, 3, 9, 7, 1},
      {"push", velkor::PushSlot, 2, 3, 9, 7, 1},
      {"pop", velkor::PopSlot, 2, 3, 9, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World plain(c.zx, c.zy, c.xx, c.xy);
    World shown(c.zx, c.zy, c.xx, c.xy);
    plain.Blinking(false);
    shown.Blinking(true);
    ASSERT_EQ(shown.program.tick.CursorShown, 1);
    c.command(plain.program);
    c.command(shown.program);
    EXPECT_TRUE(shown.Pictures() == plain.Pictures()) << "the cursor image went into the result";
    EXPECT_EQ(shown.program.tick.CursorShown, 0);
    EXPECT_EQ(shown.program.tick.BlinkEnabled, 1);
    EXPECT_EQ(plain.program.tick.BlinkEnabled, 1);
    EXPECT_EQ(shown.counter.beeps, c.bells);
    EXPECT_EQ(plain.counter.beeps, c.bells);
  }
}

}  // namespace
