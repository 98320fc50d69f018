// Machine time of the hosts that run in real time. It moves on by the same
// rules as the headless host's clock (waits, charged work, idle polls), so a
// run depends only on its input and when the machine received it; the host
// paces it to real time.
#pragma once

#include <algorithm>
#include <chrono>

#include "platform/hosts/host.h"
#include "platform/machine/machine.h"

namespace pc {

// A kbhit that finds nothing lets this much machine time pass, in every host.
inline constexpr MachineTime kIdleStep = std::chrono::microseconds(20);

// The screen is presented at most 60 times a second.
inline constexpr RealTime kFramePeriod = std::chrono::microseconds(1'000'000 / 60);

// When a host looks at the screen for damage and presents it: at most once
// a frame, and a look that finds nothing new does not put the next present
// off. Once the program has taken the keys it was given, the host looks at
// every service point for a frame and presents what it draws for them at
// once.
class FramePacer {
 public:
  // Whether to look at the screen at `now`, and when it is next due.
  bool due(RealTime now) const { return now >= next_look_; }
  RealTime next() const { return next_look_; }
  // At a service point: whether key bytes wait for the program before and
  // after its input is delivered.
  void keys(RealTime now, bool waiting_before, bool waiting_after) {
    if (keys_waiting_ && !waiting_before) {
      eager_until_ = now + kFramePeriod;
      next_look_ = now;
    }
    keys_waiting_ = waiting_after;
  }
  // A look at `now`, which presented a frame or found nothing new.
  void looked(RealTime now, bool presented) {
    if (presented) eager_until_ = {};
    next_look_ = now < eager_until_ ? now : now + kFramePeriod;
  }
  // Something outside the screen (a new size) asks for a present now.
  void now() { next_look_ = {}; }

 private:
  RealTime next_look_{}, eager_until_{};
  bool keys_waiting_ = false;
};

// Whether key bytes wait for the program.
inline bool keys_waiting(const Machine& m) {
  return !m.keyboard.bytes.empty() || m.keyboard.pushed_back >= 0;
}

// Real time counts from the same start as machine time.
class LiveClock {
 public:
  // Machine time past real time by this much, the host sleeps until it is not.
  static constexpr MachineTime kMaxLead = std::chrono::milliseconds(1);
  // Behind real time by more than this, machine time catches up.
  static constexpr MachineTime kCatchUp = std::chrono::milliseconds(100);

  // A host may let machine time run past real time until a `frame` time,
  // that of its next frame, and so sleep once a frame rather than at every
  // wait: what the screen shows at each frame stays the same.

  MachineTime now() const { return now_; }
  // How far machine time is past real time `real`.
  MachineTime lead(RealTime real) const { return now_ > real ? now_ - real : MachineTime{}; }

  // Work or an idle poll at real time `real`; returns how long to sleep.
  RealTime advance(RealTime real, MachineTime work, RealTime frame = {}) {
    now_ += work;
    return now_ >= std::max(frame, real + kMaxLead) ? now_ - real : RealTime{};
  }
  // A wait for machine time `t` that ends before the next frame's time
  // takes no real time: machine time is t at once. Returns whether it was.
  bool skip_wait(MachineTime t, RealTime frame) {
    if (t >= frame) return false;
    now_ = std::max(now_, t);
    return true;
  }
  // A wait for machine time `t` ended at real time `real`: at `t`, or
  // earlier when input came first.
  void waited(RealTime real, MachineTime t) { now_ = std::max(now_, std::min(t, real)); }
  // A stalled machine: when far behind real time, machine time jumps to it.
  // Returns the jump, 0 for none.
  MachineTime catch_up(RealTime real) {
    if (real <= now_ + kCatchUp) return {};
    const MachineTime jump = real - now_;
    now_ = real;
    return jump;
  }

 private:
  MachineTime now_{};
};

}  // namespace pc
