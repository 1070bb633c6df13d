/*
 * Maps the two exceptions that end a command to a RunResult and lets others pass.
 */
#include "run/program_run.h"

#include "machine/machine_time_driver.h"

namespace host {

RunResult RunCommand(velkor::Program& program, Command command) {
  try {
    command(program);
  } catch (const pc98::ProgramEnded& ended) {
    return {RunEnd::kExited, ended.exit_code};
  } catch (const pc98::InputOver&) {
    return {RunEnd::kInputOver, 0};
  }
  return {RunEnd::kReturned, 0};
}

ProgramRun::ProgramRun(pc98::Driver& driver, pc98::MachineObserver* observer, const pc98::Drives& drives)
    : machine_(std::make_unique<pc98::Machine>(&driver)) {
  machine_->SetObserver(observer);
  machine_->drives() = drives;
  // The program is built on a reference to the machine, so the machine must exist first, its
  // drives already set.
  program_ = std::make_unique<velkor::Program>(*machine_);
}

}  // namespace host
