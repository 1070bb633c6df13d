/*
 * Finds out whether the screen has to be drawn again, and which part of a drawn picture differs
 * from the one before. Take stores a snapshot of the text, graphics and frame-dependent phases,
 * and Changed compares the machine with it, cheap tests first. ChangedBox works on finished pixels
 * instead, and FitPicture sets the scale and place of the picture in a window.
 */
#include "host/sdl/screen_watch.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// The frame-dependent parts of the picture, as the renderer draws them: the
// text cursor is on for 16 frames and off for 16, blinking characters are
// hidden for the last 8 frames of every 32.
constexpr std::uint64_t kCursorPhaseFrames = 16;
constexpr std::uint64_t kBlinkCycleFrames = 32;
constexpr std::uint64_t kBlinkShownFrames = 24;
constexpr std::uint8_t kBlinkAttribute = 0x02;

bool SameCell(const pc98::TextCell& a, const pc98::TextCell& b) {
  return a.code == b.code && a.attribute == b.attribute && a.part == b.part;
}

bool SameAnalog(const pc98::Graphics::Analog& a, const pc98::Graphics::Analog& b) {
  return a.green == b.green && a.red == b.red && a.blue == b.blue;
}

}  // namespace

ScreenWatch::Phases ScreenWatch::PhasesAt(const pc98::TextScreen& screen, std::uint64_t frame) {
  Phases phases;
  // Frame 40 gives 40 / 16 = 2, even, so the cursor is on; frame 50 gives 3, so it is off.
  phases.cursor_on = screen.cursor_visible() && (frame / kCursorPhaseFrames) % 2 == 0;
  // Frame 60 is 28 within its cycle, so blinking text is hidden. The phase is noted only if some
  // cell blinks; a screen without any thus does not count as changed each time the cycle turns.
  if (frame % kBlinkCycleFrames >= kBlinkShownFrames) {
    // The break below leaves only the inner loop, so the flag is tested here to end the outer one.
    for (int row = 0; row < pc98::TextScreen::kRows && !phases.blink_hidden; ++row) {
      for (int column = 0; column < pc98::TextScreen::kColumns; ++column) {
        if ((screen.Cell(row, column).attribute & kBlinkAttribute) != 0) {
          phases.blink_hidden = true;
          break;
        }
      }
    }
  }
  return phases;
}

bool ScreenWatch::SameText(const pc98::TextScreen& screen) const {
  if (screen.cursor_row() != cursor_row_ || screen.cursor_column() != cursor_column_ ||
      screen.cursor_visible() != cursor_visible_ || screen.function_row_shown() != function_row_shown_) {
    return false;
  }
  for (int row = 0; row < pc98::TextScreen::kRows; ++row) {
    for (int column = 0; column < pc98::TextScreen::kColumns; ++column) {
      if (!SameCell(screen.Cell(row, column), cells_[row][column])) return false;
    }
  }
  return true;
}

bool ScreenWatch::SameGraphics(const pc98::Graphics& graphics) const {
  if (graphics.display_on() != display_on_ || graphics.analog_mode() != analog_mode_) return false;
  for (int i = 0; i < 8; ++i) {
    if (graphics.digital_entry(i) != digital_[i]) return false;
  }
  for (int i = 0; i < 16; ++i) {
    if (!SameAnalog(graphics.analog_entry(i), analog_[i])) return false;
  }
  for (int p = 0; p < pc98::kPlaneCount; ++p) {
    if (std::memcmp(graphics.plane(p), planes_[p].data(), pc98::kPlaneBytes) != 0) return false;
  }
  return true;
}

bool ScreenWatch::Changed(const pc98::Machine& machine, std::uint64_t frame) const {
  // A new revision is enough to report a change, but an equal one is not taken as proof of none:
  // the cells are still compared below.
  if (!taken_ || machine.text_screen().revision() != text_revision_) {
    return true;
  }
  if (!(PhasesAt(machine.text_screen(), frame) == phases_)) return true;
  return !SameText(machine.text_screen()) || !SameGraphics(machine.graphics());
}

// The frame should be the one the picture is drawn for, as Changed measures later phases against
// it.
void ScreenWatch::Take(const pc98::Machine& machine, std::uint64_t frame) {
  const pc98::TextScreen& screen = machine.text_screen();
  const pc98::Graphics& graphics = machine.graphics();
  taken_ = true;
  text_revision_ = screen.revision();
  phases_ = PhasesAt(screen, frame);
  for (int p = 0; p < pc98::kPlaneCount; ++p) std::memcpy(planes_[p].data(), graphics.plane(p), pc98::kPlaneBytes);
  for (int row = 0; row < pc98::TextScreen::kRows; ++row) {
    for (int column = 0; column < pc98::TextScreen::kColumns; ++column) cells_[row][column] = screen.Cell(row, column);
  }
  cursor_row_ = screen.cursor_row();
  cursor_column_ = screen.cursor_column();
  cursor_visible_ = screen.cursor_visible();
  function_row_shown_ = screen.function_row_shown();
  display_on_ = graphics.display_on();
  analog_mode_ = graphics.analog_mode();
  for (int i = 0; i < 8; ++i) digital_[i] = graphics.digital_entry(i);
  for (int i = 0; i < 16; ++i) analog_[i] = graphics.analog_entry(i);
}

// Returns the smallest box around all differing pixels, or nothing for equal pictures. If only the
// pixels (10, 5) and (20, 7) differ, the box is at 10, 5 and is 11 wide and 3 high, as both edges
// count.
std::optional<PixelBox> ChangedBox(const Picture& before, const Picture& after) {
  if (before.size() != after.size()) return PixelBox{0, 0, kPictureWidth, kPictureHeight};
  int top = -1;
  int bottom = -1;
  int left = kPictureWidth;
  int right = -1;
  for (int y = 0; y < kPictureHeight; ++y) {
    const std::uint32_t* a = before.data() + y * kPictureWidth;
    const std::uint32_t* b = after.data() + y * kPictureWidth;
    // Rows that get past this test hold at least one difference, which is what stops the two scans
    // below; they have no bounds check of their own.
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

// Takes the largest whole scale that fits both ways, but at least 1, and halves the space left
// over. A window 2.5 pictures wide and 3 high gets scale 2, with a quarter of a picture's width on
// each side and half its height above and below. In a window smaller than the picture the offsets
// stop at 0 instead of going negative.
PictureLayout FitPicture(int window_width, int window_height) {
  PictureLayout layout;
  layout.scale = std::max(1, std::min(window_width / kPictureWidth, window_height / kPictureHeight));
  layout.x = std::max(0, (window_width - kPictureWidth * layout.scale) / 2);
  layout.y = std::max(0, (window_height - kPictureHeight * layout.scale) / 2);
  return layout;
}

}  // namespace host
