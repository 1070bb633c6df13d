// Start-up and the exit to MS-DOS against a machine whose planes hold a
// picture: what start-up clears and keeps, the display, the STOP key, the
// drive letter, the keys the menu discards, and what the exit restores.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "machine/machine.h"
#include "machine/machine_time_driver.h"
#include "run/program_run.h"
#include "shell/shell.h"

namespace {

// One key group typed at each key wait: its keys pressed and let go at once.
// The run stops at the first key wait with no key left.
void TypeAtKeyWaits(pc98::MachineTimeDriver& driver, const std::vector<std::vector<std::uint8_t>>& keys) {
  for (const auto& group : keys) {
    pc98::EventTrigger trigger = pc98::EventTrigger::kOnKeyWait;
    for (const std::uint8_t scan : group) {
      driver.Add({trigger, 0, pc98::EventAction::kPress, scan});
      driver.Add({pc98::EventTrigger::kAfterFrames, 0, pc98::EventAction::kRelease, scan});
      trigger = pc98::EventTrigger::kAfterFrames;
    }
  }
}

constexpr std::uint8_t kScanM = 0x2F;
constexpr std::uint8_t kScanG = 0x21;
constexpr std::uint8_t kScanHelp = 0x3F;
constexpr std::uint8_t kScanSpace = 0x34;

class StartUpExitTest : public testing::Test {
 protected:
  StartUpExitTest() {
    for (int p = 0; p < pc98::kPlaneCount; ++p) std::memset(machine_.graphics().plane(p), 0xFF, pc98::kPlaneBytes);
  }

  // Runs the program with the keys given; true when it ended with code 0.
  bool Run(const std::vector<std::vector<std::uint8_t>>& keys, std::uint8_t colour_mode = velkor::kColourMode8) {
    pc98::MachineTimeDriver driver;
    TypeAtKeyWaits(driver, keys);
    machine_.SetDriver(&driver);
    velkor::Program program(machine_);
    program.shell.StartColourMode = colour_mode;
    const host::RunResult result = host::RunCommand(program);
    machine_.SetDriver(nullptr);
    return result.end == host::RunEnd::kExited && result.exit_code == 0;
  }

  bool StopEndsTheProgram() {
    try {
      machine_.RaiseInterrupt(pc98::kStopVector);
    } catch (const pc98::ProgramEnded&) {
      return true;
    }
    return false;
  }

  std::uint8_t Byte(int plane, int line, int column) const {
    return machine_.graphics().plane(plane)[line * pc98::kBytesPerLine + column];
  }

  pc98::Machine machine_;
};

TEST_F(StartUpExitTest, StartUpClearsTheWorkAreaAndKeepsTheSlotPreviews) {
  ASSERT_FALSE(Run({}));
  struct Probe {
    int line;
    int column;
    std::uint8_t colour_planes;
  };
  const Probe probes[] = {
      {0, 0, 0x00},    {0, 51, 0x00},   {0, 52, 0xFF},   {0, 79, 0xFF},   {274, 51, 0x00},
      {274, 52, 0xFF}, {274, 79, 0xFF}, {275, 52, 0x00}, {275, 79, 0x00}, {399, 79, 0x00},
  };
  for (const Probe& probe : probes) {
    for (int p = pc98::kBlue; p <= pc98::kGreen; ++p) {
      EXPECT_EQ(Byte(p, probe.line, probe.column), probe.colour_planes)
          << "plane " << p << " line " << probe.line << " byte " << probe.column;
    }
    EXPECT_EQ(Byte(pc98::kIntensity, probe.line, probe.column), 0xFF) << "8-colour mode leaves the fourth plane";
  }
  EXPECT_TRUE(machine_.graphics().display_on());
  EXPECT_FALSE(StopEndsTheProgram()) << "STOP does nothing while the program runs";
}

// Chosen by the host, 16-colour mode switches the analog palette and the
// intensity plane on at start-up, clears that plane's work area too, and
// switches back to 8 colours at the exit.
TEST_F(StartUpExitTest, SixteenColourModeFromStartUpToExit) {
  ASSERT_FALSE(Run({}, velkor::kColourMode16));
  EXPECT_TRUE(machine_.graphics().analog_mode());
  EXPECT_EQ(Byte(pc98::kIntensity, 0, 51), 0x00);
  EXPECT_EQ(Byte(pc98::kIntensity, 0, 52), 0xFF);
  EXPECT_EQ(Byte(pc98::kIntensity, 399, 79), 0x00);
  EXPECT_EQ(machine_.graphics().analog_entry(8).red, 7);
  EXPECT_EQ(machine_.graphics().analog_entry(9).blue, 10);
  EXPECT_TRUE(Run({{kScanM}}, velkor::kColourMode16));
  EXPECT_FALSE(machine_.graphics().analog_mode());
}

TEST_F(StartUpExitTest, ThePromptShowsTheDosDefaultDrive) {
  const auto folder = std::filesystem::temp_directory_path();
  machine_.drives().Map(2, {folder.string(), std::nullopt});
  machine_.SetDefaultDrive(2);
  ASSERT_FALSE(Run({}));
  const pc98::TextScreen& screen = machine_.text_screen();
  EXPECT_EQ(screen.Cell(2, 0).code, '[');
  EXPECT_EQ(screen.Cell(2, 1).code, 'C');
  EXPECT_EQ(screen.Cell(2, 2).code, ']');
}

TEST_F(StartUpExitTest, KeysTypedBehindAMenuKeyAreDiscarded) {
  // SPACE is typed behind HELP; the menu flushes it before its next read, so
  // the help list stays.
  ASSERT_FALSE(Run({{kScanHelp, kScanSpace}}));
  const pc98::TextScreen& screen = machine_.text_screen();
  EXPECT_EQ(screen.Cell(3, 0).code, '-') << "the help list's first row";
  EXPECT_EQ(screen.cursor_row(), 15) << "the prompt below the help list";
}

TEST_F(StartUpExitTest, ExitTurnsTheDisplayOffRestoresStopAndDiscardsKeys) {
  // G is typed behind M; the exit discards it.
  ASSERT_TRUE(Run({{kScanM, kScanG}}));
  EXPECT_FALSE(machine_.graphics().display_on());
  EXPECT_FALSE(machine_.keyboard().HasKeyWord());
  EXPECT_TRUE(StopEndsTheProgram()) << "the STOP vector found at start-up is back";
  EXPECT_EQ(Byte(pc98::kBlue, 0, 60), 0xFF) << "the planes are not cleared at exit";
  EXPECT_TRUE(machine_.text_screen().function_row_shown());
  EXPECT_TRUE(machine_.text_screen().cursor_visible());
}

}  // namespace
