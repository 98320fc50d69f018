// Pacing of the real-time hosts (window and terminal) against real time.
#pragma once

#include <cstdint>

namespace pc {

// The screen is shown at most 60 times a second.
inline constexpr uint64_t kPresentEveryUs = 1'000'000 / 60;

// A program that polls the keyboard in a loop must not spin a core: after
// every kIdleSleepEvery empty kbhits in a row the host sleeps kIdleSleepUs.
inline constexpr uint32_t kIdleSleepEvery = 64;
inline constexpr uint64_t kIdleSleepUs = 1000;
constexpr bool idle_sleep_due(uint32_t streak) {
  return streak % kIdleSleepEvery == 0;
}

// Charged work is a debt that real time pays off as it passes. Once the debt
// reaches the threshold the host sleeps it off, so a burst of port traffic
// or file transfers takes about as long as on the real hardware, while work
// spread thinly over time (and already slower than the real thing) never
// sleeps.
class Pacer {
 public:
  static constexpr uint64_t kThresholdNs = 1'000'000;

  // Adds `ns` of work at real time `now_ns`; returns how long to sleep now.
  uint64_t charge(uint64_t now_ns, uint64_t ns) {
    const uint64_t paid = now_ns > last_ns_ ? now_ns - last_ns_ : 0;
    debt_ns_ = debt_ns_ > paid ? debt_ns_ - paid : 0;
    last_ns_ = now_ns;
    debt_ns_ += ns;
    if (debt_ns_ < kThresholdNs) return 0;
    const uint64_t sleep = debt_ns_;
    debt_ns_ = 0;
    last_ns_ = now_ns + sleep;
    return sleep;
  }

 private:
  uint64_t debt_ns_ = 0;
  uint64_t last_ns_ = 0;
};

}  // namespace pc
