// VESA mode set-up, the banked frame buffer and the palette-pulse tick.
#include "svga/vbe_svga.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/bytes.h"

// Sets VESA modes through the BIOS and draws into video memory larger than 64 KB through a movable
// window at segment A000. Set-up queries a mode, which leaves the screen size and bank factor in
// globals, then takes its line length and window function. The pixel routines turn x and y into a
// linear offset, whose high word is the bank and whose low word is the address in the window. They
// move the window only when the bank differs from CurrentBank, so a mode must be set up before
// they run.
int16_t bytesperline = 0;
int16_t getmaxx = 0, getmaxy = 0;
int16_t oldMode = 0;
uint32_t bankSwitch = 0;
uint16_t CurrentBank = 0;
uint16_t BankShifter = 0;
uint8_t curBank = 0;
int16_t bankShift = 0;
int16_t LIMIT_X1 = 0, LIMIT_Y1 = 0, LIMIT_X2 = 639, LIMIT_Y2 = 479;
PutPixelFn Putpixel = nullptr, putpixel = nullptr;
GetPixelFn Getpixel = nullptr, getpixel = nullptr;
pc::isr oldhandler = nullptr;

namespace {

[[noreturn]] void fail(const char* message, bool wait_key) {
  std::printf("%s\n", message);
  // Flushed here so that the message is visible before getch blocks.
  std::fflush(stdout);
  if (wait_key) pc::getch();
  pc::exit_program(1);
}

// Moves a window through the mode's window function, or through the BIOS
// when the mode gave none.
void move_window(uint16_t window, uint16_t position) {
  pc::Regs r;
  r.ax = 0x4F05;
  r.bx = window;
  // The position counts granularity steps, not 64 KB banks, so switch_bank and setBank scale the
  // bank before calling.
  r.dx = position;
  if (bankSwitch)
    pc::callfar(bankSwitch, r);
  else
    pc::int86(0x10, r);
}

// The fields every set-up takes from the mode information. A granularity
// that is not 64 >> n KB cannot be banked and is refused.
void take_mode(const ModeInfoBlock& info) {
  // A granularity of 4 KB stops at n = 4, because 64 >> 4 is 4; setBank then turns bank 3 into
  // position 3 << 4 = 48.
  int16_t n = 0;
  while (n < 16 && (64 >> n) != info.WinGranularity()) ++n;
  if (n == 16) fail("Valid video mode not found", false);
  bytesperline = int16_t(info.BytesPerScanLine());
  bankShift = n;
  bankSwitch = info.WinFuncPtr();
  // Marks the cached bank as unknown, so that a first setBank(0) still moves the windows.
  curBank = 255;
}

// Moves window A to the bank of a VRAM offset when the cached bank is
// another.
inline void reach(uint32_t offset) {
  // With 640 bytes a line, pixel (0, 103) has offset 65920, which is bank 1 and window address
  // 384.
  const uint16_t bank = uint16_t(offset >> 16);
  if (bank != CurrentBank) [[unlikely]]
    switch_bank(bank);
}

// A pixel's address in window A, its bank marked as written.
inline uint8_t* pixel_address(int16_t x, int16_t y) {
  const uint32_t offset = uint32_t(int32_t(y) * bytesperline + x);
  reach(offset);
  return pc::MK_FP(0xA000, uint16_t(offset));
}

// The window's writer, the window moved to reach `offset`.
inline pc::WindowWriter writer_at(uint32_t offset) {
  reach(offset);
  return pc::WindowWriter();
}

// Fills one whole bank, positioning window A in 64 KB units through the BIOS.
void fill_bank(uint8_t color, uint16_t bank) {
  pc::Regs r;
  r.ax = 0x4F05;
  r.bx = 0;
  r.dx = bank;
  pc::int86(0x10, r);
  std::memset(pc::MK_FP(0xA000, 0), color, 0x10000);
  // Keeps the cache in step, or the next pixel would be drawn without a window move it needs.
  CurrentBank = bank;
}

}  // namespace

int16_t getVgaInfo(VgaInfoBlock* block) {
  pc::Regs r;
  r.ax = 0x4F00;
  r.es_ptr = block->bytes;
  pc::int86(0x10, r);
  return r.ax == 0x004F;
}

