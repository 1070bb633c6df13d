/*
 * Tracks held keys as one bit per scan code and queues key words in a ring buffer. Press sets the
 * key's bit before it stores a word, so the shift state passed to translation already includes
 * that key. Release clears the bit and leaves queued words alone.
 */
#include "keyboard.h"

namespace pc98 {

Keyboard::Keyboard(std::function<void()> on_stop) : on_stop_(std::move(on_stop)) {}

void Keyboard::Press(std::uint8_t scan_code, Ticks /*now*/) {
  // The upper bits pick the group, the low three the bit: 1Ch sets bit 4 of group 3.
  matrix_[scan_code >> 3] |= static_cast<std::uint8_t>(1u << (scan_code & 7));
  StoreKeyWordFor(scan_code);
}

void Keyboard::Release(std::uint8_t scan_code, Ticks /*now*/) {
  matrix_[scan_code >> 3] &= static_cast<std::uint8_t>(~(1u << (scan_code & 7)));
}

void Keyboard::ReleaseAll(Ticks /*now*/) { matrix_.fill(0); }
std::optional<Ticks> Keyboard::NextRepeat() const { return std::nullopt; }
void Keyboard::Repeat(Ticks /*now*/) {}
bool Keyboard::HasKeyWord() const { return count_ > 0; }

KeyWord Keyboard::PopKeyWord() {
  // There is no test for an empty buffer, so HasKeyWord must be true first.
  const KeyWord w = buffer_[head_];
  head_ = (head_ + 1) % kBufferWords;
  --count_;
  return w;
}

void Keyboard::Flush() { head_ = count_ = 0; }
std::uint8_t Keyboard::GroupState(int group) const { return matrix_[group]; }
std::uint8_t Keyboard::ShiftState() const { return matrix_[14]; }
bool Keyboard::IsDown(std::uint8_t scan_code) const { return (matrix_[scan_code >> 3] >> (scan_code & 7)) & 1; }

void Keyboard::StoreKeyWordFor(std::uint8_t scan_code) {
  const auto word = TranslateKey(scan_code, ShiftState());
  // A full buffer drops the new word and keeps the older ones.
  if (!word || count_ == kBufferWords) return;
  buffer_[(head_ + count_) % kBufferWords] = *word;
  ++count_;
  ++key_words_stored_;
}

std::optional<KeyWord> TranslateKey(std::uint8_t scan_code, std::uint8_t /*shift_state*/) {
  return static_cast<KeyWord>(scan_code << 8);
}
std::optional<std::uint8_t> DosCharacter(KeyWord word) { return static_cast<std::uint8_t>(word & 0xFF); }
std::optional<std::uint8_t> ScanCodeFromName(std::string_view) { return std::nullopt; }
std::optional<TypedKey> KeyForCharacter(char) { return std::nullopt; }

}  // namespace pc98
