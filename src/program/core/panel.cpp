// The status panel: its fixed text with the prompt box, the slot-size table,
// the size, format, colour and position fields.
#include "core/panel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "core/console_codes.h"
#include "core/geometry.h"
#include "core/message_area.h"
#include "machine/sjis.h"

namespace velkor {

namespace {

// These codes lie in the Shift-JIS lead-byte range, so BoxRow switches to graph mode before
// sending them and back to kanji mode afterwards.
constexpr char kBoxTopLeft = '\x98';
constexpr char kBoxTopRight = '\x99';
constexpr char kBoxBottomLeft = '\x9A';
constexpr char kBoxBottomRight = '\x9B';
constexpr char kBoxHorizontal = '\x95';
constexpr char kBoxVertical = '\x96';
constexpr int kBoxInnerWidth = 19;

// Rows 21 to 25 of the fixed text; they hold half-width katakana and are
// converted to Shift-JIS once.
constexpr const char* kReminderRows[] = {
    "\x1b[21;52HC=           M:move  F:f.box ",  "\x1b[22;52H･=( 0, 0)-1  =:pop   +:push   ",
    "\x1b[23;52HZ=( 0, 0)-1  T:test  P:pallet ", "\x1b[24;52HX=( 0, 0)-1  ^R,^A:read data  ",
    "\x1b[25;52H^X,^Y:ﾊﾝﾃﾝ   ^D,^F:make data ",
};

// `start` carries the cursor position and eight characters for columns 52 to 59. The left edge
// then falls on column 60, the 19 inner cells on 61 to 79 and the right edge on 80, so a label of
// another length would shift the box.
std::string BoxRow(const char* start, char left, char fill, char right) {
  return std::string(start) + kGraphMode + left + std::string(kBoxInnerWidth, fill) + right + kKanjiMode;
}

struct PanelTexts {
  std::string fixed_text;
  std::string colour_mark;  // "ﾛ"
};

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const PanelTexts& Texts() {
  static const PanelTexts texts = [] {
    PanelTexts t;
    t.fixed_text = kHideCursor;
    t.fixed_text += BoxRow("\x1b[18;52H        ", kBoxTopLeft, kBoxHorizontal, kBoxTopRight);
    t.fixed_text += BoxRow("\x1b[19;52HS=  x   ", kBoxVertical, ' ', kBoxVertical);
    t.fixed_text += BoxRow("\x1b[20;52HD=      ", kBoxBottomLeft, kBoxHorizontal, kBoxBottomRight);
    // Only these rows go through the conversion: the box codes appended above are single raw
    // bytes, not UTF-8.
    for (const char* row : kReminderRows) t.fixed_text += pc98::Utf8ToSjis(row);
    t.colour_mark = pc98::Utf8ToSjis("ﾛ");
    return t;
  }();
  return texts;
}

// The slot-size table rows as laid out from column 53; the four blanks after
// each ":" and " ~" take the hexadecimal start and end.
constexpr std::array<const char*, 6> SlotSizeTable = {
    "1:     2:     3:     4:     ", " ~      ~      ~      ~     ", "5:     6:     7:     8:     ",
    " ~      ~      ~      ~     ", "9:     A:     B:     C:     ", " ~      ~      ~      ~     ",
};
// Screen rows in pairs: the first of a pair shows the start addresses, the second the ends.
constexpr std::array<int, 6> kSlotSizeRowNumbers = {1, 2, 7, 8, 13, 14};
constexpr int kSlotSizeRowLength = 28;
constexpr int kSlotsPerRow = 4;

// Fills exactly four cells from the right and adds no terminator, so the text around them stays;
// bits above the lowest 16 are dropped.
void PutHex4(char* place, unsigned value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i) {
    place[i] = kDigits[value & 0x0F];
    value >>= 4;
  }
}

}  // namespace

// The value must be 0 to 99: 5 prints as " 5" and 37 as "37", but 100 would give a tens character
// beyond '9'. The attribute is not reset afterwards, so text printed next takes it over.
void NumberField(Program& program, int row, int column, int value) {
  char text[16];
  const char tens = value < 10 ? ' ' : static_cast<char>('0' + value / 10);
  std::snprintf(text, sizeof text, "\x1b[%cm\x1b[%02d;%02dH%c%c", program.panel.NumberFieldAttribute, row, column, tens,
                static_cast<char>('0' + value % 10));
  Print(program, text);
}

