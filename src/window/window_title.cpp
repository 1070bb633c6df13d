/*
 * Switches the title between lamps and a timed message; message_ends_ is both deadline and mark of
 * a showing message, so lamps changing meanwhile are only stored.
 */
#include "window/window_title.h"

namespace host {

void WindowTitle::ShowMessage(const std::string& text, pc98::Ticks now) {
  SDL_SetWindowTitle(window_, text.c_str());
  // A second message replaces the first and restarts the time.
  message_ends_ = now + kMessageTicks;
}

void WindowTitle::ShowLamps(const Lamps& lamps) {
  const bool changes =
      lamps.kana != lamps_.kana || lamps.caps != lamps_.caps || lamps.keypad_digits != lamps_.keypad_digits;
  lamps_ = lamps;
  if (changes && !message_ends_) SDL_SetWindowTitle(window_, TitleWithLamps(lamps).c_str());
}

bool WindowTitle::EndMessageIfDue(pc98::Ticks now) {
  if (!message_ends_ || now < *message_ends_) return false;
  message_ends_.reset();
  SDL_SetWindowTitle(window_, TitleWithLamps(lamps_).c_str());
  return true;
}

}  // namespace host
