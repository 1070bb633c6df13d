// The beeper on SDL audio: a device that plays the beep tone, paused while
// it is silent so that an idle window costs no audio work.
#pragma once

#include <SDL_audio.h>

#include <memory>
#include <string>

#include "host/sdl/beep_tone.h"

namespace host {

class BeeperAudio {
 public:
  BeeperAudio() = default;
  ~BeeperAudio();
  BeeperAudio(const BeeperAudio&) = delete;
  BeeperAudio& operator=(const BeeperAudio&) = delete;

  // Opens the default output device; false with a reason when there is none
  // (the beeper then stays mute).
  bool Open(std::string* error);
  // A BEL: starts the tone or makes it last 100 ms from now. Never blocks.
  void Beep();
  // Pauses the device once the tone is over; called from the waits.
  void PauseWhenSilent();
  bool playing() const { return playing_; }

 private:
  static void Callback(void* self, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<BeepTone> tone_;
  bool playing_ = false;
  Uint64 last_beep_ms_ = 0;
};

}  // namespace host
