#include "host/sdl/audio.h"

#include <SDL.h>

#include <cstdint>
#include <span>

#include "host/sdl/quiet_stderr.h"

namespace host {

BeeperAudio::~BeeperAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool BeeperAudio::Open(std::string* error) {
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 11 ms: a beep starts without a noticeable delay
  want.callback = &BeeperAudio::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The tone is generated at whatever rate the device runs.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    *error = SDL_GetError();
    return false;
  }
  tone_ = std::make_unique<BeepTone>(have.freq);
  return true;
}

void BeeperAudio::Beep() {
  if (device_ == 0) return;
  tone_->Start();
  last_beep_ms_ = SDL_GetTicks64();
  if (!playing_) {
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
  }
}

void BeeperAudio::PauseWhenSilent() {
  // Samples handed over just before the tone ended still have to play out.
  constexpr Uint64 kPlayOutMs = 300;
  if (!playing_ || tone_->sounding() || SDL_GetTicks64() - last_beep_ms_ < kPlayOutMs) return;
  SDL_PauseAudioDevice(device_, 1);
  playing_ = false;
}

void BeeperAudio::Callback(void* self, Uint8* stream, int length) {
  auto* audio = static_cast<BeeperAudio*>(self);
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  audio->tone_->Fill(std::span<std::int16_t>(samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

}  // namespace host
