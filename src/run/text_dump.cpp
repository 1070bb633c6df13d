/*
 * Turns the text screen into UTF-8 lines, one per row. TextDump calls AppendRow for each row in
 * order, which walks the cells, converts their codes to Unicode and passes them to AppendUtf8; all
 * three append to one string.
 */
#include "run/text_dump.h"

#include "run/font.h"

namespace host {

namespace {

// Picks the shortest form by range: U+3042 takes the three-byte branch and becomes E3 81 82.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Appends one text row. A full-width character is written at its left half;
// its right half adds nothing. Halves without their partner, and two-byte
// codes without a character, stay blank so that columns keep their place.
void AppendRow(std::string& out, const pc98::TextScreen& screen, int row) {
  const std::size_t start = out.size();
  for (int column = 0; column < pc98::TextScreen::kColumns; ++column) {
    const pc98::TextCell& cell = screen.Cell(row, column);
    switch (cell.part) {
      case pc98::CellPart::kSingle:
        AppendUtf8(out, SingleByteUnicode(static_cast<std::uint8_t>(cell.code)));
        break;
      case pc98::CellPart::kLeftHalf: {
        // The column test comes first so that a left half in the last column never reads a cell
        // beyond the row.
        const bool paired = column + 1 < pc98::TextScreen::kColumns &&
                            screen.Cell(row, column + 1).part == pc98::CellPart::kRightHalf &&
                            screen.Cell(row, column + 1).code == cell.code;
        const char32_t c = paired ? SjisUnicode(cell.code) : 0;
        if (c != 0) {
          AppendUtf8(out, c);
          // Skips the right half, which would otherwise add a blank after the character.
          ++column;
        } else {
          out += ' ';
        }
        break;
      }
      case pc98::CellPart::kRightHalf:
        out += ' ';
        break;
    }
  }
  // Trimming stops at this row's start, so a blank row becomes a bare newline.
  std::size_t end = out.size();
  while (end > start && out[end - 1] == ' ') --end;
  out.resize(end);
  out += '\n';
}

}  // namespace

std::string TextDump(const pc98::TextScreen& screen) {
  std::string out;
  // One byte per cell plus the newline, 25 x 81 = 2025; longer UTF-8 makes the string grow.
  out.reserve(pc98::TextScreen::kRows * (pc98::TextScreen::kColumns + 1));
  for (int row = 0; row < pc98::TextScreen::kRows; ++row) AppendRow(out, screen, row);
  return out;
}

}  // namespace host
