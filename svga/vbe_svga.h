// VBE_SVGA: the 256-colour VESA modes through a banked 64 KB window, the
// palette, drawing primitives and shape classes, and screen-region files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/pc.h"
#include "platform/vram.h"

// ---- VBE records (byte layouts as the BIOS fills them) ----

namespace vbe_detail {
inline uint16_t get16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t get32(const uint8_t* p) {
  return uint32_t(get16(p)) | uint32_t(get16(p + 2)) << 16;
}
}  // namespace vbe_detail

// Controller information, VBE 4F00h.
struct VgaInfoBlock {
  uint8_t bytes[256] = {};

  const uint8_t* VESASignature() const { return bytes; }  // 4 chars
  uint16_t VESAVersion() const { return vbe_detail::get16(bytes + 4); }
  uint32_t OEMStringPtr() const { return vbe_detail::get32(bytes + 6); }
  uint32_t Capabilities() const { return vbe_detail::get32(bytes + 10); }
  uint32_t VideoModePtr() const { return vbe_detail::get32(bytes + 14); }
  uint16_t TotalMemory() const { return vbe_detail::get16(bytes + 18); }
};

// Mode information, VBE 4F01h.
struct ModeInfoBlock {
  uint8_t bytes[256] = {};

  uint16_t ModeAttributes() const { return vbe_detail::get16(bytes + 0); }
  uint8_t WinAAttributes() const { return bytes[2]; }
  uint8_t WinBAttributes() const { return bytes[3]; }
  uint16_t WinGranularity() const { return vbe_detail::get16(bytes + 4); }
  uint16_t WinSize() const { return vbe_detail::get16(bytes + 6); }
  uint16_t WinASegment() const { return vbe_detail::get16(bytes + 8); }
  uint16_t WinBSegment() const { return vbe_detail::get16(bytes + 10); }
  uint32_t WinFuncPtr() const { return vbe_detail::get32(bytes + 12); }
  uint16_t BytesPerScanLine() const { return vbe_detail::get16(bytes + 16); }
  uint16_t XResolution() const { return vbe_detail::get16(bytes + 18); }
  uint16_t YResolution() const { return vbe_detail::get16(bytes + 20); }
  uint8_t XCharSize() const { return bytes[22]; }
  uint8_t YCharSize() const { return bytes[23]; }
  uint8_t NumberOfPlanes() const { return bytes[24]; }
  uint8_t BitsPerPixel() const { return bytes[25]; }
  uint8_t NumberOfBanks() const { return bytes[26]; }
  uint8_t MemoryModel() const { return bytes[27]; }
  uint8_t BankSize() const { return bytes[28]; }
  uint8_t NumberOfImagePages() const { return bytes[29]; }
};

// ---- Mode set-up and the banked frame buffer ----

using PutPixelFn = void (*)(int16_t x, int16_t y, int32_t color, uint8_t XOR);
using GetPixelFn = int32_t (*)(int16_t x, int16_t y);

extern int16_t bytesperline;
extern int16_t getmaxx, getmaxy;
extern int16_t oldMode;
extern uint32_t bankSwitch;  // far address of the mode's window function
extern uint16_t CurrentBank;
extern uint16_t BankShifter;
extern uint8_t curBank;
extern int16_t bankShift;
extern int16_t LIMIT_X1, LIMIT_Y1, LIMIT_X2, LIMIT_Y2;
extern PutPixelFn Putpixel, putpixel;
extern GetPixelFn Getpixel, getpixel;
extern pc::isr oldhandler;

void initGRAPH(uint16_t MODE);
void initgraphics(int16_t x, int16_t y);
void closeGRAPH(uint16_t mode);
int16_t getVgaInfo(VgaInfoBlock* block);
int16_t getModeInfo(uint16_t mode, ModeInfoBlock* block);
void setVBEMode(uint16_t mode);
uint16_t getVBEMode();

void PutPixel640x480x256(int16_t x, int16_t y, int32_t color, uint8_t XOR);
// Moves window A to `bank` for the pixel writers and caches it in CurrentBank.
void switch_bank(uint16_t bank);
// PutPixel640x480x256 for the many pixels of one drawing call: the clip box,
// the line length, the bank and the window's writer are read once and kept
// in registers, where a global would be read again after every store. The window moves through
// switch_bank when the bank changes, as pixel by pixel.
class Pen640x480 {
 public:
  Pen640x480()
      : x1_(LIMIT_X1),
        y1_(LIMIT_Y1),
        x2_(LIMIT_X2),
        y2_(LIMIT_Y2),
        bytes_per_line_(bytesperline),
        bank_(CurrentBank) {}
  void operator()(int16_t x, int16_t y, int32_t color, uint8_t XOR) {
    if (x > x2_ || x < x1_ || y > y2_ || y < y1_) return;
    const uint32_t offset = uint32_t(int32_t(y) * bytes_per_line_ + x);
    const uint8_t c = uint8_t(color);
    const uint16_t bank = uint16_t(offset >> 16);
    if (bank != bank_) [[unlikely]] {
      switch_bank(bank);
      bank_ = bank;
      window_.aim();
    }
    window_.put(uint16_t(offset), c, XOR);
  }

