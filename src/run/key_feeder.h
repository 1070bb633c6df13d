// Plays planned keys (mouse_planner.h) into a machine at the editor's
// rests, for hosts that run in real time: a key that types goes down at a
// rest of its own and, tapped, up kKeyHoldFrames later; SHIFT, GRPH and the
// other keys around it go down or up at the same rest. The same keys as the
// script runner plays, at the same moments of the program.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "machine/machine.h"
#include "run/mouse_planner.h"
#include "run/program_view.h"

namespace host {

class KeyFeeder {
 public:
  void Add(const KeyPlan& plan) { queue_.insert(queue_.end(), plan.begin(), plan.end()); }
  // Drops what is still planned and lets go of the keys it holds (a real
  // key came, or the editor is left).
  void Cancel(pc98::Machine& machine);
  // Plays what is due now; true when a key went down or up.
  bool Feed(pc98::Machine& machine, const ProgramView& view);
  // When Feed has something to do next, if anything: now at a new rest,
  // or when a tapped key is to be let go of.
  std::optional<pc98::Ticks> NextDue(const pc98::Machine& machine, const ProgramView& view) const;
  bool idle() const { return queue_.empty() && !tapped_ && held_ == 0; }

 private:
  void Apply(pc98::Machine& machine, const PlannedKey& key);
  bool ReadyForKey(const pc98::Machine& machine, const ProgramView& view) const;

  std::deque<PlannedKey> queue_;
  std::optional<std::uint8_t> tapped_;  // down until release_at_
  pc98::Ticks release_at_ = 0;
  std::uint64_t fed_read_ = 0;  // the key read that took the last typing key
  // Keys held by a kPress (SHIFT, GRPH, SPACE), one bit each.
  std::uint8_t held_ = 0;
};

}  // namespace host