int16_t getModeInfo(uint16_t mode, ModeInfoBlock* block) {
  if (mode < 0x100) return 0;
  pc::Regs r;
  r.ax = 0x4F01;
  r.cx = mode;
  r.es_ptr = block->bytes;
  pc::int86(0x10, r);
  if (r.ax != 0x004F) return 0;
  const uint16_t g = block->WinGranularity();
  // These globals change on every successful query, even for a mode that is never set, so the mode
  // to be used has to be queried last.
  BankShifter = g ? uint16_t(64 / g) : 1;
  getmaxx = int16_t(block->XResolution() - 1);
  getmaxy = int16_t(block->YResolution() - 1);
  return 1;
}

void setVBEMode(uint16_t mode) {
  pc::Regs r;
  r.ax = 0x4F02;
  r.bx = mode;
  pc::int86(0x10, r);
  // AX still holding the request means that the BIOS did not handle the call.
  if (r.ax == 0x4F02) {
    std::fputs(" card video khong ho tro MODE man hinh nay !", stdout);
    std::fflush(stdout);
    pc::getch();
    pc::exit_program(1);
  }
}

uint16_t getVBEMode() {
  pc::Regs r;
  r.ax = 0x4F03;
  pc::int86(0x10, r);
  return r.bx;
}

void initGRAPH(uint16_t MODE) {
  const uint16_t mode = MODE ? MODE : 0x101;
  VgaInfoBlock vga;
  if (!getVgaInfo(&vga)) fail("No VESA VBE detected", false);
  ModeInfoBlock info;
  if (!getModeInfo(mode, &info)) fail("Valid video mode not found", false);
  take_mode(info);
  // Read before the switch below, while the previous mode is still active.
  oldMode = int16_t(getVBEMode());
  // A MODE of 0 takes the geometry of 0x101 but leaves the screen mode alone.
  if (MODE) setVBEMode(mode);
  if (mode == 0x101) {
    getmaxx = 639;
    getmaxy = 479;
  } else if (mode == 0x103) {
    getmaxx = 799;
    getmaxy = 599;
  } else {
    closeGRAPH(uint16_t(oldMode));
    pc::exit_program(1);
  }
  Putpixel = PutPixel640x480x256;
  Getpixel = GetPixel640x480x256;
  putpixel = Putpixel;
  getpixel = Getpixel;
}

void initgraphics(int16_t x, int16_t y) {
  VgaInfoBlock vga;
  if (!getVgaInfo(&vga)) fail("No VESA VBE detected", true);
  const uint32_t list = vga.VideoModePtr();
  const uint16_t seg = uint16_t(list >> 16);
  uint16_t off = uint16_t(list);
  auto byte_at = [seg](uint16_t o) -> uint8_t {
    const uint8_t* p = pc::MK_FP(seg, o);
    // An unmapped address reads as 0xFF, so two such bytes form the 0xFFFF end mark and stop the
    // walk.
    return p ? *p : 0xFF;
  };
  // A list without its end mark stops after the whole segment.
  for (int entries = 0; entries < 0x8000; ++entries, off = uint16_t(off + 2)) {
    const uint16_t mode = uint16_t(byte_at(off) | byte_at(uint16_t(off + 1)) << 8);
    if (mode == 0xFFFF) break;
    ModeInfoBlock info;
    if (getModeInfo(mode, &info) && info.XResolution() == uint16_t(x) &&
        info.YResolution() == uint16_t(y)) {
      take_mode(info);
      oldMode = int16_t(getVBEMode());
      setVBEMode(mode);
      return;
    }
  }
  fail("Valid video mode not found", true);
}

void closeGRAPH(uint16_t mode) {
  pc::Regs r;
  // Mouse function 0Ch with an empty event mask; the driver is reset after it, before the mode
  // changes.
  r.ax = 0x0C;
  r.cx = 0;
  pc::int86(0x33, r);
  pc::Regs reset;
  reset.ax = 0;
  pc::int86(0x33, reset);
  setVBEMode(mode);
}

void switch_bank(uint16_t bank) {
  CurrentBank = bank;
  move_window(0, uint16_t(bank * BankShifter));
}

void PutPixel640x480x256(int16_t x, int16_t y, int32_t color, uint8_t XOR) {
  if (x > LIMIT_X2 || x < LIMIT_X1 || y > LIMIT_Y2 || y < LIMIT_Y1) return;
  const uint32_t offset = uint32_t(int32_t(y) * bytesperline + x);
  writer_at(offset).put(uint16_t(offset), uint8_t(color), XOR);
}

