// Undo, redo and the mouse in the real-time hosts (the window, the page): the program's history
// (run/program_history.h) followed at every look at the input, and the
// mouse's strokes planned into the editor's keys (run/mouse_planner.h) and
// fed at its rests (run/key_feeder.h). Only keys the editor knows reach it.
#pragma once

#include <optional>

#include "core/program.h"
#include "machine/machine.h"
#include "run/key_feeder.h"
#include "run/mouse_planner.h"
#include "run/program_history.h"

namespace host {

class EditHands {
 public:
  EditHands(pc98::Machine& machine, velkor::Program& program)
      : machine_(machine), program_(program), history_(machine, program) {}

  // Before input is taken in, and before each key goes to the machine.
  void Follow();
  // A real key goes down: what the mouse still planned is dropped.
  void OnRealKey();
  // False when refused (not at the editor's rest, or nothing to undo).
  bool Undo();
  bool Redo();

  // The mouse, in picture dots.
  void Press(int x, int y, MouseButton button);
  void Move(int x, int y);
  void Release();

  // Plays the planned keys that are due; true when a key went down or up.
  bool Feed();
  // When Feed has something to do next, if anything.
  std::optional<pc98::Ticks> NextDue() const;

  bool in_editor() const;
  int undo_count() const { return history_.undo_count(); }
  int redo_count() const { return history_.redo_count(); }

 private:
  ProgramView view() const { return {machine_, program_}; }

  pc98::Machine& machine_;
  velkor::Program& program_;
  ProgramHistory history_;
  KeyFeeder feeder_;
  std::optional<MouseStroke> stroke_;
};

}  // namespace host
