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

// A key whose code goes into the high byte; CAPS and KANA do not change it.
constexpr KeyRow HighByteKey(std::uint8_t scan, KeyCell plain, KeyCell shifted, KeyCell grph, KeyCell ctrl) {
  return {scan, CodeIn::kHighByte, {plain, shifted, plain, shifted, plain, shifted, grph, ctrl}};
}

constexpr KeyRow kRows[] = {
    Same(0x00, 0x1B),  // ESC
    Symbol(0x01, '1', '!', Kana(U'ﾇ'), Kana(U'ﾇ'), kNo, kNo),
    Symbol(0x02, '2', '"', Kana(U'ﾌ'), Kana(U'ﾌ'), kNo, kNo),
    Symbol(0x03, '3', '#', Kana(U'ｱ'), Kana(U'ｧ'), kNo, kNo),
    Symbol(0x04, '4', '$', Kana(U'ｳ'), Kana(U'ｩ'), kNo, kNo),
    Symbol(0x05, '5', '%', Kana(U'ｴ'), Kana(U'ｪ'), 0xF2, kNo),
    Symbol(0x06, '6', '&', Kana(U'ｵ'), Kana(U'ｫ'), 0xF3, kNo),
    Symbol(0x07, '7', '\'', Kana(U'ﾔ'), Kana(U'ｬ'), 0xF4, kNo),
    Symbol(0x08, '8', '(', Kana(U'ﾕ'), Kana(U'ｭ'), 0xF5, kNo),
    Symbol(0x09, '9', ')', Kana(U'ﾖ'), Kana(U'ｮ'), 0xF6, kNo),
    Symbol(0x0A, '0', '0', Kana(U'ﾜ'), Kana(U'ｦ'), 0xF7, kNo),
    Symbol(0x0B, '-', '=', Kana(U'ﾎ'), Kana(U'ﾎ'), 0x8C, kNo),
    Symbol(0x0C, '^', '`', Kana(U'ﾍ'), Kana(U'ﾍ'), 0x8B, 0x1E),
    Symbol(0x0D, '\\', '|', Kana(U'ｰ'), Kana(U'ｰ'), 0xF1, 0x1C),  // YEN: 5Ch shows as the yen sign
    Same(0x0E, 0x08),                                             // BS
    Same(0x0F, 0x09),                                             // TAB
    Letter(0x10, 'Q', U'ﾀ', U'ﾀ', 0x9C),
    Letter(0x11, 'W', U'ﾃ', U'ﾃ', 0x9D),
    Letter(0x12, 'E', U'ｲ', U'ｨ', 0xE4),
    Letter(0x13, 'R', U'ｽ', U'ｽ', 0xE5),
    Letter(0x14, 'T', U'ｶ', U'ｶ', 0xEE),
    Letter(0x15, 'Y', U'ﾝ', U'ﾝ', 0xEF),
    Letter(0x16, 'U', U'ﾅ', U'ﾅ', 0xF0),
    Letter(0x17, 'I', U'ﾆ', U'ﾆ', 0xE8),
    Letter(0x18, 'O', U'ﾗ', U'ﾗ', 0xE9),
    Letter(0x19, 'P', U'ｾ', U'ｾ', 0x8D),
    Symbol(0x1A, '@', '~', Kana(U'ﾞ'), Kana(U'ﾞ'), 0x8A, 0x00),
    Symbol(0x1B, '[', '{', Kana(U'ﾟ'), Kana(U'｢'), kNo, 0x1B),
    Same(0x1C, 0x0D),  // RETURN (and the keypad's ENTER)
    Letter(0x1D, 'A', U'ﾁ', U'ﾁ', 0x9E),
    Letter(0x1E, 'S', U'ﾄ', U'ﾄ', 0x9F),
    Letter(0x1F, 'D', U'ｼ', U'ｼ', 0xE6),
    Letter(0x20, 'F', U'ﾊ', U'ﾊ', 0xE7),
    Letter(0x21, 'G', U'ｷ', U'ｷ', 0xEC),
    Letter(0x22, 'H', U'ｸ', U'ｸ', 0xED),
    Letter(0x23, 'J', U'ﾏ', U'ﾏ', 0xEA),
    Letter(0x24, 'K', U'ﾉ', U'ﾉ', 0xEB),
    Letter(0x25, 'L', U'ﾘ', U'ﾘ', 0x8E),
    Symbol(0x26, ';', '+', Kana(U'ﾚ'), Kana(U'ﾚ'), 0x89, kNo),
    Symbol(0x27, ':', '*', Kana(U'ｹ'), Kana(U'ｹ'), 0x94, kNo),
    Symbol(0x28, ']', '}', Kana(U'ﾑ'), Kana(U'｣'), kNo, 0x1D),
    Letter(0x29, 'Z', U'ﾂ', U'ｯ', 0x80),
    Letter(0x2A, 'X', U'ｻ', U'ｻ', 0x81),
    Letter(0x2B, 'C', U'ｿ', U'ｿ', 0x82),
    Letter(0x2C, 'V', U'ﾋ', U'ﾋ', 0x83),
    Letter(0x2D, 'B', U'ｺ', U'ｺ', 0x84),
    Letter(0x2E, 'N', U'ﾐ', U'ﾐ', 0x85),
    Letter(0x2F, 'M', U'ﾓ', U'ﾓ', 0x86),
    Symbol(0x30, ',', '<', Kana(U'ﾈ'), Kana(U'､'), 0x87, kNo),
    Symbol(0x31, '.', '>', Kana(U'ﾙ'), Kana(U'｡'), 0x88, kNo),
    Symbol(0x32, '/', '?', Kana(U'ﾒ'), Kana(U'･'), 0x97, kNo),
    Symbol(0x33, kNo, '_', Kana(U'ﾛ'), Kana(U'ﾛ'), kNo, 0x1F),  // the RO key: nothing unshifted
    Same(0x34, ' '),                                            // SPACE
    HighByteKey(0x35, 0x35, 0xA5, 0x35, 0xB5),                  // XFER
    // ROLL UP, ROLL DOWN, INS, DEL and the cursor keys: scan code and 00h.
    Same(0x36, 0x00),
    Same(0x37, 0x00),
    Same(0x38, 0x00),
    Same(0x39, 0x00),
    Same(0x3A, 0x00),
    Same(0x3B, 0x00),
    Same(0x3C, 0x00),
    Same(0x3D, 0x00),
    HighByteKey(0x3E, 0x3E, 0xAE, kNo, kNo),  // HOME/CLR
    Same(0x3F, 0x00),                         // HELP
    // The keypad gives its ASCII character in every shift state, GRPH too,
    // so that GRPH held with a keypad direction still moves the cursor.
    Same(0x40, '-'),
    Same(0x41, '/'),
    Same(0x42, '7'),
    Same(0x43, '8'),
    Same(0x44, '9'),
    Same(0x45, '*'),
    Same(0x46, '4'),
    Same(0x47, '5'),
    Same(0x48, '6'),
    Same(0x49, '+'),
    Same(0x4A, '1'),
    Same(0x4B, '2'),
    Same(0x4C, '3'),
    Same(0x4D, '='),
    Same(0x4E, '0'),
    Same(0x4F, ','),
    Same(0x50, '.'),
    HighByteKey(0x51, 0x51, 0xA1, 0x51, 0xB1),  // NFER; CAPS leaves it unshifted, as it does XFER
    // vf1-vf5.
    HighByteKey(0x52, 0x52, 0xC2, kNo, 0xD2),
    HighByteKey(0x53, 0x53, 0xC3, kNo, 0xD3),
    HighByteKey(0x54, 0x54, 0xC4, kNo, 0xD4),
    HighByteKey(0x55, 0x55, 0xC5, kNo, 0xD5),
    HighByteKey(0x56, 0x56, 0xC6, kNo, 0xD6),
    // f1-f10.
    HighByteKey(0x62, 0x62, 0x82, kNo, 0x92),
    HighByteKey(0x63, 0x63, 0x83, kNo, 0x93),
    HighByteKey(0x64, 0x64, 0x84, kNo, 0x94),
    HighByteKey(0x65, 0x65, 0x85, kNo, 0x95),
    HighByteKey(0x66, 0x66, 0x86, kNo, 0x96),
    HighByteKey(0x67, 0x67, 0x87, kNo, 0x97),
    HighByteKey(0x68, 0x68, 0x88, kNo, 0x98),
    HighByteKey(0x69, 0x69, 0x89, kNo, 0x99),
    HighByteKey(0x6A, 0x6A, 0x8A, kNo, 0x9A),
    HighByteKey(0x6B, 0x6B, 0x8B, kNo, 0x9B),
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
    0x70, 0x71, 0x72, 0x73, 0x74,                                // SHIFT, CAPS, KANA, GRPH, CTRL
    0x52, 0x53, 0x54, 0x55, 0x56,                                // vf1-vf5
    0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B,  // f1-f10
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
