// The PC-9801 keyboard as the BIOS sees it: the key matrix (16 groups of 8
// keys, bit n of group g is scan code 8g + n), the CAPS and KANA locks, the
// BIOS key-word buffer (16 words; new keys are dropped when it is full), the
// translation of a key press into a key word for the current shift state, and
// the keyboard's own auto-repeat (typematic).
//
// The CAPS and KANA keys lock: a press turns the lock on or off, a release
// does nothing, and their bits in group 0Eh read 1 while the lock is on.
// Auto-repeat serves the most recently pressed key that repeats, while it is
// held: after kRepeatDelay and then every kRepeatPeriod it stores a new key
// word for the shift state of that moment; the key's matrix bit stays set.
// The key tables and the key names live in key_tables.h and key_names.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "clock.h"
#include "key_names.h"
#include "key_tables.h"
#include "scan_codes.h"

namespace pc98 {

class Keyboard {
 public:
  static constexpr int kBufferWords = 16;
  static constexpr Ticks kRepeatDelay = TicksFromMilliseconds(500);
  static constexpr Ticks kRepeatPeriod = TicksFromMilliseconds(60);

  // Called when STOP goes down; the machine raises interrupt 06h.
  explicit Keyboard(std::function<void()> on_stop = {});

  // Host side. A press of CAPS or KANA toggles its lock; their release does
  // nothing. Pressing a key that is already down is ignored.
  void Press(std::uint8_t scan_code, Ticks now);
  void Release(std::uint8_t scan_code, Ticks now);
  void ReleaseAll(Ticks now);

  // Auto-repeat: the time of the next repeat of the held key, if any, and the
  // repeat itself (a new key word; the matrix bit stays set).
  std::optional<Ticks> NextRepeat() const;
  void Repeat(Ticks now);

  // BIOS side.
  bool HasKeyWord() const;
  KeyWord PopKeyWord();
  void Flush();
  std::uint8_t GroupState(int group) const;  // INT 18h function 04h
  std::uint8_t ShiftState() const;           // INT 18h function 02h
  bool IsDown(std::uint8_t scan_code) const;

  // Bumped whenever a key word is stored, so drivers can see input arrive.
  std::uint64_t key_words_stored() const { return key_words_stored_; }

 private:
  void SetDown(std::uint8_t scan_code, bool down);
  // What a make code does: STOP calls on_stop_, other keys store their key
  // word for the current shift state.
  void KeyDown(std::uint8_t scan_code);
  void StoreKeyWordFor(std::uint8_t scan_code);

  std::function<void()> on_stop_;
  // Held keys; the CAPS and KANA bits of group 0Eh are the lock states.
  std::array<std::uint8_t, kKeyGroups> matrix_{};
  std::array<KeyWord, kBufferWords> buffer_{};
  int head_ = 0;
  int count_ = 0;
  std::optional<std::uint8_t> repeating_key_;
  Ticks next_repeat_ = 0;
  std::uint64_t key_words_stored_ = 0;
};

// The key word a key gives in a shift state, or nothing when the key stores
// no key word there (modifiers, STOP, COPY, unassigned cells).
std::optional<KeyWord> TranslateKey(std::uint8_t scan_code, std::uint8_t shift_state);

// What DOS character input (functions 07h, 08h) gives for a key word: its
// character code, the control codes of the cursor keys (up 0Bh, down 0Ah,
// left 08h, right 0Ch) and HOME/CLR (1Eh, SHIFT 1Ah), or nothing for other
// keys whose character code is 00h.
std::optional<std::uint8_t> DosCharacter(KeyWord word);

// How to type a character on the main keyboard: its key and whether SHIFT
// is needed. '\\' is the YEN key. Nothing for characters no key gives.
struct TypedKey {
  std::uint8_t scan_code;
  bool shift;
};
std::optional<TypedKey> KeyForCharacter(char c);

}  // namespace pc98