 private:
  int16_t x1_, y1_, x2_, y2_;
  int32_t bytes_per_line_;
  uint16_t bank_;
  pc::WindowWriter window_;
};
int32_t GetPixel640x480x256(int16_t x, int16_t y);
// Putpixel from (x1, y) to (x2, y), left to right: with the mode's own
// writer, one memset (or XOR pass) a bank piece, the same pixels, clipping
// and window moves.
void put_run(int16_t x1, int16_t x2, int16_t y, int32_t color, uint8_t XOR);
uint8_t* Getpointer640x480x256(int16_t x, int16_t y);

void Setviewport(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
void nextbank();
void setBank(int16_t bank);
void setdisplaystart(int16_t x, int16_t y);
void clrscr(uint8_t color, int16_t y, int16_t Y);
void clearscreen(uint8_t color, uint16_t n);
int16_t getmaxcolor();
void WAIT();
void Retrace();
// BIOS user-tick routine (vector 1Ch): pulses palette entry 30.
void handler();

// ---- Palette ----

struct RGB_PALETTE {
  uint8_t r, g, b;
  void down(int16_t count);
};
static_assert(sizeof(RGB_PALETTE) == 3, "RGB_PALETTE[256] must be a 768-byte table");

void setrgbpalette(uint8_t color, uint8_t r, uint8_t g, uint8_t b);
void getrgbpalete(uint8_t index, uint8_t& R, uint8_t& G, uint8_t& B);
void setrgbcolor(uint8_t index, uint8_t R, uint8_t G, uint8_t B);
void getrgbcolor(uint8_t index, uint8_t& R, uint8_t& G, uint8_t& B);
void setfullpalette(const void* paloffset);  // 768 bytes
void getfullpalette(void* paloffset);        // 768 bytes
void setallpalette(const RGB_PALETTE* Palette);
void getpalette(RGB_PALETTE* Palette);
void DARK(int16_t count);
void setpalette(uint8_t index, uint8_t color);

// ---- Drawing primitives and shape classes ----

struct POINT {
  int16_t x = 0, y = 0;
  POINT() = default;
  POINT(const POINT&) = default;
  POINT& operator=(const POINT&) = default;
  void moveto(int16_t a, int16_t b) {
    x = a;
    y = b;
  }
};

struct RECT {
  int16_t x = 0, y = 0, X = 639, Y = 479;
  RECT() = default;
  RECT(int16_t x1, int16_t y1, int16_t X1, int16_t Y1) : x(x1), y(y1), X(X1), Y(Y1) {}
  void moveto(int16_t x1, int16_t y1, int16_t X1, int16_t Y1);
  // Keeps the size; type 0 places the top-left corner, any other the
  // bottom-right one.
  void moveto(int16_t x1, int16_t y1, uint8_t type);
};

struct BARCOLOR {
  RECT Rect;
  int32_t color;
  uint8_t type;
  BARCOLOR(int16_t x, int16_t y, int16_t X, int16_t Y, int32_t col)
      : Rect(x, y, X, Y), color(col), type(0) {}
  void setcolor(int32_t c) { color = c; }
  void settype(uint8_t t) { type = t; }
  void show();
  void show(int16_t x, int16_t y, uint8_t style);
};

struct LINECOLOR : RECT {
  int16_t color = 0, type = 0, xel = 0;
};

void linecolor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color, uint8_t type);
int16_t Inlinecolor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x, int16_t y,
                    int16_t Z);
void lineXY(int16_t x, int16_t y, int16_t X, int16_t Y, int32_t color, uint8_t type, uint8_t XY);
void Putrow(int16_t X1, int16_t X2, int16_t Y, int16_t color, uint8_t type);
void barcolor(int16_t x, int16_t y, int16_t X, int16_t Y, int32_t color, uint8_t type);
void rectcolor(int16_t x, int16_t y, int16_t X, int16_t Y, int32_t color, uint8_t type,
               int16_t XEL);
void set4pixels(int16_t x, int16_t y, int16_t xc, int16_t yc, int32_t color);
void ellipse(int16_t xc, int16_t yc, int16_t a0, int16_t b0, int32_t color);
void circle(int16_t xc, int16_t yc, int16_t r, int32_t coul);
void circlefill(int16_t CX, int16_t CY, int16_t R, int32_t color);
void colortable(int16_t x, int16_t y, int16_t Y);

// ---- Screen regions and picture files ----

// Rows of palette indices, no header. The stream forms close the stream.
void getbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* str = "getbox.img");
void getbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FILE* f);
void putbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* str = "getbox.img");
void putbox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FILE* f);

// A screen region tied to a file. Codes: 0/-1 save the box, -2..-6 restore
// it, 1 save the banks it spans, >= 2 or <= -7 restore those banks.
struct VIDEOF : RECT {
  int16_t type = 1;
  std::string str;  // file name (a full temporary path is allowed)

  VIDEOF(const char* name = "videof.img") : str(name ? name : "") {}
  VIDEOF(int16_t x, int16_t y, int16_t X, int16_t Y, const char* name = "videof.img")
      : RECT(x, y, X, Y), str(name ? name : "") {}
  VIDEOF(const VIDEOF&) = delete;
  VIDEOF& operator=(const VIDEOF&) = delete;
  ~VIDEOF();

  void videof(int16_t TYPE);
  void videof(int16_t a, int16_t b, int16_t TYPE);
};
