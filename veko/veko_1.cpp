// The main window, the upper panel and the command bar.
#include "veko/veko_1.h"

#include "base/tcvn3.h"
#include "platform/conv.h"
#include "platform/keys.h"
#include "svga/ms_vbe.h"
#include "svga/vbe_svga.h"
#include "veko/struct.h"

using namespace pc::scan;

namespace {

constexpr int16_t kItems = 19;
constexpr int16_t kAng2Item = 3;
constexpr int16_t kAng1Item = 5;

// Place and caption of one command. A dx of 0 means the item keeps the dx it already has. The
// letter after & in a caption is the key that command_of accepts for it, so the two change
// together.
struct Button {
  int16_t x, y, X, Y;
  const char* caption;
  uint8_t dx;
};

// Rows from a right edge of 643: wide buttons 643-100i-102 .. 643-100i-10, target buttons
// 643-40i-42 .. 643-40i-10.
const Button kBar[kItems] = {
    {541, 450, 633, 475, "&Giới thiệu"_vn, 4},
    {441, 450, 533, 475, "&Thoát"_vn, 0},
    {341, 450, 433, 475, "Trợ gi&úp"_vn, 0},
    {598, 418, 633, 443, "000", 0},
    {421, 418, 553, 443, " &Đổi chiều quét"_vn, 0},
    {341, 418, 376, 443, "000", 0},
    {541, 386, 633, 411, "Giảm t&ốc -"_vn, 3},
    {441, 386, 533, 411, " &Customize", 0},
    {341, 386, 433, 411, "T&ăng tốc +"_vn, 3},
    {541, 354, 633, 379, "Quét &xoắn"_vn, 2},
    {441, 354, 533, 379, "Quét t&ròn"_vn, 2},
    {341, 354, 433, 379, "Quét t&hẳng"_vn, 3},
    {601, 322, 633, 347, " &6", 0},
    {561, 322, 593, 347, " &5", 0},
    {521, 322, 553, 347, " &4", 0},
    {481, 322, 513, 347, " &3", 0},
    {441, 322, 473, 347, " &2", 0},
    {401, 322, 433, 347, " &1", 0},
    {341, 322, 393, 347, " &Free", 0},
};

// Command of a key that chooses an item directly, or -1.
int16_t command_of(char c) {
  switch (c) {
    case 'G':
    case 'g':
      return 0;
    case 'T':
    case 't':
    case 'k':
      return 1;
    case 'U':
    case 'u':
      return 2;
    case 'D':
    case 'd':
      return 4;
    case '-':
    case 'O':
    case 'o':
      return 6;
    case 'C':
    case 'c':
      return 7;
    case '=':
    case 'A':
    case 'a':
      return 8;
    case 'X':
    case 'x':
      return 9;
    case 'R':
    case 'r':
      return 10;
    case 'h':
      return 11;
    case '6':
    case '5':
    case '4':
    case '3':
    case '2':
    case '1':
      // The target buttons run backwards, so '6' gives 12, '4' gives 14 and '1' gives 17.
      return int16_t(12 + ('6' - c));
    case 'F':
    case 'f':
      return 18;
    default:
      return -1;
  }
}

void move_highlight(MENU* menu, int16_t to) {
  menu[code].visible(0);
  code = to;
  menu[code].visible(1);
}

// The old index is kept because code is overwritten before the old highlight is removed.
int16_t choose(MENU* menu, int16_t n) {
  const int16_t old = code;
  code = n;
  menu[old].visible(0);
  menu[n].select(0);
  Mshide();
  return n;
}

}  // namespace

void Sysmenu(MENU* menu, int16_t code, int16_t maxmenu) {
  for (int16_t i = 0; i < kItems; ++i) {
    const Button& b = kBar[i];
    menu[i].moveto(b.x, b.y, b.X, b.Y);
    menu[i].setstr(b.caption);
    if (b.dx) menu[i].dx = b.dx;
  }
  // All items are laid out above, but only the first maxmenu are drawn; the second bound keeps a
  // larger maxmenu inside kBar.
  for (int16_t i = 0; i < maxmenu && i < kItems; ++i) menu[i].show(1, 0);
  circlefill(578, 428, 10, 30);
  circlefill(398, 428, 10, 30);
  if (code >= 0 && code < kItems) menu[code].visible(1);
}

int16_t KEYPRESS(char CHAR, MENU* menu) {
  const int8_t c = int8_t(CHAR);
  // Bytes from 128 up turn negative as int8_t and are dropped here, as is the 0 that comes before
  // an extended key; 120 is 'x', the highest key in use.
  if (c < 9 || c > 120) return -1;
  switch (c) {
    case 9:
    case 32:
    case kRight:
    case kDown:
      // Items are numbered from the bottom right, so counting down moves the highlight right and
      // then down a row, and 0 wraps to 18 at the top left.
      move_highlight(menu, code == 0 ? int16_t(kItems - 1) : int16_t(code - 1));
      return -1;
    case kShiftTab:
    case kUp:
    case kLeft:
      move_highlight(menu, code == kItems - 1 ? int16_t(0) : int16_t(code + 1));
      return -1;
    case 13:
      return choose(menu, code);
    default:
      break;
  }
  const int16_t n = command_of(CHAR);
  if (n < 0) return -1;
  // The digit of the target already highlighted is ignored; Enter on that button still returns its
  // command.
  if (n >= 12 && n <= 17 && n == code) return -1;
  if (n == 18) BamSat = -1;
  return choose(menu, n);
}

void CuaSoChinh() {
  WMAIN window("   Chương trình mô phỏng hiển thị mục tiêu radar trên màn hình máy PC *.kel"_vn);
  window.back = 7;
  window.color = 30;
  window.show(0);
}

void KhungTren() {
  MENU panel(6, 30, 633, 313, "");
  panel.back = 192;
  panel.show(-1, 0);
}

// Edits the item's own text, then writes back the angle reduced to a turn: 400 becomes 40, 360
// becomes 0, and "045" is shown as 45.
void GioiHan(MENU* menu, int16_t n) {
  MENU& item = menu[n];
  item.unselect();
  vd_getsnum(item, item.str, 3, 1, 0);
  const int16_t v = pc::atoi(item.str);
  const double limit = double(int16_t(v % 360));
  if (n == kAng2Item)
    Ang2 = limit;
  else if (n == kAng1Item)
    Ang1 = limit;
  pc::itoa(int16_t(limit), item.str, 10);
  Mshide();
  item.show(1, 0);
  item.visible(1);
  // The sector is used only when Ang2 is above Ang1: 30 to 90 limits the sweep, while equal
  // limits, or 330 to 30 across north, give the full circle.
  if (Ang2 - Ang1 > 0) {
    LimitShow = 0;
    Message("Chế độ quét giới hạn !"_vn, 200, 200, 1);
  } else {
    LimitShow = 1;
    Message("Chế độ quét không giới hạn !"_vn, 200, 200, 1);
  }
  Mshide();
}
