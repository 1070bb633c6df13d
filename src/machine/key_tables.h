// The keyboard BIOS's translation tables: for each of the eight shift states
// (normal, SHIFT, CAPS, CAPS+SHIFT, KANA, KANA+SHIFT, GRPH, CTRL) and each
// scan code, the key word that a press stores, or no key word at all.
//
// Most keys store their scan code in the high byte and the table value in
// the low byte. A few keys (XFER, NFER, HOME/CLR, f1-f10, vf1-vf5) store the
// table value in the high byte and 00h in the low byte. SHIFT, CAPS, KANA,
// GRPH, CTRL, STOP and COPY never store a key word.
#pragma once

#include <cstdint>
#include <optional>

#include "scan_codes.h"

namespace pc98 {

// The character codes (low byte of the key word) of the control keys the
// program reads by code.
namespace key_code {
inline constexpr std::uint8_t kBackspace = 0x08;
inline constexpr std::uint8_t kReturn = 0x0D;
inline constexpr std::uint8_t kEsc = 0x1B;
}  // namespace key_code

enum class KeyTableId : std::uint8_t {
  kNormal,
  kShift,
  kCaps,
  kCapsShift,
  kKana,
  kKanaShift,
  kGrph,
  kCtrl,
};
inline constexpr int kKeyTableCount = 8;

// The table a shift-state byte selects: CTRL beats GRPH beats the rest, and
// the KANA lock overrides the CAPS lock.
KeyTableId SelectKeyTable(std::uint8_t shift_state);

// The key word of a key in one table; nothing for cells without one and for
// scan codes outside the keyboard.
std::optional<KeyWord> KeyTableWord(KeyTableId table, std::uint8_t scan_code);

// Whether the keyboard's auto-repeat repeats the key while it is held. The
// modifiers, the locks and the function keys do not repeat.
bool KeyRepeats(std::uint8_t scan_code);

}  // namespace pc98
