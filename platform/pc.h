// The virtual PC: the services and hardware the programs were written for.
//
// Programs reach it the way they reached the real machine: software
// interrupts with a register block, I/O ports, far pointers into the adapter's
// memory, and the console/timing/sound run-time calls. Interrupt-time code
// (timer vectors, the mouse event routine) runs only inside the service
// points: delay, kbhit, getch and the other waiting calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

// Register block of a software interrupt or far call.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  // ES:DI (or ES:DX) when it points at data, such as a VBE information block
  // or a glyph table.
  void* es_ptr = nullptr;
  // ES:DX when it points at code: the mouse event routine of int 33h fn 0Ch.
  void (*es_routine)(Regs&) = nullptr;
  // Carry flag on return (set on failure where a BIOS call reports one).
  bool carry = false;

  uint8_t ah() const { return ax >> 8; }
  uint8_t al() const { return ax & 0xFF; }
  uint8_t bh() const { return bx >> 8; }
  uint8_t bl() const { return bx & 0xFF; }
  void set_ah(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
  void set_al(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
};

// int 10h video BIOS, int 16h keyboard BIOS, int 33h mouse driver.
void int86(uint8_t vector, Regs& r);

// A far call to a routine whose address a BIOS handed out as a 32-bit
// segment:offset value (the VBE window function of the mode info block).
void callfar(uint32_t seg_off, Regs& r);

// MK_FP without the inline path for window A.
uint8_t* far_segment(uint16_t seg, uint16_t off);

// Far pointers: 0xA000 is graphics window A (64 KB into video memory at the
// window's position), 0xB800 colour text memory (the first 4000 bytes are
// the 80 x 25 cells), 0xC000 the video BIOS ROM, 0x0040 the BIOS data area.
// Any 16-bit offset stays inside the segment's storage; other segments give
// nullptr. Window A marks its bank as written for the hosts.
//
// Window A as the machine keeps it, so that MK_FP(0xA000, ...) on the pixel
// path needs no call. Empty until the machine exists.
struct WindowA {
  uint8_t* vram = nullptr;             // bank 0
  const uint32_t* position = nullptr;  // window position, in 64 KB banks
  uint32_t* touched = nullptr;         // a bit for each bank handed out
  static constexpr uint32_t kBanks = 16;
};
extern WindowA window_a;

inline uint8_t* MK_FP(uint16_t seg, uint16_t off) {
  if (seg == 0xA000 && window_a.vram) [[likely]] {
    const uint32_t bank = *window_a.position % WindowA::kBanks;
    *window_a.touched |= 1u << bank;
    return window_a.vram + (bank << 16) + off;
  }
  return far_segment(seg, off);
}

// A segment:offset pair packed as a 32-bit far address, and back.
constexpr uint32_t far_address(uint16_t seg, uint16_t off) {
  return (uint32_t(seg) << 16) | off;
}
uint8_t* far_ptr(uint32_t seg_off);

// I/O ports: DAC 0x3C7/0x3C8/0x3C9, input status 0x3DA, keyboard data 0x60.
uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);

// Console, timing and sound.
int kbhit();                // nonzero while a key byte waits; consumes nothing
int getch();                // next key byte, waiting; extended keys give 0, scan
int ungetch(int c);         // one byte deep push-back
void delay(unsigned ms);    // returns after ms milliseconds of machine time
void sound(unsigned hz);    // speaker tone on
void nosound();             // speaker off
int16_t random(int16_t n);  // rand() * n / 32768, unseeded 15-bit generator

// Interrupt vectors. A routine chains by calling the one it replaced.
using isr = void (*)();
isr getvect(uint8_t vector);
void setvect(uint8_t vector, isr routine);

// Ends the program with an exit code (unwinds to the platform's entry).
[[noreturn]] void exit_program(int code);

// Thrown out of a service point when the host ends the program: the window
// was closed, Ctrl+C in the terminal, or the headless script ran out. The
// program's clean-up runs while it unwinds; the platform's entry catches it.
struct Quit {
  int status;
};

// Unsaved work a host can lose without a quit: a web page that is hidden may
// be closed with no further word. `unsaved` says whether there is any; `keep`
// writes it somewhere safe. Both run between service points, any number of times.
struct UnsavedWork {
  bool (*unsaved)() = nullptr;
  void (*keep)() = nullptr;
};
void set_unsaved_work(UnsavedWork work);

// Time the real hardware would have taken for work the emulation does
// at once. The library charges each box or bank file transfer through this.
void charge_us(uint32_t us);
void charge_file_transfer();  // one box or bank file transfer: 2 ms

// Machine clock since power-on, in microseconds.
uint64_t clock_us();

// A file name inside the private temporary directory made at start-up and
// removed at exit, for the screen files the dialogs save and restore.
std::string temp_path(const char* name);

// A line for the user, said on standard error after the program's name once the program has
// ended and the host has given the terminal back. With no terminal there to read it, the window
// shows it in its title as well, for a few seconds before it closes.
void tell_user(const std::string& text);

// The program's own executable file.
std::string self_exe_path();

// A file whose last `bytes` bytes are the data carried at the end of `file`. That is `file`
// itself, unless a strip has cut the data off its end: then, when the ELF section `section`
// keeps a copy of them, that copy written to the temporary directory.
std::string tail_data_file(const std::string& file, const char* section, size_t bytes);

// Glyph tables with a known byte-to-Unicode map: when a character generator
// load (int 10h 1110h) copies from `glyphs`, the text hosts show each loaded
// code as the character the map gives. The ROM table (1104h) maps as CP437.
void register_glyph_map(const uint8_t* glyphs, const char32_t* unicode);

}  // namespace pc

// The program's entry, called by the platform once the host is up.
int pc_main(int argc, char** argv);
