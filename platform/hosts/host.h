// A host runs the virtual PC: it owns the clock, input and presentation.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace pc {

// Machine time since power-on, and the work charged to it. Unsigned, so
// that a script's clock reaches as far as it always has.
using MachineTime = std::chrono::duration<uint64_t, std::nano>;
// The same in the microseconds the machine's timer counts in.
using MachineMicros = std::chrono::duration<uint64_t, std::micro>;
// Real time since power-on. The live hosts pace machine time to it, on
// the same scale, so the two compare directly.
using RealTime = MachineTime;

// A span as ppoll and nanosleep take it.
inline timespec to_timespec(RealTime span) {
  const auto s = std::chrono::duration_cast<std::chrono::duration<uint64_t>>(span);
  return {time_t(s.count()), long((span - s).count())};
}

class Host {
 public:
  virtual ~Host() = default;

  virtual MachineTime now() = 0;
  // Let machine time run on to `t`, or less when input arrives first. The
  // machine calls poll() again afterwards.
  virtual void wait_until(MachineTime t) = 0;
  // A wait for a key with nothing due before `t` (a getch with an empty
  // buffer). Defaults to wait_until.
  virtual void wait_input_until(MachineTime t) { wait_until(t); }
  // Work the real hardware would have spent time on.
  virtual void charge(MachineTime work) = 0;
  // A kbhit found nothing; `streak` counts such calls in a row.
  virtual void idle(uint32_t streak) = 0;
  // Feed due input into the machine; show the screen when it is due.
  virtual void poll() = 0;
  // Speaker frequency, 0 for silence.
  virtual void speaker(unsigned hz) = 0;
  // The program has ended with `status`; the machine is still there.
  virtual void finish(int status) { (void)status; }
};

}  // namespace pc
