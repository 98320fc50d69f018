// The virtual PC's hardware state, one device per member, and the service
// point where interrupt-time routines run.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/hosts/host.h"
#include "platform/machine/damage.h"
#include "platform/machine/huge_pages.h"
#include "platform/machine/scan_codes.h"
#include "platform/pc.h"
#include "platform/vram.h"

namespace pc {

// Video adapter: VRAM seen through windows A and B, text cells, character
// generator, display start and the current mode.
struct Video {
  static constexpr uint32_t kVramBytes = 1u << 20;    // 1 MB: 16 banks
  static constexpr uint32_t kWindowBytes = 1u << 16;  // 64 KB windows
  static constexpr uint16_t kTextMode = 0x03;
  static constexpr uint32_t kTextBytes = 80 * 25 * 2;  // visible cells

  // VRAM plus one window of slack, so a window at the last bank stays inside.
  HugeBytes vram = HugeBytes(kVramBytes + kWindowBytes);
  // Segment 0xB800: any 16-bit offset lands inside; only the first 4000
  // bytes are shown.
  std::vector<uint8_t> text = std::vector<uint8_t>(0x10000);
  std::vector<uint8_t> rom = std::vector<uint8_t>(0x10000);  // segment 0xC000
  std::vector<uint8_t> bda = std::vector<uint8_t>(0x10000);  // segment 0x0040

  uint16_t mode = kTextMode;
  uint16_t width = 80, height = 25;  // pixels in graphics modes, cells in text
  uint16_t bytes_per_line = 160;
  uint32_t window_pos[2] = {0, 0};    // in 64 KB granularity units
  uint16_t start_x = 0, start_y = 0;  // display start

  // 256 glyphs of 16 rows (stored 32 bytes apart, as in plane 2).
  std::array<uint8_t, 256 * 32> chargen{};
  // What each code of the loaded glyphs draws, for the text hosts.
  std::array<char32_t, 256> unicode{};
  uint8_t cursor_start = 13, cursor_end = 14;
  uint8_t cursor_row = 0, cursor_col = 0;
  std::array<uint8_t, 17> attr_palette{};
  // What was written, for the damage (damage.h). The 64 KB banks handed
  // out through window A since the damage was last taken, a bit each:
  // where VRAM may have been written.
  uint32_t touched_banks = ~0u;
  // The bank in window A when it was last handed out, while the window has
  // not moved since; -1 when none.
  int32_t held_bank = -1;
  // Where the platform's writers (vram.h) changed VRAM since then, a byte
  // for each WindowWriter::kMarkBytes; their banks stay unmarked.
  static constexpr uint32_t kWrittenShift = WindowWriter::kMarkShift;
  std::vector<uint8_t> written = std::vector<uint8_t>((kVramBytes + kWindowBytes) >> kWrittenShift);

  bool graphics() const { return mode >= 0x100; }
  uint32_t display_offset() const { return uint32_t(start_y) * bytes_per_line + start_x; }
};

// VGA DAC: 256 entries of three 6-bit components behind ports 3C7h-3C9h.
struct Dac {
  std::array<uint8_t, 768> rgb{};
  uint8_t index = 0;
  uint8_t component = 0;  // 0 red, 1 green, 2 blue
  bool reading = false;
};

// Key bytes with the scan code of the key each belongs to.
struct Keyboard {
  struct Byte {
    uint8_t value, scan;
  };
  std::deque<Byte> bytes;
  int pushed_back = -1;   // ungetch
  uint8_t last_scan = 0;  // port 60h
  uint8_t typematic = 0;
};

// Mouse driver state (int 33h).
struct Mouse {
  int16_t x = 320, y = 240;
  int16_t min_x = 0, max_x = 639, min_y = 0, max_y = 479;
  uint16_t buttons = 0;
  // Per button: presses and releases since fn 5 or 6 last asked, and where
  // the last one was.
  struct Count {
    uint16_t n = 0;
    int16_t x = 0, y = 0;
  };
  std::array<Count, 3> presses{}, releases{};
  int16_t mickey_x = 0, mickey_y = 0;
  uint16_t event_mask = 0;
  void (*routine)(Regs&) = nullptr;
  struct Event {
    uint16_t condition, buttons;
    int16_t x, y;
  };
  std::deque<Event> pending;
  bool called = false;  // the program has called the driver
};

struct Timer {
  std::array<isr, 256> vectors{};
  uint64_t ticks = 0;  // hardware ticks since power-on
  uint64_t next_tick_us = 0;
};

struct Machine {
  Video video;
  Dac dac;
  Keyboard keyboard;
  Mouse mouse;
  Timer timer;
  unsigned speaker_hz = 0;
  uint32_t rand_next = 1;
  uint32_t idle_streak = 0;
  uint64_t services = 0;  // service points that reached the host, since power-on
  // Points window A's writers at this machine's records.
  void attach_writers() { WindowWriter::marks_at_0_ = video.written.data(); }
  // The screen's damage since the host last took it, once a frame.
  Damage damage;
  bool take_damage() { return damage.take(*this); }

  Host* host = nullptr;
  bool in_service = false;
  bool quit_pending = false;
  bool quit_thrown = false;
  int quit_status = 0;
  UnsavedWork unsaved_work;  // what the program told the host

  // Runs input, due timer ticks and mouse events. Throws Quit once when the
  // host has asked the program to end.
  void service();
  uint64_t now() { return std::chrono::duration_cast<MachineMicros>(host->now()).count(); }
  void request_quit(int status);

  // Input from hosts.
  void press_key(uint8_t ascii, uint8_t scan);
  void press_extended(uint8_t scan);
  void press(PcKey k) { k.extended() ? press_extended(k.scan) : press_key(k.ascii, k.scan); }
  void mouse_move(int16_t x, int16_t y);
  void mouse_button(int button, bool down);  // 0 left, 1 right, 2 middle
};

Machine& machine();
// A fresh machine at power-on state, driven by `host` (not owned).
void reset_machine(Host* host);

// Device entry points, one file each.
void video_bios(Machine& m, Regs& r);
void vbe_window_function(Machine& m, Regs& r);
// False, with nothing changed, for a mode the adapter lacks.
bool video_set_mode(Machine& m, uint16_t mode, bool clear);
void keyboard_bios(Machine& m, Regs& r);
void mouse_driver(Machine& m, Regs& r);
void mouse_dispatch(Machine& m);
uint8_t dac_read(Machine& m, uint16_t port);
void dac_write(Machine& m, uint16_t port, uint8_t value);
void dac_reset(Dac& d);
void timer_reset(Timer& t);
void timer_run_due(Machine& m);
uint64_t tick_time_us(uint64_t tick);
bool timer_vector_is_default(uint8_t vector);

// The standard VGA power-on 256-colour palette, 6-bit components.
const std::array<uint8_t, 768>& vga_default_palette();
// Scan code of an ASCII key on a US keyboard, 0 when none.
uint8_t scan_code_of(uint8_t ascii);

// Window function address handed out in the mode info blocks.
constexpr uint32_t kWindowFunction = far_address(0xC000, 0x0100);

}  // namespace pc
