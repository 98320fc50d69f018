// Machine time of the hosts that run in real time. It moves on by the same
// rules as the headless host's clock (waits, charged work, idle polls), so a
// run depends only on its input and when the machine received it; the host
// paces it to real time.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/machine/machine.h"

namespace pc {

// A kbhit that finds nothing lets this much machine time pass, in every host.
inline constexpr uint64_t kIdleStepNs = 20'000;

// The screen is shown at most 60 times a second.
inline constexpr uint64_t kPresentEveryUs = 1'000'000 / 60;

// When a host looks at the screen for damage and presents it: at most once
// a frame, and a look that finds nothing new does not put the next present
// off. Once the program has taken the keys it was given, the host looks at
// every service point for a frame and presents what it draws for them at
// once. Real time, in microseconds.
class FramePacer {
 public:
  // Whether to look at the screen at `now`, and when it is next due.
  bool due(uint64_t now) const { return now >= next_look_us_; }
  uint64_t next_us() const { return next_look_us_; }
  // At a service point: whether key bytes wait for the program before and
  // after its input is delivered.
  void keys(uint64_t now, bool waiting_before, bool waiting_after) {
    if (keys_waiting_ && !waiting_before) {
      eager_until_us_ = now + kPresentEveryUs;
      next_look_us_ = now;
    }
    keys_waiting_ = waiting_after;
  }
  // A look at `now`, which presented a frame or found nothing new.
  void looked(uint64_t now, bool presented) {
    if (presented) eager_until_us_ = 0;
    next_look_us_ = now < eager_until_us_ ? now : now + kPresentEveryUs;
  }
  // Something outside the screen (a new size) asks for a present now.
  void now() { next_look_us_ = 0; }

 private:
  uint64_t next_look_us_ = 0, eager_until_us_ = 0;
  bool keys_waiting_ = false;
};

// Whether key bytes wait for the program.
inline bool keys_waiting(const Machine& m) {
  return !m.keyboard.bytes.empty() || m.keyboard.pushed_back >= 0;
}

// All times in nanoseconds; real time counts from the same start as machine
// time.
class LiveClock {
 public:
  // Ahead of real time by this much, the host sleeps until it is not.
  static constexpr uint64_t kMaxLeadNs = 1'000'000;
  // Behind real time by more than this, machine time catches up.
  static constexpr uint64_t kCatchUpNs = 100'000'000;

  // A host may let machine time run ahead of real time until a `horizon`,
  // its next frame, and so sleep once a frame rather than at every wait:
  // what the screen shows at each frame stays the same.

  uint64_t now_ns() const { return now_ns_; }
  // How far machine time is ahead of real time `real`.
  uint64_t lead_ns(uint64_t real) const { return now_ns_ > real ? now_ns_ - real : 0; }

  // Work or an idle poll at real time `real`; returns how long to sleep.
  uint64_t advance(uint64_t real, uint64_t ns, uint64_t horizon = 0) {
    now_ns_ += ns;
    return now_ns_ >= std::max(horizon, real + kMaxLeadNs) ? now_ns_ - real : 0;
  }
  // A wait for machine time `t` that ends before the horizon takes no real
  // time: machine time is t at once. Returns whether it was.
  bool skip_wait(uint64_t t, uint64_t horizon) {
    if (t >= horizon) return false;
    now_ns_ = std::max(now_ns_, t);
    return true;
  }
  // A wait for machine time `t` ended at real time `real`: at `t`, or
  // earlier when input came first.
  void waited(uint64_t real, uint64_t t) { now_ns_ = std::max(now_ns_, std::min(t, real)); }
  // A stalled machine: when far behind real time, machine time jumps to it.
  // Returns the jump, 0 for none.
  uint64_t catch_up(uint64_t real) {
    if (real <= now_ns_ + kCatchUpNs) return 0;
    const uint64_t jump = real - now_ns_;
    now_ns_ = real;
    return jump;
  }

 private:
  uint64_t now_ns_ = 0;
};

}  // namespace pc
