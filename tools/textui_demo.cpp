// A small program for looking at the text toolkit: a menu bar with
// pull-downs, an edit field, the viewer and the banner.
#include <cstring>

#include "base/tcvn3.h"
#include "common/list_bexta.h"
#include "common/t_font.h"
#include "platform/run.h"
#include "textui/vd_ega.h"

namespace {

// Puts the timer vector and the glyphs back however the program ends.
struct Hooks {
  // The destructor undoes this in the same order. An instance must live as long as anything draws
  // text or uses the timer.
  Hooks() {
    _VECT();
    _setfont(font);
  }
  ~Hooks() {
    _RESETVECT();
    _resetfont();
  }
};

// Result codes run on from first: with first at 11, four entries answer 11 to 14, the numbers
// demo_main tests. The caller owns the list and releases it with freeLIST.
bx::LIST* build(std::initializer_list<const char*> texts, int16_t first, int8_t len) {
  bx::LIST* h = nullptr;
  for (const char* t : texts) bx::pushLIST(&h, t, 0);
  bx::headLIST(&h);
  bx::scanLIST(&h, 1);
  bx::codeLIST(&h, first, -1);
  h->len = len;
  return h;
}

void paint() {
  vd_barchar(0, 0, 79, 24, 0xB1, 0x21, 1);
  vd_linevideo(0, 4, 79, 0xF5, 1);
  vd_linevideo(0, 24, 79, 0x50, 1);
  vd_showstring(1, 1, "VD_EGA demo: Enter opens, arrows move, Esc closes", 0x2F, 1);
}

void edit_field() {
  // The saved rectangle encloses the box, and it is taken before the box is drawn, so the last
  // call can put the screen back.
  VIDEOF under(2, 9, 78, 14, "demo.img");
  under.videof(0);
  MENU box(3, 9, 76, 12, "* Nhập Thông Tin *"_vn);
  box.show(1);
  vd_showstring(5, 11, "Tên            :"_vn, 0, 0);
  // Static, so the typed name is there when the field is opened again. The default goes in only
  // while the buffer is empty.
  static char name[55];
  if (!name[0]) std::strcpy(name, "Nguyễn Văn A"_vn);
  vd_getstring(22, 11, name, 50, 0);
  under.videof(1);
}

void viewer() {
  bx::LIST* lines =
      build({"   &Hướng dẫn sử dụng"_vn, "   Các phím mũi tên để di chuyển"_vn,
             "   Enter để chọn, ESC để thoát"_vn, "   Insert hay F5: toàn màn hình"_vn, " "},
            1, 0);
  VIDEOF under("demo2.img");
  under.videof(0);
  textLIST(MENU(8, 6, 71, 20, ""), &lines);
  under.videof(1);
  bx::freeLIST(&lines);
}

int demo_main(int, char**) {
  // Declared first and therefore destroyed last, after the menus.
  Hooks hooks;
  paint();

  bx::LIST* view = build({" Toàn bộ    "_vn, " Rút gọn    "_vn}, 221, 2);
  bx::LIST* head = build({" Nhập mới          "_vn, " Xem thông tin     "_vn,
                          " Hướng dẫn         "_vn, " Thoát      (Exit) "_vn},
                         11, 4);
  // Hangs the submenu under the entry after the head. Its codes start at 221, which the loop below
  // does not test, so choosing there just reopens the bar.
  head->next->node = view;
  bx::LIST* tail = build({" Giới thiệu        "_vn, " Thoát      (Exit) "_vn}, 21, 2);

  MENU one(23, 4, 37, 4, " Các tính năng "_vn);
  MENU two(42, 4, 55, 4, " Trợ giúp "_vn);
  one.next = &two;
  two.prev = &one;
  one.node = head;
  two.node = tail;
  MENU* bar = &one;
  codeMENU(&bar, 0, -1);
  vd_showstring(38, 4, "-**-", 0, 0);

  for (;;) {
    // Cleared each round, so an earlier choice cannot be carried out twice. Only the two exit
    // entries, 14 and 22, end the loop.
    int16_t result = 0;
    barMENU(&bar, &result);
    if (result == 14 || result == 22) break;
    if (result == 11) edit_field();
    if (result == 13 || result == 21) viewer();
  }
  bx::freeLIST(&head);
  bx::freeLIST(&view);
  bx::freeLIST(&tail);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return pc::run(argc, argv, {"textui_demo", demo_main, "terminal"});
}
