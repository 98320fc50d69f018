// A host runs the virtual PC: it owns the clock, input and presentation.
#pragma once

#include <cstdint>

namespace pc {

class Host {
 public:
  virtual ~Host() = default;

  // Machine clock in microseconds.
  virtual uint64_t now_us() = 0;
  // Let machine time run on to `t`, or less when input arrives first. The
  // machine calls poll() again afterwards.
  virtual void wait_until_us(uint64_t t) = 0;
  // A wait for a key with nothing due before `t` (a getch with an empty
  // buffer). Defaults to wait_until_us.
  virtual void wait_input_until_us(uint64_t t) { wait_until_us(t); }
  // Work the real hardware would have spent time on, in nanoseconds.
  virtual void charge_ns(uint64_t ns) = 0;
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
