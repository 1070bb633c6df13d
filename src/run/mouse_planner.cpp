#include "run/mouse_planner.h"

#include <algorithm>
#include <cstdlib>

#include "core/geometry.h"
#include "machine/scan_codes.h"

namespace host {

namespace {

namespace scan = pc98::scan;

// The editor's long step with SHIFT held (editor/cursor.cpp).
constexpr int kLongStep = 4;
// A grid cell is 8 dots square; cell (0, 0) starts at dot 8, line 8.
constexpr int kCellDots = 8;
constexpr int kPreviewDots = 48;
// A click this close to a preview picks its slot (its frame lies there).
constexpr int kPreviewMargin = 4;

int Sign(int value) { return (value > 0) - (value < 0); }

// The keypad key for a direction: dx right, dy down.
std::uint8_t KeypadKey(int dx, int dy) {
  constexpr std::uint8_t kKeys[3][3] = {
      {scan::kKeypad7, scan::kKeypad8, scan::kKeypad9},
      {scan::kKeypad4, scan::kKeypad5, scan::kKeypad6},
      {scan::kKeypad1, scan::kKeypad2, scan::kKeypad3},
  };
  return kKeys[dy + 1][dx + 1];
}

void Tap(KeyPlan& plan, std::uint8_t scan_code) { plan.push_back({KeyMove::kTap, scan_code}); }

bool Held(const pc98::Keyboard& keyboard, std::uint8_t scan_code) {
  return (keyboard.GroupState(pc98::KeyGroup(scan_code)) & pc98::KeyBit(scan_code)) != 0;
}

}  // namespace

EditorPlace PlaceOf(const ProgramView& view) {
  const velkor::EditorState& state = view.program().editor;
  const pc98::Keyboard& keyboard = view.machine().keyboard();
  EditorPlace place;
  place.cursor_x = state.CursorX;
  place.cursor_y = state.CursorY;
  place.width_dots = velkor::SlotWidthDots(state);
  place.height = state.SlotHeight;
  place.slot = state.CurrentSlot;
  place.kana_locked = Held(keyboard, scan::kKana);
  place.keys_held = Held(keyboard, scan::kShift) || Held(keyboard, scan::kCtrl) || Held(keyboard, scan::kGrph) ||
                    Held(keyboard, scan::kSpace);
  return place;
}

std::optional<GridCell> CellAt(const EditorPlace& place, int x, int y) {
  if (x < kCellDots || y < kCellDots) return std::nullopt;
  const int cx = x / kCellDots - 1;
  const int cy = y / kCellDots - 1;
  if (cx >= place.width_dots || cy >= place.height) return std::nullopt;
  return GridCell{cx, cy};
}

std::optional<int> SlotAt(int x, int y) {
  for (int slot = 1; slot <= velkor::kSlotCount; ++slot) {
    const int left = velkor::PreviewByteColumn(slot) * 8;
    const int top = velkor::PreviewTopLine(slot);
    if (x >= left - kPreviewMargin && x < left + kPreviewDots + kPreviewMargin && y >= top - kPreviewMargin &&
        y < top + kPreviewDots + kPreviewMargin) {
      return slot;
    }
  }
  return std::nullopt;
}

GridCell MouseStroke::Clamped(int x, int y) const {
  const int cx = std::clamp(x / kCellDots - 1, 0, place_.width_dots - 1);
  const int cy = std::clamp(y / kCellDots - 1, 0, place_.height - 1);
  return {cx, cy};
}

KeyPlan MouseStroke::Press(int x, int y, MouseButton button) {
  KeyPlan plan;
  if (place_.keys_held || painting_) return plan;
  if (const auto slot = SlotAt(x, y)) {
    if (*slot != place_.slot) SelectSlot(plan, *slot);
    return plan;
  }
  const auto cell = CellAt(place_, x, y);
  if (!cell) return plan;
  if (place_.kana_locked) {
    // Under the KANA lock the keypad switches slots and nothing paints.
    Tap(plan, scan::kKana);
    place_.kana_locked = false;
    kana_back_ = true;
  }
  MoveCursor(plan, *cell);
  painting_ = true;
  button_ = button;
  if (button == MouseButton::kLeft) {
    // SPACE paints the cell, and every cell the cursor steps to while held.
    plan.push_back({KeyMove::kPress, scan::kSpace});
  } else {
    // GRPH held erases every cell stepped to; "0" erases the first.
    plan.push_back({KeyMove::kPress, scan::kGrph});
    Tap(plan, scan::kKeypad0);
  }
  return plan;
}

KeyPlan MouseStroke::Move(int x, int y) {
  KeyPlan plan;
  if (painting_) StepAlongLine(plan, Clamped(x, y));
  return plan;
}

KeyPlan MouseStroke::Release() {
  KeyPlan plan;
  if (painting_) {
    plan.push_back({KeyMove::kRelease, button_ == MouseButton::kLeft ? scan::kSpace : scan::kGrph});
    painting_ = false;
  }
  if (kana_back_) {
    Tap(plan, scan::kKana);
    place_.kana_locked = true;
    kana_back_ = false;
  }
  return plan;
}

void MouseStroke::MoveCursor(KeyPlan& plan, GridCell to) {
  int dx = to.x - place_.cursor_x;
  int dy = to.y - place_.cursor_y;
  // Long steps first, with SHIFT: they stop short of the target, so the
  // editor's clamping at the edges never cuts one.
  bool shift = false;
  while (std::abs(dx) >= kLongStep || std::abs(dy) >= kLongStep) {
    if (!shift) plan.push_back({KeyMove::kPress, scan::kShift});
    shift = true;
    const int sx = std::abs(dx) >= kLongStep ? Sign(dx) : 0;
    const int sy = std::abs(dy) >= kLongStep ? Sign(dy) : 0;
    Tap(plan, KeypadKey(sx, sy));
    dx -= kLongStep * sx;
    dy -= kLongStep * sy;
  }
  if (shift) plan.push_back({KeyMove::kRelease, scan::kShift});
  while (dx != 0 || dy != 0) {
    Tap(plan, KeypadKey(Sign(dx), Sign(dy)));
    dx -= Sign(dx);
    dy -= Sign(dy);
  }
  place_.cursor_x = to.x;
  place_.cursor_y = to.y;
}

// Every cell of the line, one keypad step each (eight directions).
void MouseStroke::StepAlongLine(KeyPlan& plan, GridCell to) {
  const GridCell from = cursor();
  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  GridCell at = from;
  for (int i = 1; i <= steps; ++i) {
    // The cell nearest the line at this step, rounded half away from zero.
    const auto along = [&](int d) { return (2 * d * i + Sign(d) * steps) / (2 * steps); };
    const GridCell next{from.x + along(dx), from.y + along(dy)};
    Tap(plan, KeypadKey(next.x - at.x, next.y - at.y));
    at = next;
  }
  place_.cursor_x = to.x;
  place_.cursor_y = to.y;
}

void MouseStroke::SelectSlot(KeyPlan& plan, int slot) {
  const bool unlocked = !place_.kana_locked;
  if (unlocked) Tap(plan, scan::kKana);
  // Rows first, then columns: every slot passed on the way exists.
  const int rows = (slot - 1) / 4 - (place_.slot - 1) / 4;
  const int columns = (slot - 1) % 4 - (place_.slot - 1) % 4;
  for (int i = 0; i < std::abs(rows); ++i) Tap(plan, KeypadKey(0, Sign(rows)));
  for (int i = 0; i < std::abs(columns); ++i) Tap(plan, KeypadKey(Sign(columns), 0));
  if (unlocked) Tap(plan, scan::kKana);
  place_.slot = slot;
}

}  // namespace host
