// MENU items, WMAIN windows and the menu list.
#include "svga/vbe_list.h"

#include <cstring>
#include <new>

#include "platform/pc.h"
#include "svga/font.h"
#include "svga/ms_vbe.h"

namespace {
// Paints items and windows straight onto the screen, moves an outline with the mouse, and keeps
// items in doubly linked lists of heap copies. What show() draws is derived from the item's
// rectangle, colours and caption, so a changed field appears only at the next paint. WMAIN::show
// starts from the plain panel and adds its title bar and buttons. In the list functions the
// caller's pointer is both the list and its current element. Apart from select() and
// drag_outline(), the painting leaves hiding the mouse cursor to the caller.
constexpr size_t kCaptionMax = sizeof(MENU::str) - 1;

// Left edge of a caption centred in the item: the halving is an unsigned 16-bit shift, so a
// caption wider than the item lands far off the screen.
int16_t caption_left(const MENU& m) {
  // Counts 8 pixels a byte at size 1, a hot key's '&' included: an item 80 wide with "Exit" leaves
  // 48, so the text starts 24 pixels in, plus dx.
  const uint16_t spare = uint16_t((m.X - m.x) - 8 * TEXTsize * int16_t(std::strlen(m.str)));
  return int16_t(m.x + m.dx + (spare >> 1));
}

int16_t caption_top(const MENU& m) {
  return int16_t(m.y + ((m.Y - m.y) - 16 * TEXTsize) / 2 - 1);
}
}  // namespace

MENU::MENU(int16_t x1, int16_t y1, int16_t X1, int16_t Y1, const char* name)
    : RECT(x1, y1, X1, Y1),
      str{},
      type(0),
      color(0),
      back(7),
      dround(2),
      dx(0),
      fix(0),
      code(0),
      prev(nullptr),
      next(nullptr),
      node(nullptr),
      renode(nullptr) {
  setstr(name);
}

MENU::MENU(const char* name) : MENU(0, 0, 639, 479, name) {}

// The list links and node stay null, so a copy belongs to no list, and dround returns to 2 even
// when the source is a WMAIN with 0.
MENU::MENU(const MENU& menu) : MENU(menu.x, menu.y, menu.X, menu.Y, menu.str) {
  color = menu.color;
  back = menu.back;
}

void MENU::setstr(const char* name) {
  if (name == str) return;
  size_t n = 0;
  while (n < kCaptionMax && name[n]) ++n;
  std::memmove(str, name, n);
  str[n] = '\0';
}

void MENU::getxyXY(int16_t& x1, int16_t& y1, int16_t& X1, int16_t& Y1) const {
  x1 = x;
  y1 = y;
  X1 = X;
  Y1 = Y;
}

void MENU::show(int16_t TYPE, uint8_t visib) {
  barcolor(int16_t(x + 1), int16_t(y + 1), int16_t(X - 1), int16_t(Y - 1), back, 0);
  if (dround > 0) {
    const int16_t d = dround;
    rectcolor(int16_t(x - d), int16_t(y - d), int16_t(X + d), int16_t(Y + d), 0, 0, 1);
    rectcolor(int16_t(x - d + 1), int16_t(y - d + 1), int16_t(X + d - 1), int16_t(Y + d - 1), 0, 0,
              1);
  }
  // Colour 15 on the top and left and a double line of 8 on the bottom and right make the item
  // look raised. The vertical loop runs last and decides the corner pixels.
  if (TYPE == -1 || TYPE == 1) {
    for (int16_t i = x; i <= X; ++i) {
      Putpixel(i, y, 15, 0);
      Putpixel(i, Y, 8, 0);
      if (x + 1 < i && i < X) Putpixel(i, int16_t(Y - 1), 8, 0);
    }
    for (int16_t j = y; j <= Y; ++j) {
      Putpixel(x, j, 15, 0);
      Putpixel(X, j, 8, 0);
      if (y < j && j < Y) Putpixel(int16_t(X - 1), j, 8, 0);
    }
    if (TYPE == 1) {
      // back doubles as the shadow colour, so the shadow vanishes into the face while hot keys
      // still get their own colour.
      outtextxyVN(caption_left(*this), caption_top(*this), str, int16_t(color), int16_t(back), 80);
      if (visib) visible(1);
    }
    return;
  }
  for (int16_t i = x; i <= X; ++i) {
    Putpixel(i, y, 8, 0);
    Putpixel(i, Y, 15, 0);
  }
  for (int16_t j = y; j <= Y; ++j) {
    Putpixel(x, j, 8, 0);
    Putpixel(X, j, 15, 0);
  }
  if (TYPE == 2) {
    outtextxyVN(int16_t(caption_left(*this) + 1), int16_t(caption_top(*this) + 1), str,
                int16_t(color), int16_t(back), 80);
    visible(1);
  }
}

void MENU::showstr(const char* STR) {
  if (STR[0] == '\0')
    outtextxyVN(caption_left(*this), caption_top(*this), str, int16_t(color), int16_t(back), 80);
  else
    outtextxyVN(int16_t(x + 5), int16_t(y + 3), STR, int16_t(color), int16_t(back), 80);
}

void MENU::bar(uint8_t TYPE) {
  barcolor(int16_t(x + 1), int16_t(y + 1), int16_t(X - 1), int16_t(Y - 1), back, TYPE);
}

