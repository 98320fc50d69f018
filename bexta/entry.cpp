// Record entry form, full view, compact view and search.
#include <cstring>
#include <string>

#include "base/tcvn3.h"
#include "bexta.h"
#include "common/t_font.h"
#include "platform/conv.h"
#include "platform/keys.h"

using bx::LIST;

namespace {

constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kTab = 9;
using namespace pc::scan;

const char* const kLabels[4] = {"Tên            :"_vn, "Địa chỉ        :"_vn, "Đặc điểm và ...:"_vn,
                                "Ngày/Tháng/Năm :"_vn};
const char* const kViewTitle = "* Xem Thông Tin Trên Các Bản Ghi *"_vn;

// Set by the search when the record found is the first of the list: the full
// view then opens on DATA itself.
bool g_open_here = false;

void text_at(int x, int y, const char* text) {
  vd_showstring(int8_t(x), int8_t(y), text, 0, 0);
}

void number_at(int x, int y, int16_t n) {
  vd_shownum(uint8_t(x), uint8_t(y), n);
}

int16_t day_of(const LIST* r) {
  return int8_t(r->key[0]);
}
int16_t month_of(const LIST* r) {
  return int8_t(r->key[1]);
}

bool is_first(const LIST* r) {
  return r && !r->prev;
}

// The text the letter jump and the search look at: 0 name, 1 address,
// 2 notes; null for none.
const char* field_of(const LIST* r, int which) {
  switch (which) {
    case 0:
      return r->str;
    case 1:
      return r->name;
    case 2:
      return r->U;
    default:
      return nullptr;
  }
}

// The text in small plain letters: "Hà Nội" gives "ha noi".
std::string folded(const char* text) {
  std::string s;
  for (const char* t = text; *t; ++t) s += VNbase(*t);
  return s;
}

// Whether a search for `text` finds `field`: the whole field, ASCII case aside, or in
// modern mode a part of it. An empty text finds only an empty field either way.
bool finds(const char* field, const char* text) {
  if (MODERN.search && text[0] != '\0')
    return folded(field).find(folded(text)) != std::string::npos;
  return pc::stricmp(field, text) == 0;
}

// The first record after `from` whose chosen field starts with byte c.
LIST* jump(LIST* from, int which, int c) {
  if (!from || which > 2) return nullptr;
  for (LIST* r = from->next; r; r = r->next)
    if (uint8_t(field_of(r, which)[0]) == c) return r;
  return nullptr;
}

// ---- Entry form ----

struct Form {
  LIST* rec;
  int field = 0;

  static int col(int n) { return n < 3 ? 21 : 21 + 4 * (n - 3); }
  static int row(int n) { return n < 3 ? 7 + 2 * n : 13; }
  void toggle_bar() const {
    vd_barcolor(int16_t(col(field)), int16_t(row(field)), int16_t(col(field) + 46),
                int16_t(row(field)), 81, 4);
  }

  void draw() const {
    MENU box(2, 5, 77, 15, "* Nhập Thông Tin *"_vn);
    box.show(1);
    for (int i = 0; i < 4; ++i) text_at(4, 7 + 2 * i, kLabels[i]);
    text_at(21, 13, "   /   /    ");
    text_at(21, 7, rec->str);
    text_at(21, 9, rec->name);
    text_at(21, 11, rec->U);
    number_at(21, 13, day_of(rec));
    number_at(25, 13, month_of(rec));
    number_at(29, 13, rec->code);
  }

  // Edits the selected field; 1 when the edit ended with Enter.
  int16_t edit() {
    if (field < 3) {
      char* text = field == 0 ? rec->str : field == 1 ? rec->name : rec->U;
      return vd_getstring(21, uint8_t(row(field)), text, 54, 0);
    }
    char text[17];
    const int16_t value = field == 3 ? day_of(rec) : field == 4 ? month_of(rec) : rec->code;
    pc::itoa(value, text, 10);
    const int16_t ended =
        vd_getnum(uint8_t(col(field)), 13, text, uint8_t(field == 5 ? 4 : 2), 0, 0);
    const int16_t n = pc::atoi(text);
    if (field == 5)
      rec->code = n;
    else
      rec->key[field - 3] = char(n);
    return ended;
  }

