/*
 * Produces the speaker's samples from a 32-bit phase that wraps once a period, scaled by a level
 * that moves one step a sample. Speaker::fill picks the tone, held or current, and SquareWave
 * writes it.
 */
#include "platform/hosts/sdl/square_wave.h"

#include <algorithm>

namespace pc {

SquareWave::SquareWave(int sample_rate, int16_t amplitude)
    : rate_(sample_rate),
      amplitude_(amplitude),
      ramp_(sample_rate / 500 > 0 ? sample_rate / 500 : 1) {}

void SquareWave::set(unsigned hz) {
  on_ = hz > 0 && hz < unsigned(rate_ / 2);
  // 1000 Hz at 48000 samples a second gives 2^32 / 48 = 89478485. Silence leaves the old step, so
  // the tone fades out at its own pitch.
  if (on_) step_ = uint32_t((uint64_t(hz) << 32) / uint64_t(rate_));
}

void SquareWave::fill(int16_t* out, int samples) {
  for (int i = 0; i < samples; ++i) {
    if (on_ && level_ < ramp_)
      ++level_;
    else if (!on_ && level_ > 0)
      --level_;
    const int v = amplitude_ * level_ / ramp_;
    out[i] = int16_t(phase_ < 0x80000000u ? v : -v);
    if (level_ > 0) phase_ += step_;
  }
}

void Speaker::fill(int16_t* out, int samples) {
  if (const unsigned started = started_.exchange(0)) {
    held_hz_ = started;
    held_left_ = rate_ * kMinToneMs / 1000;
  }
  while (samples > 0) {
    const unsigned now = hz_.load();
    // While a tone is held, silence plays it on; after that, what is set.
    const int n = held_left_ > 0 ? std::min(samples, held_left_) : samples;
    wave_.set(now == 0 && held_left_ > 0 ? held_hz_ : now);
    wave_.fill(out, n);
    out += n;
    samples -= n;
    held_left_ -= std::min(held_left_, n);
  }
}

}  // namespace pc
