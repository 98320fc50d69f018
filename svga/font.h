// FONT: TCVN3 text on the graphics screen, drawn one pixel at a time through Putpixel.
// In a text an '&' is not drawn and marks the next character as a hot key.
#pragma once

#include <cstdint>

#include "graphics_glyphs.h"  // font16, font18

// Default text style of outtextxyvn.
class FONTVN {
 public:
  int16_t style;      // 0 or 16: 8x16 glyphs; anything else: 8x18
  int32_t colorTEXT;  // text colour
  int16_t sizeTEXT;   // scale of the style (the renderers use TEXTsize)
  int16_t bongTEXT;   // shadow colour; -1 no shadow, -2 or lower no shadow and no hot keys
  int16_t pauseTEXT;  // index of the last character drawn

  FONTVN();
  void Setfontstyle(int16_t style);
  void Settextcolor(int32_t color);
  void SetbongTEXT(int16_t bong);
  void SetpauseTEXT(int16_t pause);
  int16_t GetstyleTEXT() const { return style; }
  int32_t Gettextcolor() const { return colorTEXT; }
  int16_t GetbongTEXT() const { return bongTEXT; }
  int16_t GetpauseTEXT() const { return pauseTEXT; }
};

extern FONTVN classfontvn;

// Pixel scale of every glyph, and the shrink of each dot: a set bit paints a square of
// TEXTsize - TEXTstyle + 1 pixels at a pitch of TEXTsize.
extern int16_t TEXTsize;
extern int16_t TEXTstyle;

// Glyph renderers: the glyph of ch with its cell at (x, y); column 1 lies at x + TEXTsize.
void char16_(int16_t x, int16_t y, char ch, int16_t tcl);
void char18_(int16_t x, int16_t y, char ch, int16_t c);
extern void (*outchar)(int16_t x, int16_t y, char ch, int16_t color);

void setstyleTEXT(int16_t style);
void setcolorTEXT(int16_t color);
void setpauseTEXT(int16_t pause);
void setbongTEXT(int16_t bong);
int32_t getstyleTEXT();
int32_t getcolorTEXT();
int16_t getbongTEXT();
int16_t getpauseTEXT();
void sizeTEXT(int16_t size, int16_t style);

// Draws st from (x1, y1) with outchar: hot keys in colour 4 unless bong is -2 or lower, a
// shadow in colour bong at (+2, +1) when bong is 0 or more, and nothing after index pause.
void outtextxyVN(int16_t x1, int16_t y1, const char* st, int16_t tcl, int16_t bong, int16_t pause);
// outtextxyVN in the style of classfontvn.
void outtextxyvn(int16_t x, int16_t y, const char* str);
