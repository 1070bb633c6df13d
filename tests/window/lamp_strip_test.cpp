// The UNDO and REDO marks of the lamp strip: where a click finds them, and
// only once the editor's history is shown and the help hint is gone.
#include "window/lamp_strip.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(LampStripMarks, AClickFindsTheMarkUnderIt) {
  Lamps lamps;
  lamps.history = true;
  struct Case {
    int x;
    std::optional<StripMark> mark;
  };
  const Case cases[] = {
      {kUndoMarkLeft - 1, std::nullopt},
      {kUndoMarkLeft, StripMark::kUndo},
      {kUndoMarkLeft + kMarkWidth - 1, StripMark::kUndo},
      {kRedoMarkLeft, StripMark::kRedo},
      {kRedoMarkLeft + kMarkWidth - 1, StripMark::kRedo},
      {kRedoMarkLeft + kMarkWidth, std::nullopt},
      {kLampLeft[0], std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StripMarkAt(lamps, c.x), c.mark) << c.x;
  static_assert(kUndoMarkLeft + kMarkWidth <= kRedoMarkLeft, "the marks do not overlap");
  static_assert(kLampLeft[2] + kLampSize + 4 + 6 * 8 <= kUndoMarkLeft, "the KEYPAD lamp's name ends before UNDO");
}

TEST(LampStripMarks, NoMarksOutsideTheEditorOrUnderTheHint) {
  Lamps menu;
  EXPECT_EQ(StripMarkAt(menu, kUndoMarkLeft + 4), std::nullopt);
  Lamps hinted;
  hinted.history = true;
  hinted.hint = true;
  EXPECT_EQ(StripMarkAt(hinted, kUndoMarkLeft + 4), std::nullopt);
}

}  // namespace
}  // namespace host