  // Runs the keys of one form until Escape.
  void run() {
    draw();
    toggle_bar();
    for (;;) {
      const int c = wait_key();
      switch (c) {
        case kTab:
        case kRight:
        case kDown:
          toggle_bar();
          field = (field + 1) % 6;
          toggle_bar();
          break;
        case kShiftTab:
        case kUp:
        case kLeft:
          toggle_bar();
          field = (field + 5) % 6;
          toggle_bar();
          break;
        case kEnter:
          toggle_bar();
          if (!edit()) return;
          toggle_bar();
          break;
        case kEsc:
          return;
        default:
          break;
      }
    }
  }
};

// Sets CHANGED when the record differs from what it was, on every way out of
// the form, a quit included.
class EditWatch {
 public:
  explicit EditWatch(const LIST* r) : rec_(r), before_(*r) {}
  ~EditWatch() {
    if (std::strcmp(rec_->str, before_.str) != 0 || std::strcmp(rec_->name, before_.name) != 0 ||
        std::strcmp(rec_->U, before_.U) != 0 || rec_->key[0] != before_.key[0] ||
        rec_->key[1] != before_.key[1] || rec_->code != before_.code)
      CHANGED = true;
  }
  EditWatch(const EditWatch&) = delete;
  EditWatch& operator=(const EditWatch&) = delete;

 private:
  const LIST* rec_;
  LIST before_;
};

// ---- Views ----

// The full view (one record a screen) and the compact view (a table of nine
// records from DATA) share their keys.
struct View {
  bool compact;
  int which = 0;         // field of the letter jump
  bool address = false;  // compact: second column shows the address, not the notes
  bool shown = false;    // a record is on the screen
  VIDEOF numbers{0, 0, 9, 24, "temp6.tmp"};

  explicit View(bool c) : compact(c) {}

  void draw() {
    if (compact)
      draw_table();
    else
      draw_record();
  }

  void draw_record() {
    MENU box(2, 6, 77, 16, kViewTitle);
    box.show(1);
    for (int i = 0; i < 4; ++i) text_at(4, 8 + 2 * i, kLabels[i]);
    text_at(22, 8, DATA->str);
    text_at(22, 10, DATA->name);
    text_at(22, 12, DATA->U);
    text_at(20, 14, "    /   /");
    number_at(22, 14, day_of(DATA));
    number_at(26, 14, month_of(DATA));
    number_at(30, 14, DATA->code);
  }

  void draw_table() {
    MENU box(2, 1, 77, 21, kViewTitle);
    box.show(1);
    const char* header =
        "     &N&a&m&e                        &A&d&d&r&e&s&s                         &D&a&t&e";
    vd_writestring(4, 2, header, int16_t(std::strlen(header)));
    LIST* r = DATA;
    for (int i = 0; i < 9 && r; ++i, r = r->next) {
      const uint8_t row = uint8_t(4 + 2 * i);
      vd_writestring(3, row, r->str, 20);
      vd_writestring(26, row, address ? r->name : r->U, 37);
      text_at(68, row, "/   /");
      number_at(66, row, day_of(r));
      number_at(70, row, month_of(r));
      number_at(73, row, r->code);
      vd_linechar(3, uint8_t(row + 1), 76, 196, 1);
    }
    vd_linechar(3, 3, 76, 196, 1);
    vd_linechar(2, 25, 20, 179, 0);
    vd_linechar(2, 65, 20, 179, 0);
  }

