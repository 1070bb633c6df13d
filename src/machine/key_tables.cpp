#include "key_tables.h"

#include <array>

namespace pc98 {
namespace {

// A table cell: a byte value, or kNo for "no key word".
using KeyCell = std::uint16_t;
constexpr KeyCell kNo = 0x100;

// Where a key's table value goes in its key word.
enum class CodeIn : std::uint8_t { kLowByte, kHighByte };

struct KeyRow {
  std::uint8_t scan = 0;
  CodeIn code_in = CodeIn::kLowByte;
  // Indexed by KeyTableId.
  std::array<KeyCell, kKeyTableCount> cells{kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo};
};

// Half-width katakana and punctuation (U+FF61 to U+FF9F) are the single
// bytes A1h to DFh.
constexpr KeyCell Kana(char32_t c) { return static_cast<KeyCell>(c - U'\uFF61' + 0xA1); }

// A key that gives the same value in every shift state.
constexpr KeyRow Same(std::uint8_t scan, KeyCell value) {
  return {scan, CodeIn::kLowByte, {value, value, value, value, value, value, value, value}};
}

// A digit or punctuation key: CAPS does not change it.
constexpr KeyRow Symbol(std::uint8_t scan, KeyCell plain, KeyCell shifted, KeyCell kana, KeyCell kana_shifted,
                        KeyCell grph, KeyCell ctrl) {
  return {scan, CodeIn::kLowByte, {plain, shifted, plain, shifted, kana, kana_shifted, grph, ctrl}};
}

// A letter key: CAPS swaps the cases, CTRL gives the letter's control code.
constexpr KeyRow Letter(std::uint8_t scan, char upper, char32_t kana, char32_t kana_shifted, KeyCell grph) {
  const auto capital = static_cast<KeyCell>(static_cast<unsigned char>(upper));
  const auto small = static_cast<KeyCell>(upper + ('a' - 'A'));
  const auto control = static_cast<KeyCell>(upper & 0x1F);
  return {scan, CodeIn::kLowByte, {small, capital, capital, small, Kana(kana), Kana(kana_shifted), grph, control}};
}

// A key whose code goes into the high byte: its own scan code unshifted;
// CAPS and KANA do not change it.
constexpr KeyRow HighByteKey(std::uint8_t scan, KeyCell shifted, KeyCell grph, KeyCell ctrl) {
  return {scan, CodeIn::kHighByte, {scan, shifted, scan, shifted, scan, shifted, grph, ctrl}};
}

constexpr KeyRow kRows[] = {
    Same(scan::kEsc, 0x1B),
    Symbol(scan::kDigit1, '1', '!', Kana(U'ﾇ'), Kana(U'ﾇ'), kNo, kNo),
    Symbol(scan::kDigit2, '2', '"', Kana(U'ﾌ'), Kana(U'ﾌ'), kNo, kNo),
    Symbol(scan::kDigit3, '3', '#', Kana(U'ｱ'), Kana(U'ｧ'), kNo, kNo),
    Symbol(scan::kDigit4, '4', '$', Kana(U'ｳ'), Kana(U'ｩ'), kNo, kNo),
    Symbol(scan::kDigit5, '5', '%', Kana(U'ｴ'), Kana(U'ｪ'), 0xF2, kNo),
    Symbol(scan::kDigit6, '6', '&', Kana(U'ｵ'), Kana(U'ｫ'), 0xF3, kNo),
    Symbol(scan::kDigit7, '7', '\'', Kana(U'ﾔ'), Kana(U'ｬ'), 0xF4, kNo),
    Symbol(scan::kDigit8, '8', '(', Kana(U'ﾕ'), Kana(U'ｭ'), 0xF5, kNo),
    Symbol(scan::kDigit9, '9', ')', Kana(U'ﾖ'), Kana(U'ｮ'), 0xF6, kNo),
    Symbol(scan::kDigit0, '0', '0', Kana(U'ﾜ'), Kana(U'ｦ'), 0xF7, kNo),
    Symbol(scan::kMinus, '-', '=', Kana(U'ﾎ'), Kana(U'ﾎ'), 0x8C, kNo),
    Symbol(scan::kCaret, '^', '`', Kana(U'ﾍ'), Kana(U'ﾍ'), 0x8B, 0x1E),
    Symbol(scan::kYen, '\\', '|', Kana(U'ｰ'), Kana(U'ｰ'), 0xF1, 0x1C),  // 5Ch shows as the yen sign
    Same(scan::kBackspace, 0x08),
    Same(scan::kTab, 0x09),
    Letter(scan::kQ, 'Q', U'ﾀ', U'ﾀ', 0x9C),
    Letter(scan::kW, 'W', U'ﾃ', U'ﾃ', 0x9D),
    Letter(scan::kE, 'E', U'ｲ', U'ｨ', 0xE4),
    Letter(scan::kR, 'R', U'ｽ', U'ｽ', 0xE5),
    Letter(scan::kT, 'T', U'ｶ', U'ｶ', 0xEE),
    Letter(scan::kY, 'Y', U'ﾝ', U'ﾝ', 0xEF),
    Letter(scan::kU, 'U', U'ﾅ', U'ﾅ', 0xF0),
    Letter(scan::kI, 'I', U'ﾆ', U'ﾆ', 0xE8),
    Letter(scan::kO, 'O', U'ﾗ', U'ﾗ', 0xE9),
    Letter(scan::kP, 'P', U'ｾ', U'ｾ', 0x8D),
    Symbol(scan::kAt, '@', '~', Kana(U'ﾞ'), Kana(U'ﾞ'), 0x8A, 0x00),
    Symbol(scan::kLeftBracket, '[', '{', Kana(U'ﾟ'), Kana(U'｢'), kNo, 0x1B),
    Same(scan::kReturn, 0x0D),  // RETURN (and the keypad's ENTER)
    Letter(scan::kA, 'A', U'ﾁ', U'ﾁ', 0x9E),
    Letter(scan::kS, 'S', U'ﾄ', U'ﾄ', 0x9F),
    Letter(scan::kD, 'D', U'ｼ', U'ｼ', 0xE6),
    Letter(scan::kF, 'F', U'ﾊ', U'ﾊ', 0xE7),
    Letter(scan::kG, 'G', U'ｷ', U'ｷ', 0xEC),
    Letter(scan::kH, 'H', U'ｸ', U'ｸ', 0xED),
    Letter(scan::kJ, 'J', U'ﾏ', U'ﾏ', 0xEA),
    Letter(scan::kK, 'K', U'ﾉ', U'ﾉ', 0xEB),
    Letter(scan::kL, 'L', U'ﾘ', U'ﾘ', 0x8E),
    Symbol(scan::kSemicolon, ';', '+', Kana(U'ﾚ'), Kana(U'ﾚ'), 0x89, kNo),
    Symbol(scan::kColon, ':', '*', Kana(U'ｹ'), Kana(U'ｹ'), 0x94, kNo),
    Symbol(scan::kRightBracket, ']', '}', Kana(U'ﾑ'), Kana(U'｣'), kNo, 0x1D),
    Letter(scan::kZ, 'Z', U'ﾂ', U'ｯ', 0x80),
    Letter(scan::kX, 'X', U'ｻ', U'ｻ', 0x81),
    Letter(scan::kC, 'C', U'ｿ', U'ｿ', 0x82),
    Letter(scan::kV, 'V', U'ﾋ', U'ﾋ', 0x83),
    Letter(scan::kB, 'B', U'ｺ', U'ｺ', 0x84),
    Letter(scan::kN, 'N', U'ﾐ', U'ﾐ', 0x85),
    Letter(scan::kM, 'M', U'ﾓ', U'ﾓ', 0x86),
    Symbol(scan::kComma, ',', '<', Kana(U'ﾈ'), Kana(U'､'), 0x87, kNo),
    Symbol(scan::kPeriod, '.', '>', Kana(U'ﾙ'), Kana(U'｡'), 0x88, kNo),
    Symbol(scan::kSlash, '/', '?', Kana(U'ﾒ'), Kana(U'･'), 0x97, kNo),
    Symbol(scan::kUnderscore, kNo, '_', Kana(U'ﾛ'), Kana(U'ﾛ'), kNo, 0x1F),  // the RO key: nothing unshifted
    Same(scan::kSpace, ' '),
    HighByteKey(scan::kXfer, 0xA5, scan::kXfer, 0xB5),
    // ROLL UP, ROLL DOWN, INS, DEL and the cursor keys: scan code and 00h.
    Same(scan::kRollUp, 0x00),
    Same(scan::kRollDown, 0x00),
    Same(scan::kIns, 0x00),
    Same(scan::kDel, 0x00),
    Same(scan::kUp, 0x00),
    Same(scan::kLeft, 0x00),
    Same(scan::kRight, 0x00),
    Same(scan::kDown, 0x00),
    HighByteKey(scan::kHomeClr, 0xAE, kNo, kNo),
    Same(scan::kHelp, 0x00),
    // The keypad gives its ASCII character in every shift state, GRPH too,
    // so that GRPH held with a keypad direction still moves the cursor.
    Same(scan::kKeypadMinus, '-'),
    Same(scan::kKeypadSlash, '/'),
    Same(scan::kKeypad7, '7'),
    Same(scan::kKeypad8, '8'),
    Same(scan::kKeypad9, '9'),
    Same(scan::kKeypadAsterisk, '*'),
    Same(scan::kKeypad4, '4'),
    Same(scan::kKeypad5, '5'),
    Same(scan::kKeypad6, '6'),
    Same(scan::kKeypadPlus, '+'),
    Same(scan::kKeypad1, '1'),
    Same(scan::kKeypad2, '2'),
    Same(scan::kKeypad3, '3'),
    Same(scan::kKeypadEquals, '='),
    Same(scan::kKeypad0, '0'),
    Same(scan::kKeypadComma, ','),
    Same(scan::kKeypadPeriod, '.'),
    HighByteKey(scan::kNfer, 0xA1, scan::kNfer, 0xB1),  // CAPS leaves NFER unshifted, as it does XFER
    // vf1-vf5.
    HighByteKey(scan::kVf1, 0xC2, kNo, 0xD2),
    HighByteKey(scan::kVf2, 0xC3, kNo, 0xD3),
    HighByteKey(scan::kVf3, 0xC4, kNo, 0xD4),
    HighByteKey(scan::kVf4, 0xC5, kNo, 0xD5),
    HighByteKey(scan::kVf5, 0xC6, kNo, 0xD6),
    // f1-f10.
    HighByteKey(scan::kF1, 0x82, kNo, 0x92),
    HighByteKey(scan::kF2, 0x83, kNo, 0x93),
    HighByteKey(scan::kF3, 0x84, kNo, 0x94),
    HighByteKey(scan::kF4, 0x85, kNo, 0x95),
    HighByteKey(scan::kF5, 0x86, kNo, 0x96),
    HighByteKey(scan::kF6, 0x87, kNo, 0x97),
    HighByteKey(scan::kF7, 0x88, kNo, 0x98),
    HighByteKey(scan::kF8, 0x89, kNo, 0x99),
    HighByteKey(scan::kF9, 0x8A, kNo, 0x9A),
    HighByteKey(scan::kF10, 0x8B, kNo, 0x9B),
};

// The rows by scan code; keys without a row (STOP, COPY, the modifiers and
// unused codes) store no key word in any state.
constexpr std::array<KeyRow, kScanCodes> IndexRows() {
  std::array<KeyRow, kScanCodes> by_scan{};
  for (auto& row : by_scan) row.scan = 0xFF;
  for (const KeyRow& row : kRows) by_scan[row.scan] = row;
  return by_scan;
}
constexpr auto kByScan = IndexRows();

constexpr bool EachScanListedOnce() {
  std::array<int, kScanCodes> seen{};
  for (const KeyRow& row : kRows) {
    if (row.scan >= kScanCodes || ++seen[row.scan] > 1) return false;
  }
  return true;
}
static_assert(EachScanListedOnce(), "every key row needs its own scan code");

constexpr std::uint8_t kNonRepeating[] = {
    scan::kShift, scan::kCaps, scan::kKana, scan::kGrph, scan::kCtrl,  // modifiers and locks
    scan::kVf1,   scan::kVf2,  scan::kVf3,  scan::kVf4,  scan::kVf5,   // vf1-vf5
    scan::kF1,    scan::kF2,   scan::kF3,   scan::kF4,   scan::kF5,    // f1-f5
    scan::kF6,    scan::kF7,   scan::kF8,   scan::kF9,   scan::kF10,   // f6-f10
};

}  // namespace

KeyTableId SelectKeyTable(std::uint8_t shift_state) {
  const bool shift = (shift_state & kShiftBit) != 0;
  if ((shift_state & kCtrlBit) != 0) return KeyTableId::kCtrl;
  if ((shift_state & kGrphBit) != 0) return KeyTableId::kGrph;
  if ((shift_state & kKanaBit) != 0) return shift ? KeyTableId::kKanaShift : KeyTableId::kKana;
  if ((shift_state & kCapsBit) != 0) return shift ? KeyTableId::kCapsShift : KeyTableId::kCaps;
  return shift ? KeyTableId::kShift : KeyTableId::kNormal;
}

std::optional<KeyWord> KeyTableWord(KeyTableId table, std::uint8_t scan_code) {
  if (scan_code >= kScanCodes) return std::nullopt;
  const KeyRow& row = kByScan[scan_code];
  const KeyCell cell = row.cells[static_cast<int>(table)];
  if (cell == kNo) return std::nullopt;
  if (row.code_in == CodeIn::kHighByte) return static_cast<KeyWord>(cell << 8);
  return static_cast<KeyWord>(scan_code << 8 | cell);
}

bool KeyRepeats(std::uint8_t scan_code) {
  for (const std::uint8_t key : kNonRepeating) {
    if (key == scan_code) return false;
  }
  return scan_code < kScanCodes;
}

}  // namespace pc98
