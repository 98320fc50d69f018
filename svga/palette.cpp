// The DAC colour table through ports 3C7h/3C8h/3C9h, and the fade.
#include "svga/vbe_svga.h"

// Components are DAC values, 0 to 63. The index is written once, then red, green and blue in that
// order.
void setrgbpalette(uint8_t color, uint8_t r, uint8_t g, uint8_t b) {
  pc::outportb(0x3C8, color);
  pc::outportb(0x3C9, r);
  pc::outportb(0x3C9, g);
  pc::outportb(0x3C9, b);
}

void getrgbpalete(uint8_t index, uint8_t& R, uint8_t& G, uint8_t& B) {
  pc::outportb(0x3C7, index);
  R = pc::inportb(0x3C9);
  G = pc::inportb(0x3C9);
  B = pc::inportb(0x3C9);
}

// Takes 8-bit components and drops their low two bits: 255 is stored as 63, which getrgbcolor
// returns as 252.
void setrgbcolor(uint8_t index, uint8_t R, uint8_t G, uint8_t B) {
  setrgbpalette(index, uint8_t(R >> 2), uint8_t(G >> 2), uint8_t(B >> 2));
}

void getrgbcolor(uint8_t index, uint8_t& R, uint8_t& G, uint8_t& B) {
  getrgbpalete(index, R, G, B);
  R = uint8_t(R << 2);
  G = uint8_t(G << 2);
  B = uint8_t(B << 2);
}

void setfullpalette(const void* paloffset) {
  const auto* p = static_cast<const uint8_t*>(paloffset);
  // One index is enough, as the DAC moves to the next entry after every third byte; 768 bytes are
  // 256 entries.
  pc::outportb(0x3C8, 0);
  for (int i = 0; i < 768; ++i) pc::outportb(0x3C9, p[i]);
}

void getfullpalette(void* paloffset) {
  auto* p = static_cast<uint8_t*>(paloffset);
  pc::outportb(0x3C7, 0);
  for (int i = 0; i < 768; ++i) p[i] = pc::inportb(0x3C9);
}

void setallpalette(const RGB_PALETTE* Palette) {
  // The array goes out as raw bytes, so each entry must be exactly r, g, b without padding.
  setfullpalette(Palette);
}

void getpalette(RGB_PALETTE* Palette) {
  getfullpalette(Palette);
}

void RGB_PALETTE::down(int16_t count) {
  // A component not above count stays as it is, which avoids wrapping below 0: with count 8, 9
  // becomes 1 but 8 stays 8.
  if (r > count) r = uint8_t(r - count);
  if (g > count) g = uint8_t(g - count);
  if (b > count) b = uint8_t(b - count);
}

// A count of 0 fades nothing.
void DARK(int16_t count) {
  if (count == 0) return;
  RGB_PALETTE pal[256];
  getpalette(pal);
  // A count of 8 gives 7 steps, taking 63 down to 7; a count above 63 gives none.
  const int16_t steps = int16_t(63 / count);
  for (int16_t s = 0; s < steps; ++s)
    for (int i = 0; i < 256; ++i) {
      pal[i].down(count);
      // The whole table is sent after each single entry changes, 256 times a step, so the fade's
      // duration hangs on this. A key press leaves the palette partly faded.
      setallpalette(pal);
      if (pc::kbhit()) return;
    }
}

void setpalette(uint8_t index, uint8_t color) {
  pc::Regs r;
  r.ax = 0x1000;
  r.bx = uint16_t(color << 8 | index);
  pc::int86(0x10, r);
}
