// Programmable interval timer channel 0 on vector 8, and the vector table.
#include "platform/machine/machine.h"

namespace pc {

namespace {
constexpr uint64_t kPitHz = 1193182;
constexpr uint64_t kTickDivisor = 65536;  // 18.2 Hz

// The BIOS tick routine: counts ticks in the data area, then the user hook.
void bios_tick() {
  Machine& m = machine();
  uint8_t* count = MK_FP(0x0040, 0x006C);
  uint32_t c = uint32_t(count[0]) | uint32_t(count[1]) << 8 | uint32_t(count[2]) << 16 |
               uint32_t(count[3]) << 24;
  ++c;
  for (int i = 0; i < 4; ++i) count[i] = uint8_t(c >> (8 * i));
  if (isr user = m.timer.vectors[0x1C]) user();
}

void bios_user_tick() {}
}  // namespace

uint64_t tick_time_us(uint64_t tick) {
  return tick * kTickDivisor * 1000000 / kPitHz;
}

void timer_reset(Timer& t) {
  t.vectors.fill(nullptr);
  t.vectors[0x08] = bios_tick;
  t.vectors[0x1C] = bios_user_tick;
  t.ticks = 0;
  t.next_tick_us = tick_time_us(1);
}

bool timer_vector_is_default(uint8_t vector) {
  const isr v = machine().timer.vectors[vector];
  return vector == 0x08 ? v == bios_tick : vector == 0x1C ? v == bios_user_tick : v == nullptr;
}

void timer_run_due(Machine& m) {
  // Ticks missed while the machine was busy are delivered late, at most a
  // few at a time, the way a slow handler loses them on the real PIC.
  int budget = 4;
  while (m.now() >= m.timer.next_tick_us) {
    ++m.timer.ticks;
    m.timer.next_tick_us = tick_time_us(m.timer.ticks + 1);
    if (budget-- <= 0) continue;
    if (isr v = m.timer.vectors[0x08]) v();
  }
}

}  // namespace pc
