// The PC speaker as a square wave for an audio stream.
#pragma once

#include <atomic>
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

// The speaker between the program, which turns it on and off at any moment,
// and the audio thread, which reads it once a buffer. A tone turned on
// sounds for at least kMinToneMs even when it is turned off sooner; tones
// turned on and off several times before the next buffer sound once, as the
// last of them.
class Speaker {
 public:
  static constexpr int kMinToneMs = 12;

  Speaker(int sample_rate, int16_t amplitude) : wave_(sample_rate, amplitude), rate_(sample_rate) {}

  // Program thread.
  void set(unsigned hz) {
    hz_.store(hz);
    if (hz) started_.store(hz);
  }
  unsigned hz() const { return hz_.load(); }

  // Audio thread.
  void fill(int16_t* out, int samples);

 private:
  SquareWave wave_;
  int rate_;
  std::atomic<unsigned> hz_{0}, started_{0};
  unsigned held_hz_ = 0;  // the tone being held, and for how many more samples
  int held_left_ = 0;
};

}  // namespace pc
