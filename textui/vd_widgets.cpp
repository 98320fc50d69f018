// Rectangles, saved screen regions, bars, boxed captions and the message box.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "vd_ega.h"

namespace {

// Builds the toolkit's screen objects on rectangles whose corner cells are both included. VIDEOF
// saves a region to a temporary file and puts it back, BARCOLOR repaints attributes, and MENU
// draws a framed, centred caption with a shadow. Message shows the required order: save the area,
// draw over it, wait for a key, restore. Names and captions are cut to fit their fixed buffers,
// and a null one becomes empty.
template <size_t N>
void copy_name(char (&dst)[N], const char* src) {
  std::strncpy(dst, src ? src : "", N - 1);
  dst[N - 1] = 0;
}

}  // namespace

// ---- RECT ----

RECT::RECT() : x(0), y(0), X(79), Y(24) {}

RECT::RECT(int16_t x1, int16_t y1, int16_t X1, int16_t Y1) : x(x1), y(y1), X(X1), Y(Y1) {}

void RECT::moveto(int16_t x1, int16_t y1, int16_t X1, int16_t Y1) {
  x = x1;
  y = y1;
  X = X1;
  Y = Y1;
}

void RECT::moveto(const RECT& r) {
  moveto(r.x, r.y, r.X, r.Y);
}

void RECT::moveto(int16_t x1, int16_t y1, int16_t type) {
  // The size is taken before any corner changes. A rectangle 10,5 to 30,9 moved to 0,0 with type 0
  // becomes 0,0 to 20,4; moved to 40,20 with another type it becomes 20,16 to 40,20.
  const int16_t w = int16_t(X - x), h = int16_t(Y - y);
  if (type == 0)
    moveto(x1, y1, int16_t(x1 + w), int16_t(y1 + h));
  else
    moveto(int16_t(x1 - w), int16_t(y1 - h), x1, y1);
}

// ---- VIDEOF ----

VIDEOF::VIDEOF(const char* name) : RECT(), type(0) {
  copy_name(str, name);
}

VIDEOF::VIDEOF(int16_t x1, int16_t y1, int16_t X1, int16_t Y1, const char* name)
    : RECT(x1, y1, X1, Y1), type(0) {
  copy_name(str, name);
}

VIDEOF::~VIDEOF() {
  // The name is set only after a file was opened for saving, so an object that merely restores
  // deletes nothing.
  if (!written_.empty()) std::remove(written_.c_str());
}

void VIDEOF::videof(int8_t TYPE) {
  // 0 saves and other values restore; -1 repeats the stored choice.
  if (TYPE != -1) type = TYPE;
  // Clipped to the 80 x 25 screen. The file holds bare cells without dimensions, so a restore must
  // have the same clipped width as the save or its rows shift.
  const int x1 = std::max<int>(x, 0), y1 = std::max<int>(y, 0);
  const int X1 = std::min<int>(X, 79), Y1 = std::min<int>(Y, 24);
  const std::string path = pc::temp_path(str);
  std::FILE* f = std::fopen(path.c_str(), type == 0 ? "wb" : "rb");
  if (!f) return;
  if (type == 0) {
    // Another name than last time: the old file is this object's too.
    if (!written_.empty() && written_ != path) std::remove(written_.c_str());
    written_ = path;
  }
  pc::charge_file_transfer();
  const size_t cells = X1 >= x1 ? size_t(X1 - x1 + 1) : 0;
  for (int row = y1; row <= Y1 && cells; ++row) {
    uint8_t* p = vd_PTR(int8_t(x1), int8_t(row));
    if (type == 0) {
      if (std::fwrite(p, 2, cells, f) != cells) break;
    } else {
      // Enough for 80 cells of 2 bytes, the widest row the clipping allows.
      uint8_t buf[160];
      const size_t got = std::fread(buf, 1, 2 * cells, f);
      std::memcpy(p, buf, got);
      // A short file restores what it has, then stops.
      if (got != 2 * cells) break;
    }
  }
  std::fclose(f);
}

void VIDEOF::videof(int16_t a, int16_t b, int8_t TYPE) {
  moveto(a, b, 0);
  videof(TYPE);
}

// ---- BARCOLOR ----

BARCOLOR::BARCOLOR() : Rect(), color(240), type(0) {}

BARCOLOR::BARCOLOR(int16_t x, int16_t y, int16_t X, int16_t Y, uint8_t col)
    : Rect(x, y, X, Y), color(col), type(0) {}

BARCOLOR::BARCOLOR(const RECT& r, uint8_t col) : Rect(r), color(col), type(0) {}

// Moves one corner only, so the bar changes size; moveto(x, y) keeps the size.
void BARCOLOR::movexy(int16_t x, int16_t y) {
  Rect.x = x;
  Rect.y = y;
}

void BARCOLOR::moveXY(int16_t X, int16_t Y) {
  Rect.X = X;
  Rect.Y = Y;
}

