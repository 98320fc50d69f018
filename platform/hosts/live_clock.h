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

// When the screen may next be shown: once a beat of kPresentEveryUs at the
// most. Nothing changes the screen during a wait, so a frame whose beat
// falls within one is shown as the wait starts; the beat stays, and so does
// the rate.
//
// A display that can hold a frame back until a given time lets the host
// hand a frame over before its beat, and so wake once for several frames.
class FrameBeat {
 public:
  enum class Send { kNot, kNow, kAtBeat };

  uint64_t next_us() const { return next_us_; }
  // Whether a frame is due when the screen stays as it is until `calm_until`
  // (now itself outside a wait).
  bool due(uint64_t calm_until) const { return next_us_ <= calm_until; }
  // How the frame of a screen that stays as it is until `calm_until` goes
  // out at `now`: once its beat has come, now; before it, at the beat when
  // the display can `hold` it, else now where `early` allows.
  Send send(uint64_t now, uint64_t calm_until, bool hold, bool early) const {
    if (next_us_ <= now) return Send::kNow;
    if (!due(calm_until)) return Send::kNot;
    if (hold) return Send::kAtBeat;
    return early ? Send::kNow : Send::kNot;
  }
  // A frame went out to show at `at`.
  void shown(uint64_t at) { next_us_ = std::max(next_us_, at) + kPresentEveryUs; }

 private:
  uint64_t next_us_ = 0;
};

// All times in nanoseconds; real time counts from the same start as machine
// time.
class LiveClock {
 public:
  // Ahead of real time by this much, the host sleeps until it is not.
  static constexpr uint64_t kSleepAheadNs = 1'000'000;
  // Behind real time by more than this, machine time catches up.
  static constexpr uint64_t kCatchUpNs = 100'000'000;

  // A host may let machine time run ahead of real time until a `horizon`,
  // such as its next frame, and so sleep once a frame rather than at every
  // wait: what the screen shows at each frame stays the same.

  uint64_t now_ns() const { return now_ns_; }
  // How far machine time is ahead of real time `real`.
  uint64_t lead_ns(uint64_t real) const { return now_ns_ > real ? now_ns_ - real : 0; }

  // Work or an idle poll at real time `real`; returns how long to sleep.
  uint64_t advance(uint64_t real, uint64_t ns, uint64_t horizon = 0) {
    now_ns_ += ns;
    return now_ns_ >= std::max(horizon, real + kSleepAheadNs) ? now_ns_ - real : 0;
  }
  // A wait for machine time `t` that ends before the horizon takes no real
  // time: machine time is t at once. Returns whether it was.
  bool run_ahead(uint64_t t, uint64_t horizon) {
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
