#include "window/audio.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>

#include "window/quiet_stderr.h"

namespace host {

BeeperAudio::~BeeperAudio() {
  if (worker_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    worker_.join();
  }
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SDL_AudioDeviceID BeeperAudio::OpenDevice(SDL_AudioSpec* have) {
  SDL_AudioSpec want{};
  want.freq = format_.freq != 0 ? format_.freq : 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  // About 21 ms a buffer: a beep starts without a noticeable delay, and the
  // audio thread wakes only about fifty times a second while it plays.
  want.samples = 1024;
  want.callback = &BeeperAudio::Callback;
  want.userdata = this;
  const QuietStderr quiet;
  // The tone is generated at whatever rate the device runs; once found, the
  // rate stays (SDL converts should the device change).
  const int changes = format_.freq != 0 ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE;
  return SDL_OpenAudioDevice(nullptr, 0, &want, have, changes);
}

void BeeperAudio::Open() {
  // Starting the sound system and closing the device after finding it wait
  // for SDL's back end (tens of milliseconds), which the first screen need
  // not.
  worker_ = std::thread([this] {
    if (FindDevice()) Run();
  });
}

bool BeeperAudio::LookAgain() {
  if (!mute()) return true;
  // A worker that found nothing has ended (or is about to).
  if (worker_.joinable()) worker_.join();
  {
    const std::lock_guard lock(mutex_);
    mute_ = false;
    beep_pending_ = false;
  }
  if (!FindDevice()) return false;
  worker_ = std::thread([this] { Run(); });
  return true;
}

bool BeeperAudio::FindDevice() {
  bool started = false;
  {
    const QuietStderr quiet;
    started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (started && FindFormat()) return true;
  if (!started) std::fprintf(stderr, "velkor: no sound system (%s); the beeper is mute\n", SDL_GetError());
  // Without a device the sound system only costs: its device watch (ALSA's
  // hot-plug thread) wakes ten times a second.
  if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  const std::lock_guard lock(mutex_);
  mute_ = true;
  return false;
}

bool BeeperAudio::FindFormat() {
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = OpenDevice(&have);
  if (device == 0) {
    std::fprintf(stderr, "velkor: no audio device (%s); the beeper is mute\n", SDL_GetError());
    return false;
  }
  SDL_CloseAudioDevice(device);
  format_ = have;
  const std::lock_guard lock(mutex_);
  tone_ = std::make_unique<BeepTone>(have.freq);
  found_ = true;
  // A beep that came meanwhile sounds now.
  if (beep_pending_) tone_->Start();
  return true;
}

bool BeeperAudio::Beep() {
  {
    const std::lock_guard lock(mutex_);
    if (mute_) return false;
    if (tone_) tone_->Start();
    beep_pending_ = true;
  }
  wake_.notify_one();
  return true;
}

bool BeeperAudio::has_device() const {
  const std::lock_guard lock(mutex_);
  return found_;
}

bool BeeperAudio::mute() const {
  const std::lock_guard lock(mutex_);
  return mute_;
}

bool BeeperAudio::device_open() const {
  const std::lock_guard lock(mutex_);
  return device_ != 0;
}

void BeeperAudio::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return beep_pending_ || quit_; });
    if (quit_) return;
    beep_pending_ = false;
    lock.unlock();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = OpenDevice(&have);
    if (device != 0) SDL_PauseAudioDevice(device, 0);
    lock.lock();
    device_ = device;
    if (device == 0) continue;  // the device went away: this beep is mute
    PlayUntilSilent(lock);
    device_ = 0;
    lock.unlock();
    SDL_CloseAudioDevice(device);
    lock.lock();
  }
}

void BeeperAudio::PlayUntilSilent(std::unique_lock<std::mutex>& lock) {
  constexpr auto kPlayOut = std::chrono::milliseconds(kPlayOutMs);
  constexpr auto kToneCheck = std::chrono::milliseconds(BeepTone::kDurationMs / 4);
  for (;;) {
    beep_pending_ = false;
    // While the tone sounds, look again now and then; once it is silent,
    // wait out the play-out unless another beep comes.
    while (tone_->sounding() && !quit_) wake_.wait_for(lock, kToneCheck);
    if (quit_) return;
    if (!wake_.wait_for(lock, kPlayOut, [this] { return beep_pending_ || quit_; }) || quit_) return;
  }
}

void BeeperAudio::Callback(void* self, Uint8* stream, int length) {
  auto* audio = static_cast<BeeperAudio*>(self);
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  audio->tone_->Fill(std::span<std::int16_t>(samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

}  // namespace host