void MENU::visible(int16_t XEL) {
  if (XEL)
    rectcolor(int16_t(x + 4), int16_t(y + 4), int16_t(X - 4), int16_t(Y - 4), 0, 0, 3);
  else
    rectcolor(int16_t(x + 4), int16_t(y + 4), int16_t(X - 4), int16_t(Y - 4), back, 0, 1);
}

void MENU::select(uint8_t TYPE) {
  if (TYPE) {
    Mshide();
    rectcolor(int16_t(x + 4), int16_t(y + 4), int16_t(X - 4), int16_t(Y - 4), back, 0, 3);
    Msshow();
    return;
  }
  Mshide();
  show(2, 0);
  Msshow();
  // The pressed look lasts at least 60 ms and then until the buttons in mask 7 are up, so a caller
  // that polls does not take one click twice.
  pc::delay(60);
  while (Msbpress(7)) pc::delay(1);
  Mshide();
  show(1, 1);
  Msshow();
}

WMAIN::WMAIN(int16_t x1, int16_t y1, int16_t X1, int16_t Y1, const char* name)
    : MENU(x1, y1, X1, Y1, name) {
  dround = 0;
}

WMAIN::WMAIN(const char* name) : MENU(name) {
  dround = 0;
}

void WMAIN::show(uint8_t MIN) {
  MENU::show(-1, 0);
  barcolor(int16_t(x + 3), int16_t(y + 3), int16_t(X - 3), int16_t(y + 21), 1, 0);
  linecolor(int16_t(x + 3), int16_t(y + 23), int16_t(X - 3), int16_t(y + 23), 15, 0);
  linecolor(int16_t(x + 3), int16_t(y + 24), int16_t(X - 3), int16_t(y + 24), 8, 0);
  outtextxyVN(int16_t(x + 5), int16_t(y + 4), str, int16_t(color), 1, 75);
  // Painted and then dropped: nothing here reports a click on it, so a caller tests that corner
  // itself.
  MENU close(int16_t(X - 24), int16_t(y + 4), int16_t(X - 4), int16_t(y + 20), "X");
  close.dround = 0;
  close.show(1, 0);
  if (MIN) {
    MENU minimise(int16_t(X - 46), int16_t(y + 4), int16_t(X - 26), int16_t(y + 20), "-");
    minimise.dround = 0;
    minimise.show(1, 0);
  }
}

void drag_outline(RECT& r, DragCursor cursor) {
  // Drawn with XOR, so a second call with the same rectangle erases it; that call must come before
  // r changes.
  const auto outline = [&r] { rectcolor(r.x, r.y, r.X, r.Y, 4, 1, 1); };
  Mshide();
  outline();
  int16_t mx = 0, my = 0;
  Msgetpos(&mx, &my);
  while (Mspress()) {
    pc::delay(1);
    if (Msmoved()) {
      Mshide();
      outline();
      int16_t nx = 0, ny = 0;
      Msgetpos(&nx, &ny);
      // Follows the pointer's own step: from (100, 50) to (108, 47) shifts r by +8 and -3,
      // wherever the window was grabbed.
      r.moveto(int16_t(r.x + nx - mx), int16_t(r.y + ny - my), uint8_t(0));
      mx = nx;
      my = ny;
      if (r.X < 30) r.moveto(30, r.Y, uint8_t(1));
      if (r.y < 0) r.moveto(r.x, 0, uint8_t(0));
      outline();
      if (cursor == DragCursor::after_move) Msshow();
    } else if (cursor == DragCursor::when_still) {
      Msshow();
    }
  }
  // The cursor goes first: hiding it after the XOR would put back saved pixels that still hold the
  // outline.
  Mshide();
  outline();
}

void initMENU(MENU** list) {
  *list = nullptr;
}

void headMENU(MENU** list) {
  if (!*list) return;
  while ((*list)->prev) *list = (*list)->prev;
}

void tailMENU(MENU** list) {
  if (!*list) return;
  while ((*list)->next) *list = (*list)->next;
}

MENU* newMENU(MENU& menu) {
  return new (std::nothrow) MENU(menu);
}

int16_t pushMENU(MENU** list, MENU& menu, int16_t flag) {
  MENU* item = newMENU(menu);
  if (!item) return 0;
  MENU* cur = *list;
  // With A, B and current A, flag 0 gives A, N, B and any other flag N, A, B. The neighbour's link
  // is set before cur's own is overwritten.
  if (cur) {
    if (flag == 0) {
      item->prev = cur;
      item->next = cur->next;
      if (cur->next) cur->next->prev = item;
      cur->next = item;
    } else {
      item->next = cur;
      item->prev = cur->prev;
      if (cur->prev) cur->prev->next = item;
      cur->prev = item;
    }
  }
  *list = item;
  return 1;
}

void deleteMENU(MENU** list) {
  MENU* cur = *list;
  if (!cur) return;
  // The attached list is not freed; only its back reference is cleared, so that it does not point
  // at a deleted item.
  if (cur->node) cur->node->renode = nullptr;
  MENU* pred = cur->prev;
  MENU* succ = cur->next;
  if (pred) pred->next = succ;
  if (succ) succ->prev = pred;
  delete cur;
  *list = succ ? succ : pred;
}

void freeMENU(MENU** list) {
  headMENU(list);
  MENU* p = *list;
  while (p) {
    MENU* n = p->next;
    if (p->node) p->node->renode = nullptr;
    delete p;
    p = n;
  }
  *list = nullptr;
}
