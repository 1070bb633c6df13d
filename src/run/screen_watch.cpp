/*
 * Compares the machine's screen with a snapshot to find the text rows that may look different,
 * narrows a picture's changes to boxes of pixels and redraws chosen rows. Take() stores the
 * snapshot and ChangedRows() checks against it, using revision numbers to skip the byte
 * comparisons while nothing was written. These checks are const yet update remembered revisions
 * and blinking rows, so one ScreenWatch must not be queried from two threads at once. The picture
 * functions keep no state.
 */
#include "run/screen_watch.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace host {
namespace {

// The frame-dependent parts of the picture, as the renderer draws them: the
// text cursor is on for 16 frames and off for 16, blinking characters are
// hidden for the last 8 frames of every 32.
using pc98::kBlinkCycleFrames;
using pc98::kBlinkShownFrames;
using pc98::kCursorPhaseFrames;

bool SameAnalog(const pc98::Graphics::Analog& a, const pc98::Graphics::Analog& b) {
  return a.green == b.green && a.red == b.red && a.blue == b.blue;
}

}  // namespace

// A phase counts only if the screen shows it: without a blinking character blink_hidden stays
// false, so an idle screen is not redrawn for it. A visible cursor is on at frame 15 (15 / 16 = 0,
// even) and off at frame 16.
ScreenWatch::Phases ScreenWatch::PhasesAt(const pc98::TextScreen& screen, std::uint64_t frame) const {
  Phases phases;
  phases.cursor_on = screen.cursor_visible() && (frame / kCursorPhaseFrames) % 2 == 0;
  phases.blink_hidden = frame % kBlinkCycleFrames >= kBlinkShownFrames && BlinkRowsNow(screen) != 0;
  return phases;
}

// The result is always past `frame`. At frame 20, with a cursor and blinking text, the cursor
// changes at (20 / 16 + 1) * 16 = 32 and the characters hide at 24, so the answer is 24; asked at
// 24 it is 32.
std::optional<std::uint64_t> ScreenWatch::NextPhaseChange(const pc98::Machine& machine, std::uint64_t frame) const {
  const pc98::TextScreen& screen = machine.text_screen();
  std::optional<std::uint64_t> next;
  if (screen.cursor_visible()) next = (frame / kCursorPhaseFrames + 1) * kCursorPhaseFrames;
  if (BlinkRowsNow(screen) != 0) {
    const std::uint64_t cycle = frame / kBlinkCycleFrames * kBlinkCycleFrames;
    const std::uint64_t blink =
        frame % kBlinkCycleFrames < kBlinkShownFrames ? cycle + kBlinkShownFrames : cycle + kBlinkCycleFrames;
    next = std::min(next.value_or(blink), blink);
  }
  return next;
}

// Everything that is not row by row: a change there redraws every row.
bool ScreenWatch::SameScreenWide(const pc98::Machine& machine) const {
  const pc98::TextScreen& screen = machine.text_screen();
  const pc98::Graphics& graphics = machine.graphics();
  if (screen.function_row_shown() != function_row_shown_ || graphics.display_on() != display_on_ ||
      graphics.analog_mode() != analog_mode_) {
    return false;
  }
  // Both palettes are compared whichever mode is on, so a change in the one not in use redraws
  // every row too.
  for (int i = 0; i < 8; ++i) {
    if (graphics.digital_entry(i) != digital_[i]) return false;
  }
  for (int i = 0; i < 16; ++i) {
    if (!SameAnalog(graphics.analog_entry(i), analog_[i])) return false;
  }
  return true;
}

RowMask ScreenWatch::CellRows(const pc98::TextScreen& screen) const {
  if (screen.revision() == cells_seen_) return 0;
  // Cells are four bytes without padding, and a screen's rows follow each
  // other: a row compares as one block of memory.
  static_assert(std::has_unique_object_representations_v<pc98::TextCell>);
  constexpr std::size_t kRowBytes = sizeof(pc98::TextCell) * pc98::TextScreen::kColumns;
  RowMask rows = 0;
  for (int row = 0; row < pc98::TextScreen::kRows; ++row) {
    if (std::memcmp(&screen.Cell(row, 0), cells_[row].data(), kRowBytes) != 0) rows |= RowMask{1} << row;
  }
  // The revision moved but the cells are equal, so the next call may skip the comparison. While
  // rows differ it must stay old, or they would be reported once and then lost before a Take().
  if (rows == 0) cells_seen_ = screen.revision();
  return rows;
}

