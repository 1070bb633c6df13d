#include "keyboard.h"

#include <utility>

namespace pc98 {
namespace {

constexpr std::uint8_t kShiftStateBits = kShiftBit | kCapsBit | kKanaBit | kGrphBit | kCtrlBit;

bool IsLockKey(std::uint8_t scan_code) { return scan_code == scan::kCaps || scan_code == scan::kKana; }

// The characters DOS makes of keys whose key word has character code 00h.
struct DosControlKey {
  KeyWord word;
  std::uint8_t character;
};
constexpr DosControlKey kDosControlKeys[] = {
    {KeyWordOf(scan::kUp), 0x0B},       // up
    {KeyWordOf(scan::kDown), 0x0A},     // down
    {KeyWordOf(scan::kLeft), 0x08},     // left
    {KeyWordOf(scan::kRight), 0x0C},    // right
    {KeyWordOf(scan::kHomeClr), 0x1E},  // HOME
    {0xAE00, 0x1A},                     // SHIFT+HOME/CLR (CLR): its table value AEh in the high byte
};

// The main keyboard from ESC to SPACE; the keypad is left out so that '*'
// or '+' are typed on the main keys, as a user types them.
constexpr std::uint8_t kLastMainKey = scan::kSpace;

}  // namespace

Keyboard::Keyboard(std::function<void()> on_stop) : on_stop_(std::move(on_stop)) {}

void Keyboard::Press(std::uint8_t scan_code, Ticks now) {
  if (scan_code >= kScanCodes) return;
  if (IsLockKey(scan_code)) {
    SetDown(scan_code, !IsDown(scan_code));
    return;
  }
  if (IsDown(scan_code)) return;
  SetDown(scan_code, true);
  if (KeyRepeats(scan_code)) {
    repeating_key_ = scan_code;
    next_repeat_ = now + kRepeatDelay;
  }
  KeyDown(scan_code);
}

void Keyboard::Release(std::uint8_t scan_code, Ticks /*now*/) {
  if (scan_code >= kScanCodes || IsLockKey(scan_code)) return;
  SetDown(scan_code, false);
  if (repeating_key_ == scan_code) repeating_key_.reset();
}

void Keyboard::ReleaseAll(Ticks /*now*/) {
  const auto locks = static_cast<std::uint8_t>(matrix_[kShiftStateGroup] & (kCapsBit | kKanaBit));
  matrix_.fill(0);
  matrix_[kShiftStateGroup] = locks;
  repeating_key_.reset();
}

std::optional<Ticks> Keyboard::NextRepeat() const {
  if (!repeating_key_) return std::nullopt;
  return next_repeat_;
}

void Keyboard::Repeat(Ticks now) {
  // The keyboard repeats on its own clock: a late call catches up with
  // every repeat that fell due (a full buffer drops the surplus).
  while (repeating_key_ && next_repeat_ <= now) {
    next_repeat_ += kRepeatPeriod;
    KeyDown(*repeating_key_);
  }
}

bool Keyboard::HasKeyWord() const { return count_ > 0; }

KeyWord Keyboard::PopKeyWord() {
  if (count_ == 0) return 0;
  const KeyWord word = buffer_[head_];
  head_ = (head_ + 1) % kBufferWords;
  --count_;
  return word;
}

void Keyboard::Flush() { head_ = count_ = 0; }

std::uint8_t Keyboard::GroupState(int group) const { return matrix_[group & (kKeyGroups - 1)]; }

std::uint8_t Keyboard::ShiftState() const { return matrix_[kShiftStateGroup] & kShiftStateBits; }

bool Keyboard::IsDown(std::uint8_t scan_code) const {
  if (scan_code >= kScanCodes) return false;
  return (matrix_[KeyGroup(scan_code)] & KeyBit(scan_code)) != 0;
}

void Keyboard::SetDown(std::uint8_t scan_code, bool down) {
  const std::uint8_t bit = KeyBit(scan_code);
  std::uint8_t& group = matrix_[KeyGroup(scan_code)];
  group = static_cast<std::uint8_t>(down ? group | bit : group & ~bit);
}

void Keyboard::KeyDown(std::uint8_t scan_code) {
  if (scan_code == scan::kStop) {
    if (on_stop_) on_stop_();
    return;
  }
  StoreKeyWordFor(scan_code);
}

void Keyboard::StoreKeyWordFor(std::uint8_t scan_code) {
  const auto word = TranslateKey(scan_code, ShiftState());
  if (!word || count_ == kBufferWords) return;
  buffer_[(head_ + count_) % kBufferWords] = *word;
  ++count_;
  ++key_words_stored_;
}

std::optional<KeyWord> TranslateKey(std::uint8_t scan_code, std::uint8_t shift_state) {
  return KeyTableWord(SelectKeyTable(shift_state), scan_code);
}

std::optional<std::uint8_t> DosCharacter(KeyWord word) {
  const auto character = static_cast<std::uint8_t>(word & 0xFF);
  if (character != 0) return character;
  for (const DosControlKey& key : kDosControlKeys) {
    if (key.word == word) return key.character;
  }
  return std::nullopt;
}

std::optional<TypedKey> KeyForCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code < 0x20 || code > 0x7E) return std::nullopt;
  // Unshifted first, so that '0' (which SHIFT+0 gives too) is typed plain.
  for (const bool shift : {false, true}) {
    const KeyTableId table = shift ? KeyTableId::kShift : KeyTableId::kNormal;
    for (int scan_code = 0; scan_code <= kLastMainKey; ++scan_code) {
      const auto word = KeyTableWord(table, static_cast<std::uint8_t>(scan_code));
      if (word && (*word & 0xFF) == code) return TypedKey{static_cast<std::uint8_t>(scan_code), shift};
    }
  }
  return std::nullopt;
}

}  // namespace pc98
