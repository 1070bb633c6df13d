// The beeper on SDL's dummy audio device, which plays in real time to
// nowhere: a beep starts the device without waiting, and the device is
// paused again once the tone has played out.
#include "host/sdl/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

TEST(BeeperAudioTest, PlaysABeepAndPausesWhenItIsOver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  host::BeeperAudio audio;
  std::string error;
  if (!audio.Open(&error)) GTEST_SKIP() << "no dummy audio device: " << error;
  EXPECT_FALSE(audio.playing());

  const auto start = std::chrono::steady_clock::now();
  audio.Beep();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50)) << "a beep never blocks";
  EXPECT_TRUE(audio.playing());
  audio.PauseWhenSilent();
  EXPECT_TRUE(audio.playing()) << "the tone is still sounding";

  bool paused = false;
  for (int i = 0; i < 100 && !paused; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    audio.PauseWhenSilent();
    paused = !audio.playing();
  }
  EXPECT_TRUE(paused) << "the device is paused within two seconds of the beep";
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
