/*
 * Turns the text cells into plain ASCII, one line per screen row; trailing spaces are cut, but a
 * blank row still gives its newline.
 */
#include "host/text_dump.h"

namespace host {

std::string TextDump(const pc98::TextScreen& screen) {
  std::string out;
  for (int row = 0; row < pc98::TextScreen::kRows; ++row) {
    std::string line;
    for (int column = 0; column < pc98::TextScreen::kColumns; ++column) {
      const auto& cell = screen.Cell(row, column);
      const unsigned code = cell.code;
      // Every cell yields one character, so columns stay aligned.
      line += (code >= 0x20 && code < 0x7F) ? static_cast<char>(code) : ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace host
