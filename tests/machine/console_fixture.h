// The fixture of the console tests: a text screen, a console writing into
// it and a bell counter, with helpers that speak in the 1-based rows and
// columns the program uses.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "machine/console.h"

namespace pc98 {

// Rows and columns in these tests are 1-based, as the program writes them.
class ConsoleTest : public testing::Test {
 protected:
  void Write(std::string_view bytes) { console_.Write(bytes); }
  const TextCell& At(int row, int column) const { return screen_.Cell(row - 1, column - 1); }
  std::pair<int, int> Cursor() const { return {screen_.cursor_row() + 1, screen_.cursor_column() + 1}; }

  // The low bytes of the codes of a run of cells.
  std::string Text(int row, int column, int length) const {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(At(row, column + i).code & 0xFF);
    return text;
  }
  std::string RowText(int row) const { return Text(row, 1, TextScreen::kColumns); }

  // Every cell of rows 1-25 shows its row letter ("a" on row 1 ...), red.
  void FillRows() {
    for (int row = 0; row < TextScreen::kRows; ++row) {
      for (int column = 0; column < TextScreen::kColumns; ++column) {
        screen_.Cell(row, column) = TextCell{static_cast<std::uint16_t>('a' + row), 0x41, CellPart::kSingle};
      }
    }
  }
  static std::string Letters(char c) { return std::string(TextScreen::kColumns, c); }
  static std::string Blanks() { return std::string(TextScreen::kColumns, ' '); }

  // The program's start-up: function-key row hidden, screen cleared.
  void StartUp() { Write("\x1b[>1h\x1b[2J\r\n\r\n"); }

  TextScreen screen_;
  int bells_ = 0;
  Console console_{screen_, [this] { ++bells_; }};
};

}  // namespace pc98
