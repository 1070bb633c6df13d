// A fresh machine and program with drive A: (and optionally B:) in
// temporary folders, and a driver that presses queued keys whenever the
// program waits for one, for running one file command at a time.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/message_area.h"
#include "files/files.h"
#include "machine/key_names.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/machine_time_driver.h"
#include "run/program_run.h"
#include "run/text_dump.h"
#include "support/dos_test_folder.h"

namespace velkor_test {

// The machine-time driver with keys typed one at each key wait (pressed
// and let go at once, with SHIFT or in kana mode where asked), a frame
// apart at least; it counts the beeps.
class KeyFeeder : public pc98::MachineTimeDriver, public pc98::MachineObserver {
 public:
  void OnBeep(std::uint64_t /*frame*/) override { ++beeps; }

  void Type(std::uint8_t scan_code, bool shift, bool kana) {
    // The keys of one wait follow each other at once.
    pc98::EventTrigger trigger = pc98::EventTrigger::kOnKeyWait;
    const auto key = [&](pc98::EventAction action, std::uint8_t scan) {
      Add({trigger, 0, action, scan});
      trigger = pc98::EventTrigger::kAfterFrames;
    };
    const auto tap = [&](std::uint8_t scan) {
      key(pc98::EventAction::kPress, scan);
      key(pc98::EventAction::kRelease, scan);
    };
    if (typed_ != 0) Add({pc98::EventTrigger::kAfterFrames, 1});
    ++typed_;
    if (kana) tap(pc98::scan::kKana);
    if (shift) key(pc98::EventAction::kPress, pc98::scan::kShift);
    tap(scan_code);
    if (shift) key(pc98::EventAction::kRelease, pc98::scan::kShift);
    if (kana) tap(pc98::scan::kKana);
  }

  int beeps = 0;

 private:
  int typed_ = 0;
};

struct FileCommandTest : ::testing::Test {
  TestFolder a;
  KeyFeeder feeder;
  host::ProgramRun run{feeder, &feeder};
  pc98::Machine& machine = run.machine();
  velkor::Program& program = run.program();

  FileCommandTest() {
    machine.drives().Map(0, {a.str(), std::nullopt});
    velkor::InitialiseDriveLetter(program, 'A');
    // The menu's prompt row: output starts on row 3 as after start-up.
    velkor::Print(program, "\x1b[3;1H");
  }

  // Queues keys by name (as the script language names them).
  void Keys(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const auto scan = pc98::ScanCodeFromName(name);
      ASSERT_TRUE(scan) << name;
      feeder.Type(*scan, false, false);
    }
  }
  void Type(const std::string& text) {
    for (const char c : text) {
      const auto key = pc98::KeyForCharacter(c);
      ASSERT_TRUE(key) << c;
      feeder.Type(key->scan_code, key->shift, false);
    }
  }
  // A key in kana mode (the Y key gives the kana yes).
  void KanaKey(const char* name) { feeder.Type(*pc98::ScanCodeFromName(name), false, true); }

  // Runs a command; fails the test when it asks for more keys than queued.
  void Run(host::Command command) {
    const host::RunResult result = host::RunCommand(program, command);
    EXPECT_EQ(result.end, host::RunEnd::kReturned) << "the command waited for a key the test did not give";
    EXPECT_EQ(feeder.pending(), 0u) << "keys left over";
  }

  // Runs a command until it waits for a key after the queued ones, and
  // leaves it there (the screen shows its state at that moment).
  void RunUntilItWaits(host::Command command) {
    EXPECT_EQ(host::RunCommand(program, command).end, host::RunEnd::kInputOver)
        << "the command ended instead of waiting for a key";
  }

  // 1-based text row as UTF-8, trailing blanks removed.
  std::string Row(int row) const {
    std::istringstream in(host::TextDump(machine.text_screen()));
    std::string line;
    for (int r = 1; std::getline(in, line); ++r) {
      if (r == row) return line;
    }
    return {};
  }
  std::string Field() const {
    return std::string(program.files.FileNameField.begin(), program.files.FileNameField.end());
  }
  void SetField(const std::string& text) {
    program.files.FileNameField.fill(' ');
    std::copy(text.begin(), text.end(), program.files.FileNameField.begin());
  }
};

}  // namespace velkor_test
