// Undo and redo for a program on a machine: the history (history.h) fed
// with an image of each of the editor's rests (rest image below), and put
// back at a rest. A rest is the editor's key wait (ProgramView); its image is
// the machine's text and graphics memory with the blinking cursor taken off,
// followed by the program's records that the editor's commands change. The
// work that makes a step is the slots' previews, masks, the pattern store,
// the push buffer, size, format, colour mode and the palettes; leaving the
// editor for the menu ends the history. Files, drives, the keyboard and
// machine time are never touched.
#pragma once

#include <cstdint>

#include "core/program.h"
#include "machine/machine.h"
#include "run/history.h"
#include "run/program_view.h"

namespace host {

// The size of a rest image, and whether the work differs between two.
std::size_t RestImageBytes();
bool RestWorkDiffers(const HistoryImage& a, const HistoryImage& b);
// The rest as it is now, into an image of RestImageBytes().
void CaptureRest(const pc98::Machine& machine, const velkor::Program& program, HistoryImage& image);
// Puts a rest back, its cursor to show at the next frame.
void RestoreRest(pc98::Machine& machine, velkor::Program& program, const HistoryImage& image);

class ProgramHistory {
 public:
  ProgramHistory(pc98::Machine& machine, velkor::Program& program, HistoryLimits limits = {});

  // Follows the program at any host moment; cheap unless the editor has
  // come to a new rest. `stroke`: the host paints with the mouse; held
  // SPACE or GRPH (painting as the cursor moves) counts as a stroke too.
  void Follow(bool stroke = false);
  // One undo or redo at the editor's rest; false when refused (elsewhere, or
  // nothing to undo or redo). Ends a stroke still open first.
  bool Undo();
  bool Redo();

  int undo_count() const { return history_.undo_count(); }
  int redo_count() const { return history_.redo_count(); }
  std::size_t bytes() const { return history_.bytes(); }
  ProgramView view() const { return {machine_, program_}; }

 private:
  bool KeysPaint() const;
  void TakeRest(bool stroke);
  bool PutBack(const HistoryImage* image);

  pc98::Machine& machine_;
  velkor::Program& program_;
  History history_;
  HistoryImage scratch_;
  // The flushing key read whose rest was taken last.
  std::uint64_t rest_read_ = 0;
  bool stroke_open_ = false;
};

}  // namespace host
