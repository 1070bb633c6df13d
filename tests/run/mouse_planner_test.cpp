// The mouse planner: the keys a click or drag becomes, from the cursor, the
// pattern size, the slot, the KANA lock and the keys held.
#include "run/mouse_planner.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "machine/key_names.h"

namespace host {
namespace {

// "tap KP3", "press SPACE", ...
std::string Describe(const KeyPlan& plan) {
  std::string out;
  for (const PlannedKey& key : plan) {
    const char* move = key.move == KeyMove::kTap ? "tap" : key.move == KeyMove::kPress ? "press" : "release";
    out += (out.empty() ? "" : ", ") + std::string(move) + " " + std::string(pc98::KeyName(key.scan_code));
  }
  return out;
}

// The picture dot in the middle of grid cell (x, y).
int DotX(int x) { return 8 * (x + 1) + 4; }
// The grid starts 8 dots in and each cell is 8 dots wide: cell 0 covers dots 8 to 15, so its
// middle is 12.
int DotY(int y) { return 8 * (y + 1) + 4; }

// Sets only the cursor; the rest keeps its defaults, which the cases below rely on: a pattern 32
// cells wide, slot 1, no KANA lock and no held keys.
EditorPlace Place(int x, int y) {
  EditorPlace place;
  place.cursor_x = x;
  place.cursor_y = y;
  return place;
}

// A click is a press and a release without a move between them. Both plans are joined, because
// letting go of SPACE and putting the KANA lock back come only with the release.
KeyPlan Click(const EditorPlace& place, int x, int y, MouseButton button = MouseButton::kLeft) {
  MouseStroke stroke(place);
  KeyPlan plan = stroke.Press(x, y, button);
  const KeyPlan end = stroke.Release();
  plan.insert(plan.end(), end.begin(), end.end());
  return plan;
}

TEST(MousePlanner, ClicksBecomeMovesAndAPaintKey) {
  EditorPlace kana = Place(0, 0);
  kana.kana_locked = true;
  EditorPlace held = Place(0, 0);
  held.keys_held = true;
  struct Case {
    const char* name;
    EditorPlace place;
    int x, y;
    MouseButton button;
    std::string plan;
  };
  // With SHIFT a tap moves four cells. From (0, 0) to (9, 5), KP3 reaches (4, 4) and KP6 reaches
  // (8, 4); then SHIFT is let go of and a plain KP3 reaches (9, 5). From (31, 31) seven long taps
  // reach (3, 3), as an eighth would pass the corner, and three short ones finish. Slot 7 lies one
  // row down and two columns right of slot 1, hence one KP2 and two KP6 between the KANA taps.
  const Case cases[] = {
      {"on the cursor", Place(3, 3), DotX(3), DotY(3), MouseButton::kLeft, "press SPACE, release SPACE"},
      {"one step", Place(3, 3), DotX(4), DotY(2), MouseButton::kLeft, "tap KP9, press SPACE, release SPACE"},
      {"long moves with SHIFT stop short of the target", Place(0, 0), DotX(9), DotY(5), MouseButton::kLeft,
       "press SHIFT, tap KP3, tap KP6, release SHIFT, tap KP3, press SPACE, release SPACE"},
      {"back to the corner", Place(31, 31), DotX(0), DotY(0), MouseButton::kLeft,
       "press SHIFT, tap KP7, tap KP7, tap KP7, tap KP7, tap KP7, tap KP7, tap KP7, release SHIFT, tap KP7, "
       "tap KP7, tap KP7, press SPACE, release SPACE"},
      {"the right button erases", Place(1, 1), DotX(1), DotY(2), MouseButton::kRight,
       "tap KP2, press GRPH, tap KP0, release GRPH"},
      {"the KANA lock is let go of and put back", kana, DotX(0), DotY(1), MouseButton::kLeft,
       "tap KANA, tap KP2, press SPACE, release SPACE, tap KANA"},
      {"held keys: nothing", held, DotX(2), DotY(2), MouseButton::kLeft, ""},
      {"outside the pattern: nothing", Place(0, 0), DotX(32), DotY(2), MouseButton::kLeft, ""},
      {"the slot table: nothing", Place(0, 0), 300, 390, MouseButton::kLeft, ""},
      {"slot 7 from slot 1", Place(0, 0), 8 * 66 + 10, 131 + 10, MouseButton::kLeft,
       "tap KANA, tap KP2, tap KP6, tap KP6, tap KANA"},
      {"the current slot: nothing", Place(0, 0), 8 * 52 + 5, 36 + 5, MouseButton::kLeft, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(Click(c.place, c.x, c.y, c.button)), c.plan) << c.name;
}

TEST(MousePlanner, ASlotUnderTheKanaLockStaysLocked) {
  EditorPlace place = Place(0, 0);
  place.kana_locked = true;
  place.slot = 12;
  // Slot 12 is in the third row and fourth column, so slot 1 is two up and three left. The lock is
  // already on, so no KANA tap comes before or after.
  EXPECT_EQ(Describe(Click(place, 8 * 52 + 20, 36 + 20)), "tap KP8, tap KP8, tap KP4, tap KP4, tap KP4");
}

TEST(MousePlanner, CellsAndSlotsUnderTheMouse) {
  EditorPlace small = Place(0, 0);
  // The width counts dots and the height rows, one cell each, so the cells cover dots 8 to 71
  // across and 8 to 39 down. The checks take the last dot inside and the first one outside.
  small.width_dots = 8;
  small.height = 4;
  EXPECT_EQ(CellAt(small, 8, 8), (GridCell{0, 0}));
  EXPECT_EQ(CellAt(small, 71, 39), (GridCell{7, 3}));
  EXPECT_EQ(CellAt(small, 72, 39), std::nullopt);
  EXPECT_EQ(CellAt(small, 71, 40), std::nullopt);
  EXPECT_EQ(CellAt(small, 7, 8), std::nullopt);
  for (int slot = 1; slot <= 12; ++slot) {
    // Slots stand four to a row, 56 dots apart across and 95 down, and each is at least 48 dots
    // square. Slot 7 starts at (528, 131). An offset of 52 dots falls into the gap before the next
    // slot.
    const int left = 8 * (52 + 7 * ((slot - 1) % 4));
    const int top = 36 + 95 * ((slot - 1) / 4);
    EXPECT_EQ(SlotAt(left, top), slot);
    EXPECT_EQ(SlotAt(left + 47, top + 47), slot);
    EXPECT_EQ(SlotAt(left, top - 10), std::nullopt) << slot;
    EXPECT_EQ(SlotAt(left + 47 + 5, top + 47 + 5), std::nullopt) << slot;
  }
}

// Plays the keys of a drag as the editor would take them and collects the
// cells painted.
std::set<std::pair<int, int>> Painted(const EditorPlace& place, const KeyPlan& plan) {
  std::set<std::pair<int, int>> painted;
  int x = place.cursor_x;
  int y = place.cursor_y;
  bool space = false;
  int step = 1;
  for (const PlannedKey& key : plan) {
    if (key.scan_code == pc98::scan::kShift) {
      // SHIFT makes each move four cells long until it is released.
      step = key.move == KeyMove::kPress ? 4 : 1;
      continue;
    }
    if (key.scan_code == pc98::scan::kSpace) {
      space = key.move == KeyMove::kPress;
      // Pressing SPACE paints the cell under the cursor at once; later moves paint where they
      // arrive.
      if (space) painted.insert({x, y});
      continue;
    }
    if (key.move != KeyMove::kTap) continue;
    const std::string name(pc98::KeyName(key.scan_code));
    // Reads the digit from names such as KP7. This holds only for plans of moves: KP0 would count
    // as a move too, but left drags without the KANA lock never tap it.
    const int digit = name[2] - '0';
    // The digits lie as on the keypad: 3, 6 and 9 go right, 1, 4 and 7 left, 1 to 3 down and 7 to
    // 9 up. KP9 thus gives (+1, -1).
    x += step * ((digit % 3 == 0) - (digit % 3 == 1));
    y += step * ((digit <= 3) - (digit >= 7));
    if (space) painted.insert({x, y});
  }
  return painted;
}

TEST(MousePlanner, ADragPaintsEveryCellOfItsLineOnce) {
  struct Case {
    GridCell from, to;
  };
  const Case cases[] = {
      {{0, 0}, {47, 47}}, {{0, 0}, {47, 10}}, {{40, 3}, {2, 20}}, {{5, 5}, {5, 30}}, {{9, 9}, {9, 9}}};
  for (const Case& c : cases) {
    EditorPlace place = Place(0, 0);
    // The cases reach cell 47, which lies outside the default pattern.
    place.width_dots = 48;
    place.height = 48;
    MouseStroke stroke(place);
    KeyPlan plan = stroke.Press(DotX(c.from.x), DotY(c.from.y), MouseButton::kLeft);
    const std::size_t before_line = plan.size();
    const KeyPlan line = stroke.Move(DotX(c.to.x), DotY(c.to.y));
    plan.insert(plan.end(), line.begin(), line.end());
    const KeyPlan end = stroke.Release();
    plan.insert(plan.end(), end.begin(), end.end());
    const auto painted = Painted(place, plan);
    // A diagonal key moves on both axes at once, so the longer axis sets the number of taps: (0,
    // 0) to (47, 10) takes 47 taps and paints 48 cells.
    const int length = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
    // A set hides repeats, but as many taps as the line is long, reaching that many new cells,
    // leave none for a cell visited twice. A drag that stays on its cell has an empty line and one
    // painted cell.
    EXPECT_EQ(painted.size(), static_cast<std::size_t>(length + 1));
    EXPECT_EQ(line.size(), static_cast<std::size_t>(length)) << "one key a cell";
    EXPECT_TRUE(painted.count({c.from.x, c.from.y}) && painted.count({c.to.x, c.to.y}));
    EXPECT_EQ(stroke.cursor(), c.to);
    EXPECT_GT(before_line, 0u);
  }
}

TEST(MousePlanner, ADragLeavingThePatternFollowsItsEdge) {
  MouseStroke stroke(Place(0, 0));
  // The returned keys are not needed, but the call must come first: it puts the stroke's cursor on
  // (30, 0), where the move starts.
  stroke.Press(DotX(30), DotY(0), MouseButton::kLeft);
  // Dot 600 lies right of the pattern and dot 4 above it, so the target is pulled to (31, 0), one
  // cell to the right.
  EXPECT_EQ(Describe(stroke.Move(600, 4)), "tap KP6");
  EXPECT_EQ(stroke.cursor(), (GridCell{31, 0}));
}

}  // namespace
}  // namespace host
