// Window A's pixel writers, for the graphics libraries. They write through
// the window at its position, as MK_FP(0xA000, off) would, and record the
// bytes they change for the hosts, which then look at only those; a pointer
// from MK_FP has its whole bank looked at.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace pc {

struct Machine;

class WindowWriter {
 public:
  // A record for each kMarkBytes of video memory.
  static constexpr uint32_t kMarkShift = 6;
  static constexpr uint32_t kMarkBytes = 1u << kMarkShift;

  WindowWriter() { aim(); }
  // After window A moved.
  void aim() {
    if (!window_a.vram) [[unlikely]]
      power_on();
    const uint32_t at = (*window_a.position % WindowA::kBanks) << 16;
    window_ = window_a.vram + at;
    marks_ = marks_at_0_ + (at >> kMarkShift);
  }
  // c at window offset `off`, or XORed in; true when the byte changed. Only
  // a change is recorded: the rings are drawn again on every pass.
  bool put(uint16_t off, uint8_t c, bool XOR) {
    uint8_t* p = window_ + off;
    const uint8_t now = XOR ? uint8_t(*p ^ c) : c;
    if (now == *p) return false;
    *p = now;
    marks_[off >> kMarkShift] = 1;
    return true;
  }
  // `n` bytes from `off`, inside the window: set to c, or c XORed in.
  void fill(uint16_t off, uint8_t c, uint32_t n, bool XOR);
  uint8_t get(uint16_t off) const { return window_[off]; }

 private:
  friend struct Machine;
  static void power_on();                        // the machine, made at first use
  static inline uint8_t* marks_at_0_ = nullptr;  // the machine's record of bank 0

  uint8_t* window_ = nullptr;
  uint8_t* marks_ = nullptr;
};

}  // namespace pc
