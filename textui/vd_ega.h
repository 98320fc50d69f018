// VD_EGA: the text-mode toolkit of the records manager. Everything is drawn by
// writing straight into the colour text cells at 0xB800 (80 x 25, two bytes a
// cell: character, attribute; row stride 160). Coordinates are cells, column
// 0..79, row 0..24; no writer clips, callers stay on the screen.
#pragma once

#include <cstdint>
#include <string>

#include "common/list_bexta.h"
#include "platform/pc.h"

// ---------------------------------------------------------------------------
// Screen model, cell and line writers

// Far address of the text screen every writer and reader uses (0xB800:0000).
// Kept as segment:offset and resolved at each access, so it survives a
// machine reset.
extern uint32_t vd_video;

// Box sets: top-left, horizontal, top-right, vertical, bottom-left,
// bottom-right, NUL.
extern char vd_FRAME0[7];  // six spaces: erases a frame
extern char vd_FRAME1[7];  // single line
extern char vd_FRAME2[7];  // double line

// Address of cell (x, y).
uint8_t* vd_PTR(int8_t x, int8_t y);

void vd_showchar(uint8_t x, uint8_t y, uint8_t c);      // character := c
void vd_showcolor(uint8_t x, uint8_t y, uint8_t c);     // foreground := c & 0x0F
void vd_showback(uint8_t x, uint8_t y, uint8_t c);      // background := c & 0xF0
void vd_showvideo(uint8_t x, uint8_t y, uint8_t c);     // attribute := c
void vd_showcolorxor(uint8_t x, uint8_t y, uint8_t c);  // foreground ^= c & 0x0F
void vd_showbackxor(uint8_t x, uint8_t y, uint8_t c);   // background ^= c & 0xF0
void vd_showvideoxor(uint8_t x, uint8_t y, uint8_t c);  // attribute ^= c
uint8_t vd_getchar(uint8_t x, uint8_t y);               // character
uint8_t vd_getcolor(uint8_t x, uint8_t y);              // attribute & 0x0F
uint8_t vd_getback(uint8_t x, uint8_t y);               // attribute & 0xF0
uint8_t vd_getvideo(uint8_t x, uint8_t y);              // attribute

// Runs of cells, both ends included: columns from..to of row `at` when
// horizontal is non-zero, else rows from..to of column `at`. from > to
// writes nothing.
void vd_linechar(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal);
void vd_linecolor(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal);
void vd_lineback(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal);
void vd_linevideo(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal);
void vd_linecolorxor(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal);
void vd_linebackxor(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal);
void vd_linevideoxor(uint8_t from, uint8_t at, uint8_t to, uint8_t value, uint8_t horizontal);

// Box with corners (x1, y1) and (x2, y2), characters only.
void vd_frame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, const char* set);
// style 0 vd_FRAME0, 1 vd_FRAME1, other vd_FRAME2. (int, so that a literal 0
// picks this one and not the set pointer.)
void vd_frame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, int style);

// Rectangle, inclusive. type 1 attribute := color; 2 foreground := color &
// 0x0F; 3 background := color & 0xF0; 4 attribute ^= color; other: attribute
// := color and character := space.
void vd_barcolor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t color, uint8_t type);
// Every cell gets ch; with mode >= 1 also attribute attr.
void vd_barchar(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t ch, uint8_t attr,
                int8_t mode);
void vd_clearchar(uint8_t ch);     // characters of the whole screen
void vd_clearvideo(uint8_t attr);  // attributes of the whole screen

// Characters of text from (x, y) rightwards, running on into the next row;
// with mode >= 1 each cell also gets the low byte of attr.
void vd_showstring(int8_t x, int8_t y, const char* text, int16_t attr, int8_t mode);
// At most limit characters of text, characters only.
void vd_showstringlimit(uint8_t x, uint8_t y, const char* text, int16_t limit);

// In-place rotations of a text of at least one character: left puts the
// first character last, right puts the last first. Each has its own state.
void _vertleft(char* text);
void _vertright(char* text);

// ---------------------------------------------------------------------------
// Banner tick and BIOS services

extern char* _SHOW_STRING;  // text scrolled by the tick
extern int16_t _VECTx;      // banner column (0)
extern int16_t _VECTy;      // banner row (24)
extern int16_t _LIMIT;      // banner width (80)
extern pc::isr oldhandler;  // timer vector saved by _VECT
extern int16_t count;       // tick counter, 0..1000

