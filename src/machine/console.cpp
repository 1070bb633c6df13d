/*
 * Runs a byte stream against the text screen. Each byte first settles a waiting lead byte, then
 * goes to the escape parser, and is drawn or run as a control only if the parser does not take it.
 * Finished sequences are looked up in tables of member functions. Cursor position lives in the
 * screen; this class adds the attribute, the character set, the saved position and the pending
 * wrap, which cell output sets and cursor motion clears.
 */
#include "console.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pc98 {
namespace {

// Columns count from 0 here, so the column 80 of the comments is 79.
constexpr int kLastColumn = TextScreen::kColumns - 1;
constexpr int kTabWidth = 8;

}  // namespace

Console::Console(TextScreen& screen, std::function<void()> bell) : screen_(screen), bell_(std::move(bell)) {}

std::uint8_t Console::attribute() const { return attribute_; }
bool Console::graph_mode() const { return graph_mode_; }

void Console::Write(std::string_view bytes) {
  // The cast keeps bytes from 80h up positive where char is signed. State carries over between
  // calls, so a pair or sequence may be split across them.
  for (const char c : bytes) Write(static_cast<std::uint8_t>(c));
}

void Console::Write(std::uint8_t byte) {
  if (lead_byte_ != 0) {
    // Cleared before anything is drawn, so the byte is handled once and afresh: 82h A0h draws code
    // 82A0h, while 82h 0Dh draws a blank and then returns the carriage.
    const std::uint8_t lead = std::exchange(lead_byte_, 0);
    if (IsKanjiTrail(byte)) {
      PutFullWidth(static_cast<std::uint16_t>(lead << 8 | byte));
      return;
    }
    PutBlank();  // a lead byte on its own; the byte after it is taken as it is
  }
  switch (parser_.Feed(byte)) {
    case EscapeParser::Step::kNotEscape:
      WriteCharacter(byte);
      break;
    case EscapeParser::Step::kComplete:
      RunSequence(parser_.sequence());
      break;
    case EscapeParser::Step::kPending:
    case EscapeParser::Step::kSwallowed:
      break;
  }
}

void Console::WriteCharacter(std::uint8_t byte) {
  if (byte < 0x20) {
    if (const ControlHandler handler = ControlHandlerFor(byte)) {
      (this->*handler)();
    } else {
      PutSingle(byte);  // the font has a glyph for every other control byte
    }
    return;
  }
  if (byte == 0x7F) return PutBlank();
  // Nothing is drawn until the next byte tells whether this is a pair. In graph mode the same byte
  // is a character of its own.
  if (!graph_mode_ && IsKanjiLead(byte)) {
    lead_byte_ = byte;
    return;
  }
  PutSingle(byte);
}

Console::ControlHandler Console::ControlHandlerFor(std::uint8_t byte) {
  // Slots not assigned stay null, which tells WriteCharacter to draw the byte's glyph. The index
  // must be below 20h; the caller checks that.
  static constexpr auto kHandlers = [] {
    std::array<ControlHandler, 0x20> handlers{};
    handlers[0x00] = &Console::PutBlank;
    handlers[0x07] = &Console::Bell;
    handlers[0x08] = &Console::Backspace;
    handlers[0x09] = &Console::Tab;
    handlers[0x0A] = &Console::NewLine;
    handlers[0x0D] = &Console::CarriageReturn;
    handlers[0x1A] = &Console::ClearScreen;
    handlers[0x1C] = &Console::CursorRightOne;
    handlers[0x1E] = &Console::Home;
    return handlers;
  }();
  return kHandlers[byte];
}