void BARCOLOR::moveto(int16_t x, int16_t y, int16_t X, int16_t Y) {
  Rect.moveto(x, y, X, Y);
}

void BARCOLOR::moveto(const RECT& r) {
  Rect.moveto(r);
}

void BARCOLOR::moveto(int16_t x, int16_t y) {
  Rect.moveto(x, y, int16_t(0));
}

void BARCOLOR::show() {
  show(color);
}

void BARCOLOR::show(uint8_t c) {
  vd_barcolor(Rect.x, Rect.y, Rect.X, Rect.Y, c, type);
}

// style selects the corner that x, y anchors, not the paint type.
void BARCOLOR::show(int16_t x, int16_t y, int16_t style) {
  Rect.moveto(x, y, style);
  show();
}

void BARCOLOR::Xor() {
  Xor(color);
}

void BARCOLOR::Xor(uint8_t c) {
  // Uses mode 4 whatever type holds; a second call with the same c undoes the first.
  vd_barcolor(Rect.x, Rect.y, Rect.X, Rect.Y, c, 4);
}

void BARCOLOR::Xor(int16_t x, int16_t y) {
  moveto(x, y);
  Xor();
}

void BARCOLOR::Xor(int16_t x, int16_t y, uint8_t c) {
  moveto(x, y);
  Xor(c);
}

// ---- MENU ----

// type, color, code and the links start at their member defaults.
MENU::MENU(const char* name) : RECT() {
  copy_name(str, name);
}

MENU::MENU(int16_t x1, int16_t y1, int16_t X1, int16_t Y1, const char* name)
    : RECT(x1, y1, X1, Y1) {
  copy_name(str, name);
}

// Copies position, colour and caption only. Type, code and links keep their defaults, so the copy
// does not join the original's chain.
MENU::MENU(const MENU& m) : RECT(m), color(m.color) {
  std::memcpy(str, m.str, sizeof str);
}

void MENU::setstr(const char* s) {
  copy_name(str, s);
}

void MENU::getxy(int16_t& x1, int16_t& y1) const {
  x1 = x;
  y1 = y;
}

void MENU::getXY(int16_t& X1, int16_t& Y1) const {
  X1 = X;
  Y1 = Y;
}

void MENU::getxyXY(int16_t& x1, int16_t& y1, int16_t& X1, int16_t& Y1) const {
  getxy(x1, y1);
  getXY(X1, Y1);
}

void MENU::bar(uint8_t TYPE) {
  // Stays one cell inside the edges so a frame survives.
  vd_barcolor(int16_t(x + 1), int16_t(y + 1), int16_t(X - 1), int16_t(Y - 1), color, TYPE);
}

void MENU::Xor(uint8_t c) {
  vd_barcolor(x, y, X, Y, c, 4);
}

void MENU::Xor(int16_t x1, int16_t y1, uint8_t c) {
  moveto(x1, y1, int16_t(0));
  Xor(c);
}

void MENU::showstr() {
  const int16_t len = int16_t(std::strlen(str));
  // Centres the caption: x = 0, X = 75 and 10 characters give (65 >> 1) + 1 = 33, so it fills
  // columns 33 to 42.
  const int16_t col = int16_t(x + (int16_t(X - x - len) >> 1) + 1);
  vd_showstring(int8_t(col), int8_t(y), str, 0, 0);
}

void MENU::show(int16_t TYPE) {
  if (TYPE != -1) type = uint8_t(TYPE);
  // The shadow blackens the background one cell down and right while leaving the characters there.
  // It must come before the box, which covers the overlap.
  if (type != 0) vd_barcolor(int16_t(x + 1), int16_t(y + 1), int16_t(X + 1), int16_t(Y + 1), 0, 3);
  vd_barcolor(x, y, X, Y, color, 0);
  if (type != 0)
    vd_frame(uint8_t(x), uint8_t(y), uint8_t(X), uint8_t(Y), type == 1 ? vd_FRAME1 : vd_FRAME2);
  showstr();
}

void MENU::show(int16_t a, int16_t b, int16_t TYPE) {
  moveto(a, b, int16_t(0));
  show(TYPE);
}

// ---- Others ----

void changeCHAR(char* text, char from, char to) {
  for (; *text; ++text)
    if (*text == from) *text = to;
}

int16_t Message(const char* text, uint8_t x, uint8_t y) {
  // Full-width rows y to y + 4 take in the box, which ends at y + 2, and its shadow, which reaches
  // y + 3.
  VIDEOF under(0, y, 79, int16_t(y + 4), "temp.tmp");
  under.videof(0);
  MENU box(x, y, int16_t(x + 75), int16_t(y + 2), text);
  box.show(1);
  const int16_t key = int16_t(pc::getch());
  under.videof(1);
  return key;  // the file goes with `under`
}
