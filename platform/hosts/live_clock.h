// Machine time of the hosts that run in real time. It moves on by the same
// rules as the headless host's clock (waits, charged work, idle polls), so a
// run depends only on its input and when the machine received it; the host
// paces it to real time.
#pragma once

#include <algorithm>
#include <cstdint>

namespace pc {

// A kbhit that finds nothing lets this much machine time pass, in every host.
inline constexpr uint64_t kIdleStepNs = 20'000;

// The screen is shown at most 60 times a second.
inline constexpr uint64_t kPresentEveryUs = 1'000'000 / 60;

// All times in nanoseconds; real time counts from the same start as machine
// time.
class LiveClock {
 public:
  // Ahead of real time by this much, the host sleeps until it is not.
  static constexpr uint64_t kSleepAheadNs = 1'000'000;
  // Behind real time by more than this, machine time catches up.
  static constexpr uint64_t kCatchUpNs = 100'000'000;

  uint64_t now_ns() const { return now_ns_; }

  // Work or an idle poll at real time `real`; returns how long to sleep.
  uint64_t advance(uint64_t real, uint64_t ns) {
    now_ns_ += ns;
    return now_ns_ >= real + kSleepAheadNs ? now_ns_ - real : 0;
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
