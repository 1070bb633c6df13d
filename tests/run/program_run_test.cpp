// A run to its end: how each way of ending is told apart, and the machine
// and program that a run set up is built with.
#include "run/program_run.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "machine/machine_time_driver.h"

namespace {

struct BeepCounter : pc98::MachineObserver {
  void OnBeep(std::uint64_t /*frame*/) override { ++beeps; }
  int beeps = 0;
};

TEST(ProgramRun, TellsHowTheRunEnded) {
  struct Case {
    const char* name;
    host::Command command;
    host::RunEnd end;
    int exit_code;
  };
  // The exit code is 0 unless the program gave one, so the end is what tells a return, an exit
  // with 0 and a lack of input apart.
  const Case cases[] = {
      {"returned", [](velkor::Program&) {}, host::RunEnd::kReturned, 0},
      {"exited with a code", [](velkor::Program& p) { p.machine.Exit(3); }, host::RunEnd::kExited, 3},
      {"STOP's default handler", [](velkor::Program& p) { p.machine.GetVector(pc98::kStopVector)(); },
       host::RunEnd::kExited, 0},
      {"waited for a key that no event brings", [](velkor::Program& p) { p.machine.WaitKeyWord(); },
       host::RunEnd::kInputOver, 0},
  };
  for (const Case& c : cases) {
    // Built anew for each case, and with no events added, so a key wait has nothing left to wait
    // for.
    pc98::MachineTimeDriver driver;
    host::ProgramRun run(driver, nullptr);
    const host::RunResult result = run.Run(c.command);
    EXPECT_EQ(result.end, c.end) << c.name;
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
  }
}

// An exception of the host's own is not turned into a RunEnd; whoever calls Run has to catch it.
TEST(ProgramRun, WhatAHostThrowsToEndARunGoesThrough) {
  pc98::MachineTimeDriver driver;
  host::ProgramRun run(driver, nullptr);
  EXPECT_THROW(run.Run([](velkor::Program&) { throw std::runtime_error("window closed"); }), std::runtime_error);
}

TEST(ProgramRun, TheWholeProgramRunsOnTheMachineItBuilt) {
  pc98::MachineTimeDriver driver;
  // M at the menu's first key wait: the exit to MS-DOS.
  driver.Add({pc98::EventTrigger::kOnKeyWait, 0, pc98::EventAction::kPress, 0x2F});
  driver.Add({pc98::EventTrigger::kAfterFrames, 0, pc98::EventAction::kRelease, 0x2F});
  BeepCounter observer;
  pc98::Drives drives;
  // The folder does not exist, yet the drive must count as present: being mapped is enough.
  drives.Map(3, {"/nonexistent-velkor-folder", std::nullopt});
  host::ProgramRun run(driver, &observer, drives);
  // Compares addresses, since a program working on a copy would leave this machine untouched and
  // the display check below would say nothing.
  EXPECT_EQ(&run.program().machine, &run.machine());
  EXPECT_TRUE(run.machine().drives().Exists(3)) << "the drives given";
  // Without a command, Run plays the whole program from its start, so the M key planned above has
  // to lead it out.
  const host::RunResult result = run.Run();
  EXPECT_EQ(result.end, host::RunEnd::kExited);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_FALSE(run.machine().graphics().display_on()) << "the exit turned the display off";
}

}  // namespace
