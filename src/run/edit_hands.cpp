/*
 * Keeps mouse strokes, undo and redo from overlapping: while a stroke is open or planned keys wait
 * in the feeder, undo, redo and a new stroke are refused, and the history is told that a stroke is
 * under way.
 */
#include "run/edit_hands.h"

namespace host {

void EditHands::Follow() { history_.Follow(stroke_.has_value() || !feeder_.idle()); }

void EditHands::OnRealKey() {
  if (feeder_.idle() && !stroke_) return;
  feeder_.Cancel(machine_);
  // Left open, the stroke would plan new keys at the next Move.
  stroke_.reset();
}

bool EditHands::Undo() {
  if (stroke_ || !feeder_.idle()) return false;
  return history_.Undo();
}

bool EditHands::Redo() {
  if (stroke_ || !feeder_.idle()) return false;
  return history_.Redo();
}

void EditHands::Press(int x, int y, MouseButton button) {
  // A stroke begins only at the editor's rest, with nothing else planned.
  if (stroke_ || !feeder_.idle() || !view().RestsAtKeyWait()) return;
  stroke_.emplace(PlaceOf(view()));
  feeder_.Add(stroke_->Press(x, y, button));
}

void EditHands::Move(int x, int y) {
  if (stroke_) feeder_.Add(stroke_->Move(x, y));
}

void EditHands::Release() {
  if (!stroke_) return;
  feeder_.Add(stroke_->Release());
  // The feeder may still hold this stroke's keys, which is why the other methods test both.
  stroke_.reset();
}

bool EditHands::Feed() { return feeder_.Feed(machine_, view()); }

std::optional<pc98::Ticks> EditHands::NextDue() const { return feeder_.NextDue(machine_, view()); }

bool EditHands::in_editor() const { return view().Screen() != ProgramScreen::kMenu; }

}  // namespace host