void put_run(int16_t x1, int16_t x2, int16_t y, int32_t color, uint8_t XOR) {
  // The piecewise fill needs the standard writer and offsets that cannot be negative; otherwise
  // each pixel goes through Putpixel.
  if (Putpixel != PutPixel640x480x256 || LIMIT_X1 < 0 || LIMIT_Y1 < 0 || bytesperline <= 0) {
    for (int32_t x = x1; x <= x2; ++x) Putpixel(int16_t(x), y, color, XOR);
    return;
  }
  if (y > LIMIT_Y2 || y < LIMIT_Y1) return;
  if (x1 < LIMIT_X1) x1 = LIMIT_X1;
  if (x2 > LIMIT_X2) x2 = LIMIT_X2;
  // An empty run has to leave here: at offset 0 with x2 = -3, the unsigned end would wrap to
  // 0xFFFFFFFE.
  if (x2 < x1) return;
  // One piece a bank, the window moved where pixel_address would move it.
  uint32_t offset = uint32_t(int32_t(y) * bytesperline + x1);
  const uint32_t end = offset + uint32_t(x2 - x1) + 1;
  const uint8_t c = uint8_t(color);
  while (offset < end) {
    // Cuts at the next bank boundary. A 640-pixel run from offset 65280 becomes 256 bytes in bank
    // 0 and 384 in bank 1.
    const uint32_t piece = std::min(end, (offset | 0xFFFFu) + 1) - offset;
    writer_at(offset).fill(uint16_t(offset), c, piece, XOR);
    offset += piece;
  }
}

int32_t GetPixel640x480x256(int16_t x, int16_t y) {
  // Tested against the screen size, not the clip box; a result of 0 can also be a real pixel of
  // colour 0.
  if (x < 0 || y < 0 || x > getmaxx || y > getmaxy) return 0;
  const uint32_t offset = uint32_t(int32_t(y) * bytesperline + x);
  return writer_at(offset).get(uint16_t(offset));
}

uint8_t* Getpointer640x480x256(int16_t x, int16_t y) {
  if (x < 0 || y < 0 || x > getmaxx || y > getmaxy) return nullptr;
  // The pointer shows this pixel only until window A moves again, and a row may continue in the
  // next bank.
  return pixel_address(x, y);
}

void Setviewport(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2) {
  LIMIT_X1 = X1;
  LIMIT_Y1 = Y1;
  LIMIT_X2 = X2;
  LIMIT_Y2 = Y2;
}

void nextbank() {
  ++CurrentBank;
  move_window(0, uint16_t(CurrentBank * BankShifter));
}

void setBank(int16_t bank) {
  // This cache is separate from CurrentBank, and a change moves windows A and B together.
  if (bank == curBank) return;
  curBank = uint8_t(bank);
  const uint16_t position = uint16_t(bank << bankShift);
  move_window(0, position);
  move_window(1, position);
}

void setdisplaystart(int16_t x, int16_t y) {
  pc::Regs r;
  r.ax = 0x4F07;
  r.bx = 0;
  r.cx = uint16_t(x);
  r.dx = uint16_t(y);
  pc::int86(0x10, r);
}

void clrscr(uint8_t color, int16_t y, int16_t Y) {
  // y and Y are bank numbers, filled from Y down to y; bank Y is filled even when Y is below y.
  int32_t bank = Y;
  do fill_bank(color, uint16_t(bank));
  while (--bank >= y);
}

void clearscreen(uint8_t color, uint16_t n) {
  for (int32_t bank = int32_t(n) - 1; bank >= 0; --bank) fill_bank(color, uint16_t(bank));
}

int16_t getmaxcolor() {
  return 255;
}

void WAIT() {
  // Lets a retrace in progress end first, so the return falls at the start of a new one; Retrace
  // returns at once inside one.
  while (pc::inportb(0x3DA) & 0x08) {
  }
  while (!(pc::inportb(0x3DA) & 0x08)) {
  }
}

void Retrace() {
  while (!(pc::inportb(0x3DA) & 0x08)) {
  }
}

void handler() {
  static int16_t color = 0;
  const int16_t m = color < 0 ? int16_t(-color) : color;
  setrgbpalette(30, uint8_t(63 - m), uint8_t(m), uint8_t(m));
  --color;
  // Jumps from -63 to 63, so m climbs from 0 to 63 and falls back over 126 ticks, fading entry 30
  // from red to cyan and back.
  if (color < -62 || color > 63) color = int16_t(-color);
  if (oldhandler) oldhandler();
}