void handler();                       // timer tick: every second tick the banner steps, then chains
void _VECT();                         // saves vector 8 in oldhandler and installs handler
void _RESETVECT();                    // puts oldhandler back on vector 8
void _setfont(const uint8_t* table);  // 256 user glyphs of 16 rows into block 0
void _resetfont();                    // the adapter's own 8x16 glyphs back into block 0
void _hidekey();                      // hides the text cursor
void _keymax();                       // fastest keyboard repeat, shortest delay

// ---------------------------------------------------------------------------
// Widgets

struct RECT {
  int16_t x, y, X, Y;  // left, top, right, bottom (inclusive)

  RECT();  // whole screen
  RECT(int16_t x, int16_t y, int16_t X, int16_t Y);
  RECT(const RECT&) = default;
  RECT& operator=(const RECT&) = default;

  void moveto(int16_t x, int16_t y, int16_t X, int16_t Y);
  void moveto(const RECT& r);
  // Keeps the size; (x1, y1) becomes the top-left corner with type 0, the
  // bottom-right corner with any other type.
  void moveto(int16_t x1, int16_t y1, int16_t type);
};

// A saved screen region: the cells of the area as character/attribute pairs,
// row by row, in a file of the private temporary directory.
struct VIDEOF : RECT {
  int8_t type;   // 0: the next transfer saves; other: it restores
  char str[20];  // file name

  explicit VIDEOF(const char* name);  // whole screen
  VIDEOF(int16_t x, int16_t y, int16_t X, int16_t Y, const char* name);
  VIDEOF(const VIDEOF&) = delete;
  VIDEOF& operator=(const VIDEOF&) = delete;
  ~VIDEOF();  // deletes the file

  // TYPE -1 keeps type; other values are stored first.
  void videof(int8_t TYPE);
  // Moves the area's top-left corner to (a, b), then videof(TYPE).
  void videof(int16_t a, int16_t b, int8_t TYPE);

  // Path of the file the last save wrote; the destructor deletes it.
  std::string written_;
};

struct BARCOLOR {
  RECT Rect;
  uint8_t color;
  uint8_t type;  // fill type of vd_barcolor

  BARCOLOR();  // whole screen, color 240, type 0
  BARCOLOR(int16_t x, int16_t y, int16_t X, int16_t Y, uint8_t col);
  BARCOLOR(const RECT& r, uint8_t col);

  void setcolor(uint8_t c) { color = c; }
  uint8_t getcolor() const { return color; }
  void settype(uint8_t t) { type = t; }
  uint8_t gettype() const { return type; }
  void movexy(int16_t x, int16_t y);  // top-left corner only
  void moveXY(int16_t X, int16_t Y);  // bottom-right corner only
  void moveto(int16_t x, int16_t y, int16_t X, int16_t Y);
  void moveto(const RECT& r);
  void moveto(int16_t x, int16_t y);  // keeps the size
  void show();
  void show(uint8_t c);
  void show(int16_t x, int16_t y, int16_t style);  // Rect.moveto(x, y, style), show()
  // XOR of the attributes (the original's xor(), a keyword here).
  void Xor();
  void Xor(uint8_t c);
  void Xor(int16_t x, int16_t y);
  void Xor(int16_t x, int16_t y, uint8_t c);
};

struct MENU : RECT {
  char str[90];          // caption
  uint8_t type = 1;      // frame: 0 none, 1 single, other double
  uint8_t color = 112;   // fill attribute
  int16_t code = 0;      // command number; negative marks the bar item last selected
  MENU* prev = nullptr;  // menu bar chain
  MENU* next = nullptr;
  bx::LIST* node = nullptr;    // pull-down list of a bar item, null if none
  bx::LIST* renode = nullptr;  // kept null

  explicit MENU(const char* name);  // whole screen
  MENU(int16_t x, int16_t y, int16_t X, int16_t Y, const char* name);
  // Copies area, caption and color; type 1, code 0, links null.
  MENU(const MENU& m);
  MENU& operator=(const MENU&) = delete;

