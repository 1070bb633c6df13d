// The beeper on SDL's dummy audio device, which plays in real time to
// nowhere: no device is open while it is silent, a beep opens one without
// waiting for it, and the device is closed again once the tone has played
// out; a beep meanwhile keeps it open.
#include "window/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Whether the condition holds within the time; looked at every 5 ms.
bool Within(milliseconds limit, const std::function<bool()>& condition) {
  const auto end = steady_clock::now() + limit;
  while (steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return condition();
}

// Opens the beeper and waits until it has looked for its device; true when
// it found one.
bool OpenWithDevice(host::BeeperAudio& audio) {
  audio.Open();
  Within(milliseconds(5000), [&] { return audio.has_device() || audio.mute(); });
  return audio.has_device();
}

class BeeperAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(BeeperAudioTest, DeviceIsOpenOnlyWhileABeepPlays) {
  host::BeeperAudio audio;
  if (!OpenWithDevice(audio)) GTEST_SKIP() << "no dummy audio device";
  EXPECT_FALSE(audio.device_open()) << "a silent beeper keeps no device";

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const auto start = steady_clock::now();
    audio.Beep();
    EXPECT_LT(steady_clock::now() - start, milliseconds(20)) << "a beep never waits for the device";
    EXPECT_TRUE(Within(milliseconds(1000), [&] { return audio.device_open(); }));
    // The tone lasts 100 ms and the play-out follows it. The device's
    // buffer takes the last samples ahead of time, so only the tone itself
    // is a firm lower bound for the close.
    EXPECT_TRUE(Within(milliseconds(1000), [&] { return !audio.device_open(); }));
    EXPECT_GE(steady_clock::now() - start, milliseconds(host::BeepTone::kDurationMs));
  }
}

TEST_F(BeeperAudioTest, BeepsInARowKeepTheDeviceOpen) {
  host::BeeperAudio audio;
  if (!OpenWithDevice(audio)) GTEST_SKIP() << "no dummy audio device";
  audio.Beep();
  ASSERT_TRUE(Within(milliseconds(1000), [&] { return audio.device_open(); }));
  // Beeps every 100 ms for half a second: the device never closes between.
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_TRUE(audio.device_open()) << "beep " << i;
    audio.Beep();
  }
  EXPECT_TRUE(Within(milliseconds(1000), [&] { return !audio.device_open(); }));
}

TEST_F(BeeperAudioTest, EndsCleanlyWhileABeepPlays) {
  auto audio = std::make_unique<host::BeeperAudio>();
  if (!OpenWithDevice(*audio)) GTEST_SKIP() << "no dummy audio device";
  audio->Beep();
  const auto start = steady_clock::now();
  audio.reset();
  EXPECT_LT(steady_clock::now() - start, milliseconds(500));
}

// Without a device (SDL's file-writing driver on a folder that does not
// exist) the beeper is mute: a beep says it did not sound, and the sound
// system is shut again, its device watch with it. Asked to look again once
// the file can be written, the beeper finds the device and beeps.
TEST(BeeperWithoutDevice, IsMuteWithTheSoundSystemShutUntilAskedToLookAgain) {
  const auto folder = std::filesystem::temp_directory_path() / ("velkor-audio-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (folder / "beep.raw").c_str(), 1);
  {
    host::BeeperAudio audio;
    EXPECT_FALSE(OpenWithDevice(audio));
    EXPECT_TRUE(audio.mute());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no sound system is kept without a device";
    EXPECT_FALSE(audio.Beep()) << "a mute beep is shown by the caller";
    EXPECT_FALSE(audio.LookAgain()) << "still no device";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    std::filesystem::create_directories(folder);
    EXPECT_TRUE(audio.LookAgain());
    EXPECT_FALSE(audio.mute());
    EXPECT_TRUE(audio.Beep());
    EXPECT_TRUE(Within(milliseconds(1000), [&] { return audio.device_open(); }));
    EXPECT_TRUE(Within(milliseconds(1000), [&] { return !audio.device_open(); }));
    EXPECT_GT(std::filesystem::file_size(folder / "beep.raw"), 0u) << "the beep was played";
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the sound system ends with the beeper";
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::filesystem::remove_all(folder);
}

}  // namespace