RowMask ScreenWatch::PlaneRows(const pc98::Graphics& graphics) const {
  if (graphics.planes_revision() == planes_seen_) return 0;
  // One text row's share of a plane, at one bit a pixel: 16 * 640 / 8 = 1280 bytes, so row 3
  // starts at byte 3840.
  constexpr int kBandBytes = kTextRowHeight * kPictureWidth / 8;
  RowMask rows = 0;
  for (int row = 0; row < kTextRows; ++row) {
    const int offset = row * kBandBytes;
    for (int p = 0; p < pc98::kPlaneCount; ++p) {
      if (std::memcmp(graphics.plane(p) + offset, planes_[p].data() + offset, kBandBytes) != 0) {
        rows |= RowMask{1} << row;
        break;
      }
    }
  }
  if (rows == 0) planes_seen_ = graphics.planes_revision();
  return rows;
}

RowMask ScreenWatch::BlinkRowsNow(const pc98::TextScreen& screen) const {
  // The remembered revision starts empty, which equals no number, so the first call scans the
  // cells even at revision 0.
  if (blink_rows_revision_ == screen.revision()) return blink_rows_;
  RowMask rows = 0;
  for (int row = 0; row < pc98::TextScreen::kRows; ++row) {
    for (int column = 0; column < pc98::TextScreen::kColumns; ++column) {
      if ((screen.Cell(row, column).attribute & pc98::kAttributeBlink) != 0) {
        rows |= RowMask{1} << row;
        break;
      }
    }
  }
  blink_rows_revision_ = screen.revision();
  blink_rows_ = rows;
  return rows;
}

RowMask ScreenWatch::ChangedRows(const pc98::Machine& machine, std::uint64_t frame) const {
  if (!taken_ || !SameScreenWide(machine)) return kAllRows;
  const pc98::TextScreen& screen = machine.text_screen();
  const Phases phases = PhasesAt(screen, frame);
  RowMask rows = PlaneRows(machine.graphics()) | CellRows(screen);
  // The rows holding a blinking character, now or at the last Take().
  if (phases.blink_hidden != phases_.blink_hidden) rows |= BlinkRowsNow(screen) | taken_blink_rows_;
  if (phases.cursor_on != phases_.cursor_on || screen.cursor_row() != cursor_row_ ||
      screen.cursor_column() != cursor_column_ || screen.cursor_visible() != cursor_visible_) {
    // The block leaves one row and comes to another.
    for (const int row : {cursor_row_, screen.cursor_row()}) {
      // A cursor row outside the picture is left out, as shifting by a negative count is
      // undefined.
      if (row >= 0 && row < kTextRows) rows |= RowMask{1} << row;
    }
  }
  return rows;
}

void ScreenWatch::Take(const pc98::Machine& machine, std::uint64_t frame) {
  const pc98::TextScreen& screen = machine.text_screen();
  const pc98::Graphics& graphics = machine.graphics();
  // What still matches the snapshot need not be copied again.
  if (!taken_ || graphics.planes_revision() != planes_seen_) {
    for (int p = 0; p < pc98::kPlaneCount; ++p) std::memcpy(planes_[p].data(), graphics.plane(p), pc98::kPlaneBytes);
  }
  if (!taken_ || screen.revision() != cells_seen_) {
    for (int row = 0; row < pc98::TextScreen::kRows; ++row) {
      for (int column = 0; column < pc98::TextScreen::kColumns; ++column)
        cells_[row][column] = screen.Cell(row, column);
    }
  }
  // Set after the copies above, which test the old revisions; set earlier, they would make the
  // snapshot look current and the copies would be skipped.
  planes_seen_ = graphics.planes_revision();
  cells_seen_ = screen.revision();
  taken_ = true;
  phases_ = PhasesAt(screen, frame);
  // Kept apart from blink_rows_, which follows the current text: a row whose character has stopped
  // blinking since must still be redrawn if it was drawn hidden.
  taken_blink_rows_ = BlinkRowsNow(screen);
  cursor_row_ = screen.cursor_row();
  cursor_column_ = screen.cursor_column();
  cursor_visible_ = screen.cursor_visible();
  function_row_shown_ = screen.function_row_shown();
  display_on_ = graphics.display_on();
  analog_mode_ = graphics.analog_mode();
  for (int i = 0; i < 8; ++i) digital_[i] = graphics.digital_entry(i);
  for (int i = 0; i < 16; ++i) analog_[i] = graphics.analog_entry(i);
}