  void settype(uint8_t t) { type = t; }
  uint8_t gettype() const { return type; }
  void setstr(const char* s);
  const char* getstr() const { return str; }
  void getxy(int16_t& x1, int16_t& y1) const;
  void getXY(int16_t& X1, int16_t& Y1) const;
  void getxyXY(int16_t& x1, int16_t& y1, int16_t& X1, int16_t& Y1) const;

  // Interior (x+1, y+1)-(X-1, Y-1) with vd_barcolor type TYPE; 0 clears it to
  // spaces in color.
  void bar(uint8_t TYPE);
  // XOR of the attributes of the whole area (the original's xor()).
  void Xor(uint8_t c);
  void Xor(int16_t x1, int16_t y1, uint8_t c);  // moved keeping size first
  void showstr();                               // caption centred on row y, characters only
  // Shadow and frame unless type 0, fill, caption. TYPE -1 keeps type.
  void show(int16_t TYPE);
  void show(int16_t a, int16_t b, int16_t TYPE);  // moved keeping size first
};

// Replaces every `from` in text by `to`.
void changeCHAR(char* text, char from, char to);
// Boxed one-line message at (x, y)-(x+75, y+2) over the saved rows y..y+4;
// returns the first byte of the key pressed.
int16_t Message(const char* text, uint8_t x, uint8_t y);

// ---------------------------------------------------------------------------
// Edit fields and string helpers

// Composition flags of the two field kinds, kept for the whole run: 0 composes
// Vietnamese letters as typed, 1 inserts the keys as they are.
namespace vd_string {
extern uint8_t TYPE_FONT;
}
namespace vd_num {
extern uint8_t TYPE_FONT;
}

// Edits text in place in cells x..x+limit of row y (text needs limit+1
// bytes). 1 when ended with Enter, 0 with Escape (or Up/Down in mode 1).
int16_t vd_getstring(uint8_t x, uint8_t y, char* text, uint8_t limit, uint8_t mode);
// The same with the keys inserted as typed whatever the flag says; Ctrl+Z
// leaves the flag alone.
int16_t vd_getplainstring(uint8_t x, uint8_t y, char* text, uint8_t limit, uint8_t mode);
// The same as vd_getstring for decimal digits; real non-zero also allows one ".".
int16_t vd_getnum(uint8_t x, uint8_t y, char* text, uint8_t limit, uint8_t real, uint8_t mode);

void vd_insertstringpos(char* text, int16_t pos, char c);  // c before index pos
void vd_deletestringpos(char* text, int16_t pos);          // removes text[pos]
void vd_deletestringend(char* text, int16_t pos);          // cuts the text at pos
// Characters only, with colour marks: "$" 12, "%" 9, "&" 4, "@" 14 set the
// foreground of the cell of the next character; stops after the entry whose
// index exceeds width.
void vd_writestring(uint8_t x, uint8_t y, const char* text, int16_t width);
void vd_shownum(uint8_t x, uint8_t y, int16_t n);  // decimal, characters only
// Characters of row y, columns x..end, into buf[0..end-x]; no terminator.
void vd_getlinestring(uint8_t x, uint8_t y, char* buf, uint8_t end);

// ---------------------------------------------------------------------------
// Menu bar, pull-downs and text viewer

void headMENU(MENU** m);
void tailMENU(MENU** m);
// code = first, first+1, ... from the first item; with last >= 0 it stops
// after the item that received last.
void codeMENU(MENU** m, int16_t first, int16_t last);

// Result codes: > 0 the chosen entry's code; 0 nothing chosen; -1 "-" closed
// everything; -2 Escape in a pull-down; -3 Left, -4 Right to the
// neighbouring bar item.
void barMENU(MENU** bar, int16_t* result);
void popMENU(const MENU& anchor, bx::LIST** list, int16_t* result, uint8_t color);
// Entries top..bottom inclusive, one a row from (x+1, y+1); a sub-list gets
// character 16 at column X-2.
void popTEXT(const MENU& box, bx::LIST** top, bx::LIST** bottom);
// Texts from top up to, not including, bottom with vd_writestring.
void showTEXT(const MENU& box, bx::LIST** top, bx::LIST** bottom);
// Scrolling viewer over list; the list's last node is an end marker and is
// never shown.
void textLIST(const MENU& box, bx::LIST** list);
