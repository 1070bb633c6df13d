// The beeper's tone: a 2,000 Hz square wave that sounds for 100 ms after
// each BEL; a BEL while it sounds starts the 100 ms again. Start() is called
// on the program's thread, Fill() on the audio thread; they share only an
// atomic count of samples still to play.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

namespace host {

class BeepTone {
 public:
  static constexpr int kFrequencyHz = 2000;
  static constexpr int kDurationMs = 100;
  static constexpr std::int16_t kAmplitude = 6000;

  explicit BeepTone(int sample_rate);

  void Start();
  bool sounding() const { return remaining_.load(std::memory_order_relaxed) > 0; }
  // Writes the next samples: the wave while the beep lasts, silence after.
  void Fill(std::span<std::int16_t> samples);

 private:
  int sample_rate_;
  int duration_samples_;
  std::atomic<int> remaining_{0};
  // Phase of the wave in units of 1 / sample_rate_ of a period, so that the
  // wave keeps its exact frequency at rates that are no multiple of it.
  std::int64_t phase_ = 0;
};

}  // namespace host
