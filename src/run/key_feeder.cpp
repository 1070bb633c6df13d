#include "run/key_feeder.h"

#include "machine/scan_codes.h"
#include "run/script.h"

namespace host {

namespace {

namespace scan = pc98::scan;

// The keys a plan holds, as bits of KeyFeeder::held_.
constexpr std::uint8_t kHoldable[] = {scan::kShift, scan::kGrph, scan::kSpace};

std::uint8_t HeldBit(std::uint8_t scan_code) {
  for (std::size_t i = 0; i < std::size(kHoldable); ++i) {
    if (kHoldable[i] == scan_code) return static_cast<std::uint8_t>(1U << i);
  }
  return 0;
}

// SHIFT, GRPH and KANA type nothing: they go with the next key.
bool Types(const PlannedKey& key) {
  if (key.move == KeyMove::kRelease) return false;
  return key.scan_code != scan::kShift && key.scan_code != scan::kGrph && key.scan_code != scan::kKana;
}

}  // namespace

void KeyFeeder::Cancel(pc98::Machine& machine) {
  queue_.clear();
  pc98::Keyboard& keyboard = machine.keyboard();
  if (tapped_) keyboard.Release(*tapped_, machine.now());
  tapped_.reset();
  for (const std::uint8_t scan_code : kHoldable) {
    if ((held_ & HeldBit(scan_code)) != 0) keyboard.Release(scan_code, machine.now());
  }
  held_ = 0;
}

void KeyFeeder::Apply(pc98::Machine& machine, const PlannedKey& key) {
  pc98::Keyboard& keyboard = machine.keyboard();
  switch (key.move) {
    case KeyMove::kTap:
      keyboard.Press(key.scan_code, machine.now());
      tapped_ = key.scan_code;
      release_at_ = machine.now() + kKeyHoldFrames * pc98::kTicksPerFrame;
      break;
    case KeyMove::kPress:
      keyboard.Press(key.scan_code, machine.now());
      held_ = static_cast<std::uint8_t>(held_ | HeldBit(key.scan_code));
      break;
    case KeyMove::kRelease:
      keyboard.Release(key.scan_code, machine.now());
      held_ = static_cast<std::uint8_t>(held_ & ~HeldBit(key.scan_code));
      break;
  }
}

bool KeyFeeder::Feed(pc98::Machine& machine, const ProgramView& view) {
  bool changed = false;
  if (tapped_ && machine.now() >= release_at_) {
    machine.keyboard().Release(*tapped_, machine.now());
    tapped_.reset();
    changed = true;
  }
  // As in a script, each key waits for the one before it to be let go of,
  // and for the program to have taken the last key that typed.
  while (!queue_.empty() && !tapped_ && ReadyForKey(machine, view)) {
    const PlannedKey key = queue_.front();
    queue_.pop_front();
    Apply(machine, key);
    changed = true;
    if (Types(key)) fed_read_ = machine.flushing_reads();
  }
  return changed;
}

bool KeyFeeder::ReadyForKey(const pc98::Machine& machine, const ProgramView& view) const {
  return view.RestsAtKeyWait() && machine.flushing_reads() != fed_read_;
}

std::optional<pc98::Ticks> KeyFeeder::NextDue(const pc98::Machine& machine, const ProgramView& view) const {
  if (tapped_) return release_at_;
  if (!queue_.empty() && ReadyForKey(machine, view)) return machine.now();
  return std::nullopt;
}

}  // namespace host
