/*
 * Checks the beep's length, pitch, restart and silence by pulling samples straight from the tone,
 * with no sound device. Length is measured by counting non-zero samples, so it relies on the wave
 * never passing through zero while it sounds.
 */
#include "window/beep_tone.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Samples until the tone falls silent, filling in buffers of `chunk`.
int SoundingSamples(host::BeepTone& tone, int chunk, int limit) {
  std::vector<std::int16_t> buffer(static_cast<std::size_t>(chunk));
  int sounding = 0;
  // Whole buffers are filled, so the limit rounds up: 44100 in chunks of 512 reads 87 buffers,
  // 44544 samples.
  for (int done = 0; done < limit; done += chunk) {
    tone.Fill(buffer);
    for (std::int16_t s : buffer) sounding += s != 0 ? 1 : 0;
  }
  return sounding;
}

TEST(BeepToneTest, SoundsForOneHundredMillisecondsAtEveryRate) {
  for (int rate : {44100, 48000, 22050}) {
    host::BeepTone tone(rate);
    tone.Start();
    EXPECT_TRUE(tone.sounding());
    EXPECT_EQ(SoundingSamples(tone, 512, rate), rate / 10) << rate;
    EXPECT_FALSE(tone.sounding());
  }
}

TEST(BeepToneTest, IsASquareWaveOfTwoThousandHertz) {
  constexpr int kRate = 44100;
  host::BeepTone tone(kRate);
  tone.Start();
  std::vector<std::int16_t> samples(kRate / 10);
  tone.Fill(samples);
  int rising = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    EXPECT_EQ(std::abs(samples[i]), host::BeepTone::kAmplitude);
    if (samples[i - 1] < 0 && samples[i] > 0) ++rising;
  }
  // 200 periods in 100 ms; the first starts high, so 199 rising edges.
  EXPECT_EQ(rising, 199);
}

TEST(BeepToneTest, BellDuringABeepMakesItLastOneHundredMillisecondsFromThen) {
  constexpr int kRate = 48000;
  host::BeepTone tone(kRate);
  tone.Start();
  std::vector<std::int16_t> first(kRate / 20);  // 50 ms
  tone.Fill(first);
  tone.Start();
  // 2400 samples are already played; a bell that was ignored would leave 2400 more, one that added
  // its time 7200, a restart exactly 4800.
  EXPECT_EQ(SoundingSamples(tone, 480, kRate), kRate / 10);
}

TEST(BeepToneTest, IsSilentWithoutABell) {
  host::BeepTone tone(48000);
  EXPECT_FALSE(tone.sounding());
  EXPECT_EQ(SoundingSamples(tone, 256, 4800), 0);
}

}  // namespace
