// Deciding when and where the window has to be drawn again: a snapshot of
// everything the picture is made of (planes, palette, text cells, cursor,
// and the blink phases that depend on the frame number), the box of pixels
// in which two pictures differ, and the integer scale that fits a window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/machine.h"
#include "run/renderer.h"

namespace host {

// A set of text rows (bands of 16 pixel rows): bit r for row r.
using RowMask = std::uint32_t;
inline constexpr RowMask kAllRows = (RowMask{1} << kTextRows) - 1;

// The planes and the text cells are compared byte for byte (the program
// writes them directly), but only after their revision moved: an idle frame
// costs no comparison. The palette and the switches are compared each time.
class ScreenWatch {
 public:
  // True when the picture at `frame` may differ from the one at the last
  // Take(); always true before the first.
  bool Changed(const pc98::Machine& machine, std::uint64_t frame) const { return ChangedRows(machine, frame) != 0; }
  // The text rows in which the picture at `frame` may differ from the one
  // at the last Take(); all of them before the first, or when the palette,
  // the display or the function row changed.
  RowMask ChangedRows(const pc98::Machine& machine, std::uint64_t frame) const;
  void Take(const pc98::Machine& machine, std::uint64_t frame);
  // The first frame after `frame` whose picture may differ by the frame
  // number alone (the cursor or blinking characters change phase), when
  // nothing else changes; none when nothing on the screen blinks.
  std::optional<std::uint64_t> NextPhaseChange(const pc98::Machine& machine, std::uint64_t frame) const;

 private:
  struct Phases {
    bool cursor_on = false;
    bool blink_hidden = false;
    bool operator==(const Phases&) const = default;
  };
  Phases PhasesAt(const pc98::TextScreen& screen, std::uint64_t frame) const;
  bool SameScreenWide(const pc98::Machine& machine) const;
  RowMask CellRows(const pc98::TextScreen& screen) const;
  RowMask PlaneRows(const pc98::Graphics& graphics) const;
  // The rows holding a blinking character now.
  RowMask BlinkRowsNow(const pc98::TextScreen& screen) const;

  bool taken_ = false;
  Phases phases_;
  // The revisions of the planes and of the text screen at which they last
  // matched the snapshot; kept up to date by the comparisons themselves.
  mutable std::uint64_t planes_seen_ = 0;
  mutable std::uint64_t cells_seen_ = 0;
  // BlinkRowsNow() as of a text screen revision, and at the last Take().
  mutable std::optional<std::uint64_t> blink_rows_revision_;
  mutable RowMask blink_rows_ = 0;
  RowMask taken_blink_rows_ = 0;
  std::array<std::array<std::uint8_t, pc98::kPlaneBytes>, pc98::kPlaneCount> planes_{};
  std::array<std::array<pc98::TextCell, pc98::TextScreen::kColumns>, pc98::TextScreen::kRows> cells_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_visible_ = false;
  bool function_row_shown_ = false;
  bool display_on_ = false;
  bool analog_mode_ = false;
  std::array<std::uint8_t, 8> digital_{};
  std::array<pc98::Graphics::Analog, 16> analog_{};
};

struct PixelBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelBox&) const = default;
};

// The smallest box holding every pixel in which the two pictures differ;
// nothing when they are equal.
std::optional<PixelBox> ChangedBox(const Picture& before, const Picture& after);

// The bands of pixel rows in which the two pictures differ, looked for in
// the given text rows only: each run of changed pixel rows is one box, as
// wide as its changes. Far fewer pixels than one box around every change.
std::vector<PixelBox> ChangedBands(const Picture& before, const Picture& after, RowMask rows);

// Renders the given text rows of the picture, each run of rows at once.
void RenderRows(const pc98::Machine& machine, std::uint64_t frame, RowMask rows, Picture& picture);

}  // namespace host
