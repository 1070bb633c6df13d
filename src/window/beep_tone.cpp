#include "window/beep_tone.h"

#include <algorithm>

namespace host {

BeepTone::BeepTone(int sample_rate) : sample_rate_(sample_rate), duration_samples_(sample_rate * kDurationMs / 1000) {}

void BeepTone::Start() { remaining_.store(duration_samples_, std::memory_order_relaxed); }

void BeepTone::Fill(std::span<std::int16_t> samples) {
  const int remaining = remaining_.load(std::memory_order_relaxed);
  const int played = std::min(remaining, static_cast<int>(samples.size()));
  // One period is sample_rate_ phase units long; each sample moves the
  // phase on by the frequency.
  const std::int64_t period = sample_rate_;
  for (int i = 0; i < played; ++i) {
    samples[i] = phase_ < period / 2 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    phase_ = (phase_ + kFrequencyHz) % period;
  }
  std::fill(samples.begin() + played, samples.end(), std::int16_t{0});
  if (played == 0) {
    phase_ = 0;
    return;
  }
  // When a Start() came in meanwhile, the count it set stands.
  int expected = remaining;
  remaining_.compare_exchange_strong(expected, remaining - played, std::memory_order_relaxed);
}

}  // namespace host