// The kind and marker pick the table before the final byte is compared, because finals repeat: M
// deletes lines after ESC [ but moves the cursor up straight after ESC.
void Console::RunSequence(const EscapeSequence& sequence) {
  static constexpr SequenceEntry kCsiHandlers[] = {
      {'H', &Console::CursorPosition},  {'f', &Console::CursorPosition}, {'J', &Console::EraseDisplay},
      {'K', &Console::EraseLine},       {'M', &Console::DeleteLines},    {'L', &Console::InsertLines},
      {'s', &Console::SaveCursor},      {'u', &Console::RestoreCursor},  {'A', &Console::CursorUp},
      {'B', &Console::CursorDown},      {'C', &Console::CursorRight},    {'D', &Console::CursorLeft},
      {'m', &Console::SelectAttribute},
  };
  static constexpr SequenceEntry kPrivateHandlers[] = {{'h', &Console::PrivateMode}, {'l', &Console::PrivateMode}};
  static constexpr SequenceEntry kSingleHandlers[] = {
      {'D', &Console::IndexDown},
      {'E', &Console::NextLine},
      {'M', &Console::IndexUp},
      {'*', &Console::ClearScreenSequence},
  };
  // Stays empty for a marker without a table, so the search finds nothing and the sequence is
  // ignored.
  std::span<const SequenceEntry> table;
  switch (sequence.kind) {
    case EscapeSequence::Kind::kCsi:
      if (sequence.marker == 0) table = kCsiHandlers;
      if (sequence.marker == '>') table = kPrivateHandlers;
      break;
    case EscapeSequence::Kind::kSingle:
      table = kSingleHandlers;
      break;
    case EscapeSequence::Kind::kCharset:
      return SelectCharset(sequence);
    case EscapeSequence::Kind::kPosition:
      return RawPosition(sequence);
  }
  const auto entry =
      std::find_if(table.begin(), table.end(), [&](const SequenceEntry& e) { return e.final == sequence.final; });
  if (entry != table.end()) (this->*entry->handler)(sequence);
}

// --- Cells ---

void Console::PutSingle(std::uint16_t code) {
  StartPrintable();
  screen_.Cell(Row(), Column()) = TextCell{code, attribute_, CellPart::kSingle};
  screen_.Touch();
  Advance();
}

void Console::PutFullWidth(std::uint16_t code) {
  StartPrintable();
  // Reached when the cursor was moved to column 79 without writing there. That cell keeps its
  // content and the pair goes to columns 0 and 1 of the next row, so the first Advance() below can
  // always step right.
  if (Column() == kLastColumn) {
    CarriageReturn();  // a full-width character never starts in column 80
    LineFeed();
  }
  screen_.Cell(Row(), Column()) = TextCell{code, attribute_, CellPart::kLeftHalf};
  Advance();
  screen_.Cell(Row(), Column()) = TextCell{code, attribute_, CellPart::kRightHalf};
  screen_.Touch();
  Advance();
}

// Carries out a wrap put off by Advance(). It must run before the cell is addressed, or the
// character would overwrite column 79.
void Console::StartPrintable() {
  if (!pending_wrap_) return;
  CarriageReturn();
  LineFeed();
}

void Console::Advance() {
  if (Column() == kLastColumn) {
    pending_wrap_ = true;
  } else {
    screen_.SetCursor(Row(), Column() + 1);
  }
}

// --- Cursor motion ---

void Console::MoveTo(int row, int column) {
  pending_wrap_ = false;
  // Callers pass unchecked targets and rely on this clamp: a backspace in column 0 stays there,
  // and a huge count stops at the edge.
  screen_.SetCursor(std::clamp(row, 0, Bottom()), std::clamp(column, 0, kLastColumn));
}

// Keeps the column. After a character in column 79, a bare LF cancels the wrap and the next
// character lands in column 79 of the row below.
void Console::LineFeed() {
  pending_wrap_ = false;
  if (Row() >= Bottom()) {
    screen_.ScrollUp(0, Bottom(), 1);
  } else {
    screen_.SetCursor(Row() + 1, Column());
  }
}

void Console::ReverseLineFeed() {
  pending_wrap_ = false;
  if (Row() == 0) {
    screen_.ScrollDown(0, Bottom(), 1);
  } else {
    screen_.SetCursor(Row() - 1, Column());
  }
}

void Console::ClearScreen() {
  screen_.EraseRows(0, Bottom());
  Home();
}

// --- Control bytes ---

void Console::Bell() {
  // Calling an empty std::function would throw.
  if (bell_) bell_();
}

