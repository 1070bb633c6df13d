// The beeper on SDL audio. The device is open only while a beep plays: SDL's
// audio thread wakes about a hundred times a second even when paused, so a
// silent window keeps no device. Starting the sound system, opening and
// closing happen on a thread of the beeper's own, so a beep never waits for
// the sound system; the tone is started before the device opens, so its
// first samples are the first played. Without a device the sound system is
// shut again (its device watch wakes ten times a second) and the beeper is
// mute until asked to look again.
#pragma once

#include <SDL_audio.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "window/beep_tone.h"

namespace host {

class BeeperAudio {
 public:
  // How long the device stays open after the tone ends: samples handed over
  // just before the end still have to play out (the sound systems hold
  // two buffers or so, about 40 ms).
  static constexpr int kPlayOutMs = 80;

  BeeperAudio() = default;
  ~BeeperAudio();
  BeeperAudio(const BeeperAudio&) = delete;
  BeeperAudio& operator=(const BeeperAudio&) = delete;

  // Looks for the default output device and its format on the beeper's
  // thread; without a sound system or a device, that says so on stderr, the
  // sound system is shut again and the beeper is mute.
  void Open();
  // A BEL: starts the tone or makes it last 100 ms from now; false when the
  // beeper is mute (the caller shows the beep instead). Never blocks.
  bool Beep();
  // When the beeper is mute, looks for a device again, now (tens of
  // milliseconds); true when there is one.
  bool LookAgain();
  // Whether a device was found: false while it is being looked for, and
  // when the beeper is mute.
  bool has_device() const;
  // Whether the beeper is mute for want of a device.
  bool mute() const;
  // Whether the device is open now (for tests).
  bool device_open() const;

 private:
  static void Callback(void* self, Uint8* stream, int length);
  SDL_AudioDeviceID OpenDevice(SDL_AudioSpec* have);
  // Starts the sound system and opens the device once for its format;
  // false, with the sound system shut and the beeper mute, when either
  // fails.
  bool FindDevice();
  // Opens the device once for its format; false when there is none.
  bool FindFormat();
  void Run();
  // Keeps the device open while the tone sounds and beeps keep coming.
  void PlayUntilSilent(std::unique_lock<std::mutex>& lock);

  SDL_AudioSpec format_{};          // what the device plays, as found by FindFormat
  std::unique_ptr<BeepTone> tone_;  // made by FindFormat
  bool mute_ = false;               // no device was found
  bool found_ = false;              // a device was found
  std::thread worker_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool beep_pending_ = false;
  bool quit_ = false;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace host
