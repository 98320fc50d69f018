/*
 * Keeps the one emulated machine and offers DOS-style calls on it: BIOS interrupts, port access,
 * far pointers, keys, delays and sound. They reach it through machine(), which builds it on first
 * use, while reset_machine() gives it a host, so calls that poll, wait or charge time need that
 * first. kbhit(), getch() and delay() go through Machine::service(), where input, due timer work,
 * mouse events and quitting are handled.
 */
#include "platform/machine/machine.h"

#include <algorithm>

#include "platform/process.h"

namespace pc {

WindowA window_a;

namespace {
Machine* g_machine = nullptr;

// A status poll takes about a microsecond on the ISA bus.
constexpr MachineMicros kStatusPoll{1};

// window_a points into the machine's Video, so it is cleared before the old machine is deleted.
void make_machine() {
  window_a = {};
  delete g_machine;
  g_machine = new Machine();
  Video& v = g_machine->video;
  static_assert(Video::kVramBytes / Video::kWindowBytes == WindowA::kBanks);
  window_a = {v.vram.data(), &v.window_pos[0], &v.touched_banks};
  g_machine->attach_writers();
}
}  // namespace

Machine& machine() {
  if (!g_machine) make_machine();
  return *g_machine;
}

void reset_machine(Host* host) {
  make_machine();
  Machine& m = *g_machine;
  m.host = host;
  dac_reset(m.dac);
  timer_reset(m.timer);
  video_set_mode(m, Video::kTextMode, true);
}

// The first request's status stands; service() does the throwing.
void Machine::request_quit(int status) {
  if (quit_pending) return;
  quit_pending = true;
  quit_status = status;
}

void Machine::service() {
  // Work started below may call back into service(); the nested call does nothing.
  if (in_service) return;
  in_service = true;
  ++services;
  host->poll();
  timer_run_due(*this);
  mouse_dispatch(*this);
  in_service = false;
  if (const int sig = quit_signal()) request_quit(128 + sig);
  // Thrown once: clean-up code may call service() again while the program ends.
  if (quit_pending && !quit_thrown) {
    quit_thrown = true;
    throw Quit{quit_status};
  }
}

void Machine::press_key(uint8_t ascii, uint8_t scan) {
  keyboard.bytes.push_back({ascii, scan});
}

// Read as two bytes: Up gives 0, then 72.
void Machine::press_extended(uint8_t scan) {
  keyboard.bytes.push_back({0, scan});
  keyboard.bytes.push_back({scan, scan});
}

// ---- Services ----

void int86(uint8_t vector, Regs& r) {
  Machine& m = machine();
  switch (vector) {
    case 0x10:
      video_bios(m, r);
      break;
    case 0x16:
      keyboard_bios(m, r);
      break;
    case 0x33:
      mouse_driver(m, r);
      break;
    default:
      break;
  }
}

void callfar(uint32_t seg_off, Regs& r) {
  if (seg_off == kWindowFunction) vbe_window_function(machine(), r);
}

uint8_t* far_segment(uint16_t seg, uint16_t off) {
  Video& v = machine().video;
  switch (seg) {
    case 0xA000: {
      const uint32_t bank = v.window_pos[0] % (Video::kVramBytes / Video::kWindowBytes);
      // Writes through the pointer go unrecorded, so the bank is marked for Damage to compare
      // whole. Bank 3 sets bit 3.
      v.touched_banks |= 1u << bank;
      return v.vram.data() + bank * Video::kWindowBytes + off;
    }
    case 0xB800:
      return v.text.data() + off;
    case 0xC000:
      return v.rom.data() + off;
    case 0x0040:
      return v.bda.data() + off;
    default:
      return nullptr;
  }
}

uint8_t* far_ptr(uint32_t seg_off) {
  return MK_FP(uint16_t(seg_off >> 16), uint16_t(seg_off));
}

namespace {
// Vertical retrace at 70 Hz; bit 3 of 3DAh is set for its first 1.4 ms.
constexpr uint64_t kRetraceEveryUs = 14286;
constexpr uint64_t kRetraceUs = 1400;
}  // namespace

uint8_t inportb(uint16_t port) {
  Machine& m = machine();
  switch (port) {
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
      return dac_read(m, port);
    case 0x3DA: {
      m.host->charge(kStatusPoll);
      // At 15000 us the remainder is 714, so retrace is on; at 20000 us it is 5714, so off.
      bool retrace = (m.now() % kRetraceEveryUs) < kRetraceUs;
      return retrace ? 0x09 : 0x00;
    }
    case 0x60:
      return m.keyboard.last_scan;
    default:
      return 0xFF;
  }
}

void outportb(uint16_t port, uint8_t value) {
  Machine& m = machine();
  switch (port) {
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
      dac_write(m, port, value);
      break;
    default:
      break;
  }
}

int kbhit() {
  Machine& m = machine();
  m.service();
  if (m.keyboard.pushed_back >= 0 || !m.keyboard.bytes.empty()) {
    m.idle_streak = 0;
    return 1;
  }
  // The streak counts empty polls in a row; a key found, getch() or delay() restarts it.
  m.host->idle(++m.idle_streak);
  return 0;
}

int getch() {
  Machine& m = machine();
  m.idle_streak = 0;
  Keyboard& k = m.keyboard;
  if (k.pushed_back >= 0) {
    int c = k.pushed_back;
    k.pushed_back = -1;
    return c;
  }
  for (;;) {
    m.service();
    if (!k.bytes.empty()) {
      Keyboard::Byte b = k.bytes.front();
      k.bytes.pop_front();
      k.last_scan = b.scan;
      return b.value;
    }
    if (m.quit_thrown) return 27;  // ending: let clean-up loops out
    // Bounded by the next tick, so that service() can run timer work while no key comes.
    m.host->wait_input_until(MachineMicros(m.timer.next_tick_us));
  }
}

int ungetch(int c) {
  Keyboard& k = machine().keyboard;
  if (k.pushed_back >= 0) return -1;
  // The mask keeps the value at 0 to 255, since a negative one means the slot is empty.
  k.pushed_back = c & 0xFF;
  return c;
}

void delay(unsigned ms) {
  Machine& m = machine();
  m.idle_streak = 0;
  const uint64_t target = m.now() + uint64_t(ms) * 1000;
  m.service();
  while (!m.quit_thrown && m.now() < target) {
    // Long delays stop at each timer tick on the way to run its work.
    m.host->wait_until(MachineMicros(std::min(target, m.timer.next_tick_us)));
    m.service();
  }
}

void sound(unsigned hz) {
  Machine& m = machine();
  m.speaker_hz = hz;
  m.host->speaker(hz);
}

void set_unsaved_work(UnsavedWork work) {
  machine().unsaved_work = work;
}

void nosound() {
  sound(0);
}

int16_t random(int16_t n) {
  Machine& m = machine();
  m.rand_next = m.rand_next * 1103515245u + 12345u;
  // Scales 15 bits to 0..n-1 for positive n: 16384 with n = 10 gives 5.
  int32_t r = int32_t((m.rand_next / 65536u) % 32768u);
  return int16_t(r * n / 32768);
}

isr getvect(uint8_t vector) {
  return machine().timer.vectors[vector];
}

void setvect(uint8_t vector, isr routine) {
  machine().timer.vectors[vector] = routine;
}

void charge_us(uint32_t us) {
  machine().host->charge(MachineMicros(us));
}

void charge_file_transfer() {
  charge_us(2000);
}

uint64_t clock_us() {
  return machine().now();
}

}  // namespace pc