void Console::Backspace() { MoveTo(Row(), Column() - 1); }

// Writes blanks over the cells it passes, at least one: from column 5 it fills 5 to 7 and stops at
// 8. In column 79 the cursor cannot advance, so the pending wrap ends the loop; otherwise it would
// run on into the next row.
void Console::Tab() {
  do {
    PutBlank();
  } while (!pending_wrap_ && Column() % kTabWidth != 0);
}

// --- ESC [ sequences ---

void Console::CursorPosition(const EscapeSequence& s) { MoveTo(s.Count(0) - 1, s.Count(1) - 1); }

// Modes 0 and 1 include the cursor's own cell and leave the cursor and a pending wrap alone; mode
// 2 also homes the cursor.
void Console::EraseDisplay(const EscapeSequence& s) {
  switch (s.Parameter(0)) {
    case 0:
      screen_.EraseCells(Row(), Column(), kLastColumn);
      screen_.EraseRows(Row() + 1, Bottom());
      break;
    case 1:
      screen_.EraseRows(0, Row() - 1);
      screen_.EraseCells(Row(), 0, Column());
      break;
    case 2:
      ClearScreen();
      break;
    default:
      break;
  }
}

void Console::EraseLine(const EscapeSequence& s) {
  switch (s.Parameter(0)) {
    case 0:
      screen_.EraseCells(Row(), Column(), kLastColumn);
      break;
    case 1:
      screen_.EraseCells(Row(), 0, Column());
      break;
    case 2:
      screen_.EraseCells(Row(), 0, kLastColumn);
      break;
    default:
      break;
  }
}

// Only rows from the cursor's down to the last text row move; those above stay.
void Console::DeleteLines(const EscapeSequence& s) {
  screen_.ScrollUp(Row(), Bottom(), s.Count(0));
  MoveTo(Row(), 0);
}

void Console::InsertLines(const EscapeSequence& s) {
  screen_.ScrollDown(Row(), Bottom(), s.Count(0));
  MoveTo(Row(), 0);
}

// One slot holding the position only: neither the attribute nor a pending wrap is saved with it.
void Console::SaveCursor(const EscapeSequence&) {
  saved_row_ = Row();
  saved_column_ = Column();
}

void Console::RestoreCursor(const EscapeSequence&) { MoveTo(saved_row_, saved_column_); }

// Replaces the attribute instead of adding to it: 4 followed by a separate 31 gives red without
// the 08h bit.
void Console::SelectAttribute(const EscapeSequence& s) { attribute_ = SgrAttribute(s.Parameters()); }

// ESC [ > 1 h / l hides / shows the function-key row, ESC [ > 5 h / l hides /
// shows the cursor.
void Console::PrivateMode(const EscapeSequence& s) {
  const bool set = s.final == 'h';
  for (const int mode : s.Parameters()) {
    if (mode == 1) screen_.SetFunctionRowShown(!set);
    if (mode == 5) screen_.SetCursorVisible(!set);
  }
}

void Console::SelectCharset(const EscapeSequence& s) {
  if (s.final != '0' && s.final != '3') return;
  graph_mode_ = s.final == '3';
  screen_.SetFunctionRowGraphMark(graph_mode_);
}

// Both bytes are offset by 20h: 25h 2Ah means row 5, column 10, counted from 0.
void Console::RawPosition(const EscapeSequence& s) { MoveTo(s.Parameter(0) - 0x20, s.Parameter(1) - 0x20); }

// Restore() must read the same fields in the same order, and kImageBytes counts them: four single
// bytes and two ints.
void Console::Save(ImageWriter& out) const {
  out.Value(attribute_);
  out.Value(graph_mode_);
  out.Value(pending_wrap_);
  out.Value(lead_byte_);
  out.Value(saved_row_);
  out.Value(saved_column_);
}

void Console::Restore(ImageReader& in) {
  in.Value(attribute_);
  in.Value(graph_mode_);
  in.Value(pending_wrap_);
  in.Value(lead_byte_);
  in.Value(saved_row_);
  in.Value(saved_column_);
}

}  // namespace pc98
