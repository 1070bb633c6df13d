/*
 * Each byte except 07h is stored as one cell at the screen's cursor, with the current attribute,
 * before the cursor moves; 07h only calls the bell.
 */
#include "console.h"

namespace pc98 {

Console::Console(TextScreen& screen, std::function<void()> bell) : screen_(screen), bell_(std::move(bell)) {}

void Console::Write(std::string_view bytes) {
  for (const char c : bytes) Write(static_cast<std::uint8_t>(c));
}

void Console::Write(std::uint8_t byte) {
  if (byte == 0x07) {
    // Calling an empty std::function would throw, so without a bell the byte is ignored.
    if (bell_) bell_();
    return;
  }
  TextCell& cell = screen_.Cell(screen_.cursor_row(), screen_.cursor_column());
  cell.code = byte;
  cell.attribute = attribute_;
  if (screen_.cursor_column() < TextScreen::kColumns - 1) screen_.SetCursor(screen_.cursor_row(), screen_.cursor_column() + 1);
  screen_.Touch();
}

std::uint8_t Console::attribute() const { return attribute_; }
bool Console::graph_mode() const { return graph_mode_; }

}  // namespace pc98
