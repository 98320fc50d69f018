/*
 * Draws strings as bitmap glyphs, pixel by pixel. outtextxyvn takes the colour, shadow and length
 * limit from the shared classfontvn and hands them to outtextxyVN, which steps through the string
 * and calls outchar for the characters to draw. outchar is a global pointer that Setfontstyle aims
 * at char16_ or char18_, and both give their table and bit order to draw_glyph. Scale and dot size
 * come from the globals TEXTsize and TEXTstyle, so changing them affects later strings whatever
 * classfontvn holds.
 */
#include "svga/font.h"

#include <cstddef>
#include <cstring>

#include "svga/vbe_svga.h"

int16_t TEXTsize = 1;
int16_t TEXTstyle = 1;
void (*outchar)(int16_t x, int16_t y, char ch, int16_t color) = char16_;

// Constructing any FONTVN also resets the global outchar, so a second object would switch the
// glyphs of classfontvn's text too.
FONTVN::FONTVN() : style(0), colorTEXT(15), sizeTEXT(1), bongTEXT(7), pauseTEXT(80) {
  outchar = char16_;
}

void FONTVN::Setfontstyle(int16_t s) {
  style = s;
  outchar = (s == 0 || s == 16) ? char16_ : char18_;
}
void FONTVN::Settextcolor(int32_t color) {
  colorTEXT = color;
}
void FONTVN::SetbongTEXT(int16_t bong) {
  bongTEXT = bong;
}
void FONTVN::SetpauseTEXT(int16_t pause) {
  pauseTEXT = pause;
}

FONTVN classfontvn;

void setstyleTEXT(int16_t style) {
  classfontvn.Setfontstyle(style);
}
void setcolorTEXT(int16_t color) {
  classfontvn.Settextcolor(color);
}
void setpauseTEXT(int16_t pause) {
  classfontvn.SetpauseTEXT(pause);
}
void setbongTEXT(int16_t bong) {
  classfontvn.SetbongTEXT(bong);
}
int32_t getstyleTEXT() {
  return classfontvn.GetstyleTEXT();
}
int32_t getcolorTEXT() {
  return classfontvn.Gettextcolor();
}
int16_t getbongTEXT() {
  return classfontvn.GetbongTEXT();
}
int16_t getpauseTEXT() {
  return classfontvn.GetpauseTEXT();
}

void sizeTEXT(int16_t size, int16_t style) {
  TEXTsize = size;
  TEXTstyle = style;
}

namespace {

// Rows of a glyph; column k (1 to 8) is set when bit_of(k) is set in the row byte.
template <typename BitOf>
void draw_glyph(int16_t x, int16_t y, const uint8_t* rows, int rows_count, BitOf bit_of,
                int16_t color) {
  // Last offset within a dot: size 3 with style 1 gives 2, a solid 3 x 3 square; style 2 gives 2 x
  // 2 with a one-pixel gap. A style above the size draws nothing.
  const int16_t dot = static_cast<int16_t>(TEXTsize - TEXTstyle);
  for (int r = 0; r < rows_count; ++r) {
    for (int k = 1; k <= 8; ++k) {
      if ((rows[r] & bit_of(k)) == 0) continue;
      const int16_t px = static_cast<int16_t>(x + TEXTsize * k);
      const int16_t py = static_cast<int16_t>(y + TEXTsize * r);
      for (int16_t i = 0; i <= dot; ++i)
        for (int16_t j = 0; j <= dot; ++j)
          Putpixel(static_cast<int16_t>(px + i), static_cast<int16_t>(py + j), color, 0);
    }
  }
}

}  // namespace

void char16_(int16_t x, int16_t y, char ch, int16_t tcl) {
  // char may be signed; without the cast, codes from 0x80 up would index before the table.
  const uint8_t code = static_cast<uint8_t>(ch);
  draw_glyph(
      x, y, font16 + 16 * code, 16, [](int k) { return 0x80 >> (k - 1); }, tcl);
}

void char18_(int16_t x, int16_t y, char ch, int16_t c) {
  const uint8_t code = static_cast<uint8_t>(ch);
  // Bit 0 is the leftmost column here, where font16 has bit 7.
  draw_glyph(
      x, y, font18 + 18 * code, 18, [](int k) { return 1 << (k - 1); }, c);
}

void outtextxyVN(int16_t x1, int16_t y1, const char* st, int16_t tcl, int16_t bong, int16_t pause) {
  int16_t x = x1;
  const std::size_t len = std::strlen(st);
  for (std::size_t i = 0; i < len; ++i) {
    if (st[i] == '&') continue;
    const bool hot = i > 0 && st[i - 1] == '&' && bong >= -1;
    // The shadow goes first so that the character covers it where they overlap.
    if (bong >= 0) outchar(static_cast<int16_t>(x + 2), static_cast<int16_t>(y1 + 1), st[i], bong);
    outchar(x, y1, st[i], hot ? int16_t{4} : tcl);
    x = static_cast<int16_t>(x + 8 * TEXTsize);
    if (pause >= 0 && i == static_cast<std::size_t>(pause)) break;
  }
}

void outtextxyvn(int16_t x, int16_t y, const char* str) {
  outtextxyVN(x, y, str, static_cast<int16_t>(getcolorTEXT()), getbongTEXT(), getpauseTEXT());
}
