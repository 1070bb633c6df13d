// The mouse in the editor, planned as the keys the editor already knows: a
// click or drag on the grid becomes cursor moves (SHIFT for the long ones,
// which paint nothing) and paint keys from the cursor's place, and a click
// on another slot's preview becomes the slot keys (KANA lock with a keypad
// direction). The plan depends only on what the editor shows at its rest:
// the cursor, the pattern size, the slot, the KANA lock and the keys the
// user holds. Hosts feed the planned keys one by one at the editor's rests.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "run/program_view.h"

namespace host {

// What the planner needs to know of the editor at its rest.
struct EditorPlace {
  int cursor_x = 0;
  int cursor_y = 0;
  int width_dots = 32;
  int height = 32;
  int slot = 1;
  bool kana_locked = false;
  // Keys the user holds: with any of them a keypad key would not merely
  // move the cursor, and the mouse plans nothing.
  bool keys_held = false;
};

EditorPlace PlaceOf(const ProgramView& view);

enum class KeyMove : std::uint8_t {
  kTap,      // pressed at a rest, let go of two frames later
  kPress,    // held from a rest on
  kRelease,  // let go of at a rest
};

struct PlannedKey {
  KeyMove move = KeyMove::kTap;
  std::uint8_t scan_code = 0;
  friend bool operator==(const PlannedKey&, const PlannedKey&) = default;
};
using KeyPlan = std::vector<PlannedKey>;

struct GridCell {
  int x = 0;
  int y = 0;
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

// The grid cell under a picture dot (640 x 400), within the pattern size.
std::optional<GridCell> CellAt(const EditorPlace& place, int x, int y);
// The slot whose preview (or its frame) is under a picture dot.
std::optional<int> SlotAt(int x, int y);

enum class MouseButton : std::uint8_t { kLeft, kRight };

// One press of a button to its release. The left button paints with the
// current colour, the right one with colour 0; a press on a slot's preview
// selects that slot and the stroke does nothing more.
class MouseStroke {
 public:
  explicit MouseStroke(const EditorPlace& place) : place_(place) {}

  KeyPlan Press(int x, int y, MouseButton button);
  // The pointer moved with the button held: paints every cell on the line.
  KeyPlan Move(int x, int y);
  KeyPlan Release();

  // The cursor's cell once the keys planned so far have been played.
  GridCell cursor() const { return {place_.cursor_x, place_.cursor_y}; }

 private:
  void MoveCursor(KeyPlan& plan, GridCell to);
  void StepAlongLine(KeyPlan& plan, GridCell to);
  void SelectSlot(KeyPlan& plan, int slot);
  GridCell Clamped(int x, int y) const;

  EditorPlace place_;
  bool painting_ = false;
  MouseButton button_ = MouseButton::kLeft;
  bool kana_back_ = false;  // the KANA lock is put back on at the release
};

}  // namespace host
