// Deciding when and where the window has to be drawn again: a snapshot of
// everything the picture is made of (planes, palette, text cells, cursor,
// and the blink phases that depend on the frame number), the box of pixels
// in which two pictures differ, and the integer scale that fits a window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/renderer.h"
#include "platform/machine.h"

namespace host {

// A set of text rows (bands of 16 pixel rows): bit r for row r.
using RowMask = std::uint32_t;
inline constexpr RowMask kAllRows = (RowMask{1} << kTextRows) - 1;

// The planes, the palette and the text cells are compared byte for byte:
// the program writes them directly.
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

 private:
  struct Phases {
    bool cursor_on = false;
    bool blink_hidden = false;
    bool operator==(const Phases&) const = default;
  };
  static Phases PhasesAt(const pc98::TextScreen& screen, std::uint64_t frame);
  bool SameScreenWide(const pc98::Machine& machine) const;
  RowMask CellRows(const pc98::TextScreen& screen) const;
  RowMask PlaneRows(const pc98::Graphics& graphics) const;
  RowMask BlinkRows(const pc98::TextScreen& screen) const;

  bool taken_ = false;
  Phases phases_;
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