  // Compact view: labels the shown rows with their positions in the list,
  // 0 for the first record, until a key is pressed.
  void number_rows() {
    numbers.videof(0);
    LIST* r = DATA;
    bx::headLIST(&r);
    bx::scanLIST(&r, 0);
    vd_barcolor(0, 3, 2, 21, 0xF1, 1);
    r = DATA;
    for (int i = 0; i < 9 && r; ++i, r = r->next) number_at(0, 4 + 2 * i, r->scan);
    wait_key();
    numbers.videof(1);
  }

  void go(LIST* r) {
    if (!r) return;
    DATA = r;
    shown = true;
    draw();
  }

  void extended(int scan) {
    if (!DATA) return;
    LIST* r = DATA;
    switch (scan) {
      case kHome:
        bx::headLIST(&r);
        go(r);
        break;
      case kEnd:
        bx::tailLIST(&r);
        go(r);
        break;
      case kUp:
        go(DATA->prev);
        break;
      case kDown:
        go(DATA->next);
        break;
      case kDel:
        if (!is_first(DATA) && (!MODERN.prompts || ask(" Xoá bản ghi này ? (C/K) "_vn) == 'C')) {
          bx::deleteLIST(&DATA);
          CHANGED = true;
          go(DATA);
        }
        break;
      default:
        break;
    }
  }

  // One key; false when the view ends.
  bool key(int c) {
    if (c == 0) {
      extended(pc::getch());
      return true;
    }
    if (c == kEsc) return false;
    if (c == kEnter) {
      if (DATA && !is_first(DATA)) {
        NHAP(1);
        go(DATA);
      }
    } else if (c == kBackspace) {
      which = (which + 1) % (compact ? 4 : 5);
    } else if (compact && c == kTab) {
      address = !address;
      if (shown) draw();
    } else if (compact && c == ' ') {
      if (shown) number_rows();
    } else {
      go(jump(DATA, which, c));
    }
    return true;
  }

  void run() {
    if (g_open_here) {
      g_open_here = false;
      go(DATA);
    } else if (DATA) {
      go(DATA->next);
    }
    while (key(pc::getch())) {
    }
  }
};

}  // namespace

void NHAP(int16_t flag) {
  if (flag == 0) {
    bx::tailLIST(&DATA);
    video.videof(0);
  }
  for (;;) {
    if (flag == 0 && (count_records(DATA) >= kMaxRecords || !bx::pushLIST(&DATA, "", 0))) {
      Message("* Thiếu bộ nhớ do quá nhiều bản ghi ! *"_vn, 2, 18);
      video.videof(1);
      return;
    }
    if (flag == 0) CHANGED = true;
    Form form{DATA};
    {
      const EditWatch watch(DATA);
      form.run();
    }
    const int16_t answer = Message("* Có tiếp nữa không c/k (c,ESC) ? *"_vn, 2, 18);
    if (answer == 'k' || answer == 'K' || answer == kEsc) {
      video.videof(1);
      return;
    }
  }
}

void XEM() {
  View(false).run();
}

void XEM_GON() {
  View(true).run();
}

void TIM(int16_t code) {
  VIDEOF under("temp3.tmp");
  under.videof(0);
  bx::headLIST(&DATA);
  const char* title = code == 111   ? "* Tên cần tìm ? *"_vn
                      : code == 112 ? "* Địa chỉ cần tìm ? *"_vn
                                    : "* Đặc điểm và ghi chú cần tìm ? *"_vn;
  MENU box(10, 6, 70, 10, title);
  box.show(1);
  char text[56] = {};
  vd_getstring(12, 7, text, 55, 0);
  const int which = code == 111 ? 0 : code == 112 ? 1 : 2;
  LIST* found = nullptr;
  for (LIST* r = DATA; r && !found; r = r->next)
    if (finds(field_of(r, which), text)) found = r;
  if (!found) {
    bx::tailLIST(&DATA);
    Message("* Không tồn tại ! *"_vn, 2, 18);
  } else {
    DATA = found->prev ? found->prev : found;
    g_open_here = !found->prev;
    XEM();
  }
  under.videof(1);
}
