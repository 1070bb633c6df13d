// The MS-DOS console of the PC-9801: interprets the byte stream that DOS
// functions 02h, 06h and 09h write (Shift-JIS pairs, graph-character mode,
// control bytes and the escape sequences the program uses) into the text
// screen. Pure logic apart from the bell callback.
//
// Writing into column 80 leaves the cursor there with a pending wrap: the
// move to the next line, and a scroll on the last text row, wait for the next
// printable character, and CR, LF or any cursor move cancel them. So a line
// that ends in column 80 of the last row does not scroll the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "console_parser.h"
#include "memory_image.h"
#include "text_screen.h"

namespace pc98 {

class Console {
 public:
  Console(TextScreen& screen, std::function<void()> bell);

  void Write(std::uint8_t byte);
  void Write(std::string_view bytes);

  // Current attribute byte applied to newly written characters.
  std::uint8_t attribute() const;
  // True after "\e)3": bytes 80h-9Fh and E0h-FFh are graph characters.
  bool graph_mode() const;
  // True while the cursor stands in column 80 after a character was written
  // there.
  bool pending_wrap() const { return pending_wrap_; }

  // The attribute, the character set, the pending wrap and the saved cursor,
  // as bytes (memory_image.h); an escape sequence half written is not kept.
  void Save(ImageWriter& out) const;
  void Restore(ImageReader& in);

 private:
  using ControlHandler = void (Console::*)();
  using SequenceHandler = void (Console::*)(const EscapeSequence&);
  struct SequenceEntry {
    char final;
    SequenceHandler handler;
  };

  void WriteCharacter(std::uint8_t byte);
  void RunSequence(const EscapeSequence& sequence);
  static ControlHandler ControlHandlerFor(std::uint8_t byte);

  // Output of cells.
  void PutSingle(std::uint16_t code);
  void PutFullWidth(std::uint16_t code);
  void StartPrintable();
  void Advance();
  void PutBlank() { PutSingle(0x20); }

  // Cursor motion; each cancels a pending wrap.
  void MoveTo(int row, int column);
  void LineFeed();
  void ReverseLineFeed();
  void ClearScreen();
  int Bottom() const { return screen_.text_rows() - 1; }
  int Row() const { return screen_.cursor_row(); }
  int Column() const { return screen_.cursor_column(); }

  // Control bytes.
  void Bell();
  void Backspace();
  void Tab();
  void NewLine() { LineFeed(); }
  void CarriageReturn() { MoveTo(Row(), 0); }
  void CursorRightOne() { MoveTo(Row(), Column() + 1); }
  void Home() { MoveTo(0, 0); }

  // ESC [ sequences.
  void CursorPosition(const EscapeSequence& s);
  void EraseDisplay(const EscapeSequence& s);
  void EraseLine(const EscapeSequence& s);
  void DeleteLines(const EscapeSequence& s);
  void InsertLines(const EscapeSequence& s);
  void SaveCursor(const EscapeSequence&);
  void RestoreCursor(const EscapeSequence&);
  void CursorUp(const EscapeSequence& s) { MoveTo(Row() - s.Count(0), Column()); }
  void CursorDown(const EscapeSequence& s) { MoveTo(Row() + s.Count(0), Column()); }
  void CursorRight(const EscapeSequence& s) { MoveTo(Row(), Column() + s.Count(0)); }
  void CursorLeft(const EscapeSequence& s) { MoveTo(Row(), Column() - s.Count(0)); }
  void SelectAttribute(const EscapeSequence& s);
  void PrivateMode(const EscapeSequence& s);
  void SelectCharset(const EscapeSequence& s);
  void RawPosition(const EscapeSequence& s);

  // ESC x sequences.
  void IndexDown(const EscapeSequence&) { LineFeed(); }
  void NextLine(const EscapeSequence&) {
    CarriageReturn();
    LineFeed();
  }
  void IndexUp(const EscapeSequence&) { ReverseLineFeed(); }
  void ClearScreenSequence(const EscapeSequence&) { ClearScreen(); }

  TextScreen& screen_;
  std::function<void()> bell_;
  EscapeParser parser_;
  std::uint8_t attribute_ = kDefaultAttribute;
  bool graph_mode_ = false;
  bool pending_wrap_ = false;
  int saved_row_ = 0;
  int saved_column_ = 0;
  std::uint8_t lead_byte_ = 0;  // a Shift-JIS lead byte waiting for its trail byte

 public:
  static constexpr std::size_t kImageBytes = 4 + 2 * sizeof(int);
};

}  // namespace pc98
