// The machine's memory image (text, console, graphics and palettes) put
// back as saved, and the flushing key wait a host can see.
#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"
#include "machine/machine_time_driver.h"
#include "machine/ports.h"
#include "machine/scan_codes.h"

namespace pc98 {
namespace {

std::vector<std::uint8_t> Saved(const Machine& machine) {
  // SaveMemory gets only a pointer, so the buffer must have the full image size beforehand.
  std::vector<std::uint8_t> image(Machine::kMemoryImageBytes);
  machine.SaveMemory(image.data());
  return image;
}

TEST(MachineMemory, RestoreGivesBackTextConsolePlanesAndPalettes) {
  Machine machine;
  // Escape sequences count rows and columns from 1, Cell from 0: "red" lands in cells (4, 9) to
  // (4, 11), and the cursor is saved at (4, 12).
  machine.ConsoleOut("\x1b[5;10H\x1b[31mred\x1b[s");
  machine.GraphicsPlane(2)[1234] = 0x5A;
  machine.Out(port::kPalettePorts[0], 0x12);
  const auto image = Saved(machine);
  const std::uint64_t text_revision = machine.text_screen().revision();
  const std::uint64_t planes_revision = machine.graphics().planes_revision();

  // Changes the attribute, the cells and the cursor position, so a restore that left one of them
  // out would show.
  machine.ConsoleOut("\x1b[0m\x1b[2Jother\x1b[1;1H");
  machine.GraphicsPlane(2)[1234] = 0;
  machine.GraphicsPlane(0)[5] = 0xFF;
  machine.Out(port::kPalettePorts[0], 0x77);
  machine.RestoreMemory(image.data());

  // Comparing whole images also covers plane 0 and the palette, which have no check of their own
  // below.
  EXPECT_EQ(Saved(machine), image);
  EXPECT_EQ(machine.text_screen().Cell(4, 9).code, 'r');
  EXPECT_EQ(machine.graphics().plane(2)[1234], 0x5A);
  // The revision counters are not part of what is put back: they must move on, or a host comparing
  // revisions would keep showing the old picture.
  EXPECT_GT(machine.text_screen().revision(), text_revision) << "hosts redraw the text";
  EXPECT_GT(machine.graphics().planes_revision(), planes_revision) << "and the planes";
  // The console goes on with the attribute and saved cursor it had.
  machine.ConsoleOut("\x1b[ux");
  EXPECT_EQ(machine.text_screen().Cell(4, 12).code, 'x');
  EXPECT_EQ(machine.text_screen().Cell(4, 12).attribute, machine.text_screen().Cell(4, 9).attribute);
}

// Records whether the machine rests at its key wait whenever it waits.
class RestWatch : public MachineTimeDriver {
 public:
  void Wait(Machine& machine, Ticks until, WaitReason reason) override {
    // Sampled before the base class handles the wait, because the key may arrive in there and end
    // the wait.
    if (reason == WaitReason::kKey) rests.push_back(machine.RestsAtKeyWait());
    MachineTimeDriver::Wait(machine, until, reason);
  }
  std::vector<bool> rests;
};

TEST(MachineMemory, OnlyAFlushingKeyReadRests) {
  RestWatch driver;
  Machine machine(&driver);
  // One press and release for each of the two reads below. The release is a copy of the press, so
  // it keeps the scan code.
  for (int i = 0; i < 2; ++i) {
    TimedEvent press;
    press.action = EventAction::kPress;
    press.scan_code = scan::kA;
    driver.Add(press);
    TimedEvent release = press;
    release.action = EventAction::kRelease;
    release.trigger = EventTrigger::kAfterFrames;
    release.frames = 1;
    driver.Add(release);
  }
  EXPECT_EQ(machine.ReadKeyNoEcho(), 'a');
  EXPECT_FALSE(machine.RestsAtKeyWait());
  // Taken after the plain read, so the difference of one below belongs to FlushAndReadKey alone.
  const std::uint64_t reads = machine.flushing_reads();
  EXPECT_EQ(machine.FlushAndReadKey(), 'a');
  EXPECT_EQ(machine.flushing_reads(), reads + 1);
  EXPECT_FALSE(machine.RestsAtKeyWait()) << "the read is over";
  // Stops the test here if there were fewer than two key waits, since front and back must come
  // from different reads.
  ASSERT_GE(driver.rests.size(), 2u);
  EXPECT_FALSE(driver.rests.front()) << "DOS function 07h alone";
  EXPECT_TRUE(driver.rests.back()) << "function 0Ch with 07h, waiting";
}

}  // namespace
}  // namespace pc98
