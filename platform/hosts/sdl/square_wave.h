// The PC speaker as a square wave for an audio stream.
#pragma once

#include <cstdint>

namespace pc {

// The phase carries across buffers and frequency changes, and the level
// ramps in and out over a few milliseconds, so starting, stopping and
// changing the tone never clicks.
class SquareWave {
 public:
  SquareWave(int sample_rate, int16_t amplitude);

  // 0, or a tone above what the rate can carry, is silence.
  void set(unsigned hz);
  void fill(int16_t* out, int samples);

  int ramp_samples() const { return ramp_; }

 private:
  int rate_;
  int16_t amplitude_;
  int ramp_;
  uint32_t phase_ = 0;  // one period is 2^32
  uint32_t step_ = 0;   // of the tone playing or fading out
  int level_ = 0;       // 0 to ramp_
  bool on_ = false;
};

}  // namespace pc
