// A fresh machine and program with drive A: (and optionally B:) in
// temporary folders, and a driver that presses queued keys whenever the
// program waits for one, for running one file command at a time.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>

#include "core/message_area.h"
#include "files/files.h"
#include "host/text_dump.h"
#include "platform/dos_test_folder.h"
#include "platform/key_names.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace velkor_test {

// Thrown when the program waits for a key that the test did not queue.
struct OutOfKeys {};

class KeyFeeder : public pc98::Driver, public pc98::MachineObserver {
 public:
  struct Key {
    std::uint8_t scan_code;
    bool shift;
    bool kana;
  };

  void Wait(pc98::Machine& machine, pc98::Ticks until, pc98::WaitReason reason) override {
    if (reason != pc98::WaitReason::kKey) {
      machine.AdvanceTo(until);
      return;
    }
    if (keys.empty()) throw OutOfKeys{};
    const Key key = keys.front();
    keys.pop_front();
    pc98::Keyboard& keyboard = machine.keyboard();
    if (key.kana) Tap(keyboard, pc98::scan::kKana, machine.now());
    if (key.shift) keyboard.Press(pc98::scan::kShift, machine.now());
    Tap(keyboard, key.scan_code, machine.now());
    if (key.shift) keyboard.Release(pc98::scan::kShift, machine.now());
    if (key.kana) Tap(keyboard, pc98::scan::kKana, machine.now());
    machine.AdvanceTo(machine.now() + pc98::kTicksPerFrame);
  }
  void OnBeep(std::uint64_t /*frame*/) override { ++beeps; }

  std::deque<Key> keys;
  int beeps = 0;

 private:
  static void Tap(pc98::Keyboard& keyboard, std::uint8_t scan, pc98::Ticks now) {
    keyboard.Press(scan, now);
    keyboard.Release(scan, now);
  }
};

struct FileCommandTest : ::testing::Test {
  TestFolder a;
  KeyFeeder feeder;
  pc98::Machine machine{&feeder};
  velkor::Program program{machine};

  FileCommandTest() {
    machine.SetObserver(&feeder);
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
      feeder.keys.push_back({*scan, false, false});
    }
  }
  void Type(const std::string& text) {
    for (const char c : text) {
      const auto key = pc98::KeyForCharacter(c);
      ASSERT_TRUE(key) << c;
      feeder.keys.push_back({key->scan_code, key->shift, false});
    }
  }
  // A key in kana mode (the Y key gives the kana yes).
  void KanaKey(const char* name) { feeder.keys.push_back({*pc98::ScanCodeFromName(name), false, true}); }

  // Runs a command; fails the test when it asks for more keys than queued.
  void Run(void (*command)(velkor::Program&)) {
    try {
      command(program);
    } catch (const OutOfKeys&) {
      ADD_FAILURE() << "the command waited for a key the test did not give";
    }
    EXPECT_TRUE(feeder.keys.empty()) << feeder.keys.size() << " keys left over";
  }

  // Runs a command until it waits for a key after the queued ones, and
  // leaves it there (the screen shows its state at that moment).
  void RunUntilItWaits(void (*command)(velkor::Program&)) {
    try {
      command(program);
      ADD_FAILURE() << "the command ended instead of waiting for a key";
    } catch (const OutOfKeys&) {
    }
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