void SetNumberFieldAttribute(Program& program, char attribute) { program.panel.NumberFieldAttribute = attribute; }

void WritePanelText(Program& program) { Print(program, Texts().fixed_text); }

void ShowSlotSizeTable(Program& program) {
  // "\e[RR;53H" and 28 characters for each of the six rows, as one string.
  std::array<char, 6 * (8 + kSlotSizeRowLength) + 1> text{};
  const unsigned size = SlotDataSize(program.editor);
  char* out = text.data();
  for (std::size_t r = 0; r < SlotSizeTable.size(); ++r) {
    // Size 9 is the eight characters of the sequence and a NUL, which the row copied next
    // overwrites.
    out += std::snprintf(out, 9, "\x1b[%02d;53H", kSlotSizeRowNumbers[r]);
    std::copy_n(SlotSizeTable[r], kSlotSizeRowLength, out);
    const bool end_row = r % 2 == 1;
    for (int j = 0; j < kSlotsPerRow; ++j) {
      // With 512 bytes a slot, r = 3 and j = 1 give slot 6: it starts at 2560 (0A00h), and this
      // end row shows 3071 (0BFFh) at offset 9, after the first seven-character cell and a
      // two-character label.
      const unsigned slot = static_cast<unsigned>(r / 2 * kSlotsPerRow + j + 1);
      const unsigned start = (slot - 1) * size;
      PutHex4(out + 7 * j + 2, end_row ? start + size - 1 : start);
    }
    out += kSlotSizeRowLength;
  }
  Print(program, std::string_view(text.data(), static_cast<std::size_t>(out - text.data())));
}

void ShowSize(Program& program) {
  NumberField(program, 19, 54, SlotWidthDots(program.editor));
  NumberField(program, 19, 57, program.editor.SlotHeight);
  Beep(program);
}

void ShowFormatLabel(Program& program) {
  const EditorState& state = program.editor;
  const bool sixteen = state.ColourMode == kColourMode16;
  // The L plane is not part of this count: 3 means no T plane in both colour modes. All labels are
  // six characters long, so each covers the one before.
  if (state.DataPlaneCount == 3) {
    Print(program, sixteen ? "\x1b[20;54HBRGL  " : "\x1b[20;54HBRG   ");
  } else if (state.TPlanePolarity == 0) {
    Print(program, sixteen ? "\x1b[20;54HT0BRGL" : "\x1b[20;54HT0BRG ");
  } else {
    Print(program, sixteen ? "\x1b[20;54HT1BRGL" : "\x1b[20;54HT1BRG ");
  }
}

// In 16-colour mode the strip reaches column 70, so the blanks that take the
// old mark off reach that far too.
void ShowColourIndicator(Program& program, int colour) {
  const bool sixteen = program.editor.ColourMode == kColourMode16;
  char text[48];
  // Blanks first, then the cursor goes back to the column of the new mark: colour 0 is column 54,
  // colour 16 column 70.
  std::snprintf(text, sizeof text, "\x1b[21;54H%s\x1b[21;%02dH", sixteen ? "                 " : "           ",
                54 + colour);
  Print(program, text);
  Print(program, Texts().colour_mark);
}

// The columns match the blanks in kReminderRows: x at 55, y at 58 and, for the markers, the slot
// at 62.
void ShowCursorPosition(Program& program) {
  NumberField(program, 22, 55, program.editor.CursorX);
  NumberField(program, 22, 58, program.editor.CursorY);
}

// Both markers share one MarkerSlot, so the two rows end in the same label.
void ShowMarkers(Program& program) {
  const EditorState& state = program.editor;
  NumberField(program, 23, 55, state.MarkerZ.x);
  NumberField(program, 23, 58, state.MarkerZ.y);
  ShowSlotLabel(program, 23, state.MarkerSlot);
  NumberField(program, 24, 55, state.MarkerX.x);
  NumberField(program, 24, 58, state.MarkerX.y);
  ShowSlotLabel(program, 24, state.MarkerSlot);
}

void ShowSlotLabel(Program& program, int row, int slot) {
  char text[12];
  std::snprintf(text, sizeof text, "\x1b[%02d;62H%c", row, SlotLabel(slot));
  Print(program, text);
}

}  // namespace velkor