std::optional<PixelBox> ChangedBox(const Picture& before, const Picture& after) {
  if (before.size() != after.size()) return PixelBox{0, 0, kPictureWidth, kPictureHeight};
  int top = -1;
  int bottom = -1;
  int left = kPictureWidth;
  int right = -1;
  for (int y = 0; y < kPictureHeight; ++y) {
    const std::uint32_t* a = before.data() + y * kPictureWidth;
    const std::uint32_t* b = after.data() + y * kPictureWidth;
    // Skipping equal rows also bounds the two scans below, which have no end check and rely on
    // meeting a differing pixel.
    if (std::memcmp(a, b, kPictureWidth * sizeof(std::uint32_t)) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int x = 0;
    while (a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = kPictureWidth - 1;
    while (a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  if (top < 0) return std::nullopt;
  return PixelBox{left, top, right - left + 1, bottom - top + 1};
}

namespace {

// The changed pixels of one row: [left, right), empty when left == right.
std::pair<int, int> ChangedSpan(const std::uint32_t* a, const std::uint32_t* b) {
  if (std::memcmp(a, b, kPictureWidth * sizeof(std::uint32_t)) == 0) return {0, 0};
  int left = 0;
  while (a[left] == b[left]) ++left;
  int right = kPictureWidth;
  while (a[right - 1] == b[right - 1]) --right;
  return {left, right};
}

}  // namespace

// An equal pixel row, or one outside the mask, ends a band: changes in pixel rows 5 to 7 and 9
// give two boxes, y 5 with height 3 and y 9 with height 1.
std::vector<PixelBox> ChangedBands(const Picture& before, const Picture& after, RowMask rows) {
  if (before.size() != after.size()) return {PixelBox{0, 0, kPictureWidth, kPictureHeight}};
  std::vector<PixelBox> bands;
  bool open = false;  // the last band reaches the row above
  for (int y = 0; y < kPictureHeight; ++y) {
    if ((rows & (RowMask{1} << (y / kTextRowHeight))) == 0) {
      open = false;
      continue;
    }
    const auto [left, right] = ChangedSpan(before.data() + y * kPictureWidth, after.data() + y * kPictureWidth);
    if (left == right) {
      open = false;
      continue;
    }
    if (!open) {
      bands.push_back(PixelBox{left, y, right - left, 0});
      open = true;
    }
    PixelBox& band = bands.back();
    // The right edge is worked out before x moves, as the width counts from the old x: a band at
    // 10 of width 5 joined with [4, 12) keeps its edge 15 and becomes x 4, width 11.
    const int band_right = std::max(band.x + band.width, right);
    band.x = std::min(band.x, left);
    band.width = band_right - band.x;
    band.height = y - band.y + 1;
  }
  return bands;
}

void RenderRows(const pc98::Machine& machine, std::uint64_t frame, RowMask rows, Picture& picture) {
  int row = 0;
  while (row < kTextRows) {
    if ((rows & (RowMask{1} << row)) == 0) {
      ++row;
      continue;
    }
    const int first = row;
    while (row < kTextRows && (rows & (RowMask{1} << row)) != 0) ++row;
    // `row` is now one past the run: bits 2, 3, 4 and 7 give one call with 2 and 5, and one with 7
    // and 8.
    RenderTextRows(machine, frame, first, row, picture);
  }
}

}  // namespace host
