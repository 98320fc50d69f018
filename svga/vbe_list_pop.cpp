// Pop-up menus over LIST items and the scrolling text viewer.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/pc.h"
#include "svga/font.h"
#include "svga/ms_vbe.h"
#include "svga/vbe_pop.h"
#include "svga/vbe_svga.h"

using namespace pc::scan;

using vk::LIST;

namespace {

constexpr uint8_t kRightTriangle = 16;
// Keys are dispatched on the byte alone: the scan codes of the arrow and paging keys (the
// second byte of an extended key) are also the capitals G, H, I, K, M, O, P and Q.

int16_t position(const LIST* p) {
  return p->scan < 0 ? int16_t(-p->scan) : p->scan;
}

void mark(LIST* p, bool current) {
  const int16_t a = position(p);
  p->scan = current ? int16_t(-a) : a;
}

void discard_keys() {
  while (pc::kbhit()) pc::getch();
}

// The items from head to tail inclusive (tail null: to the end).
std::vector<LIST*> run_of(LIST* head, LIST* tail) {
  std::vector<LIST*> v;
  for (LIST* p = head; p; p = p->next) {
    v.push_back(p);
    if (p == tail) break;
  }
  return v;
}

// The items from head up to, not including, tail (null: to the end).
std::vector<LIST*> lines_of(LIST* head, LIST* tail) {
  std::vector<LIST*> v;
  for (LIST* p = head; p && p != tail; p = p->next) v.push_back(p);
  return v;
}

int16_t row_text_y(const MENU& m, int16_t k) {
  return int16_t(m.y + 20 * TEXTsize * k + 10);
}

int16_t row_pause(const MENU& m) {
  return int16_t((m.X - m.x - 5) / (8 * TEXTsize) - 2);
}

// One pop-up row: the text and, for an item with a sub-menu, the triangle at the right.
void draw_row(const MENU& m, int16_t k, const LIST* item, int16_t color, int16_t bong) {
  const int16_t ty = row_text_y(m, k);
  outtextxyVN(int16_t(m.x + 16), ty, item->str, color, bong, row_pause(m));
  if (item->node) outchar(int16_t(m.X - 15), ty, char(kRightTriangle), color);
}

int16_t line_y(const MENU& m, int16_t k) {
  return int16_t(m.y + 10 + 16 * TEXTsize * k);
}

int16_t line_pause(const MENU& m) {
  return int16_t((m.X - m.x) / (8 * TEXTsize) - 2);
}

void draw_line(const MENU& m, int16_t k, const LIST* item, int16_t color, int16_t bong) {
  outtextxyVN(int16_t(m.x + 5), line_y(m, k), item->str, color, bong, line_pause(m));
}

// Rewrites changed rows: the old text in the face colour, which erases it, then the new one.
// bottom_up gives the order of the rows.
template <typename Draw>
void rewrite(const std::vector<LIST*>& before, const std::vector<LIST*>& after, bool bottom_up,
             int16_t face, int16_t ink, Draw draw) {
  const int16_t n = int16_t(before.size() > after.size() ? before.size() : after.size());
  for (int16_t i = 0; i < n; ++i) {
    const int16_t k = bottom_up ? int16_t(n - 1 - i) : i;
    if (size_t(k) < before.size()) draw(k, before[size_t(k)], face, int16_t(-2));
    if (size_t(k) < after.size()) draw(k, after[size_t(k)], ink, int16_t(-1));
  }
}

LIST* step_forward(LIST* p, int16_t n) {
  for (int16_t i = 0; i < n && p && p->next; ++i) p = p->next;
  return p;
}

LIST* step_back(LIST* p, int16_t n) {
  for (int16_t i = 0; i < n && p && p->prev; ++i) p = p->prev;
  return p;
}

// How many of n steps can be taken from p.
int16_t room_forward(const LIST* p, int16_t n) {
  int16_t i = 0;
  for (; i < n && p->next; ++i) p = p->next;
  return i;
}

int16_t room_back(const LIST* p, int16_t n) {
  int16_t i = 0;
  for (; i < n && p->prev; ++i) p = p->prev;
  return i;
}

LIST* last_of(LIST* p) {
  while (p->next) p = p->next;
  return p;
}

// One open pop-up: its panel, the visible window head..tail and the current item.
class Popup {
 public:
  Popup(const RECT& r, LIST* first, LIST* current, uint8_t color)
      : panel_(r.x, r.y, r.X, r.Y, ""), first_(first), current_(current), color_(color) {
    last_ = last_of(first);
  }

  int16_t win() const { return win_; }
  MENU& panel() { return panel_; }

  void open(int16_t win) {
    win_ = win;
    panel_.show(-1, 0);
    head_ = current_ == first_ ? first_ : step_back(current_, win_);
    tail_ = step_forward(head_, win_);
    mark(current_, true);
    draw_rows();
  }

  // Result of one key byte; 0 keeps the pop-up open.
  int16_t handle(int key, int16_t* code);

 private:
  int16_t row_of(const LIST* p) const {
    int16_t k = 0;
    for (const LIST* q = head_; q && q != p; q = q->next) ++k;
    return k;
  }
  int16_t row_top(int16_t k) const { return int16_t(panel_.y + 20 * k); }
  void bar(int16_t k) {
    const int16_t top = int16_t(panel_.y + 20 * k + 8);
    barcolor(int16_t(panel_.x + 5), top, int16_t(panel_.X - 5), int16_t(top + 20), color_, 1);
  }
  void draw_rows() {
    popTEXT(panel_, &head_, &tail_, -1);
    bar(row_of(current_));
  }
  void redraw() {
    panel_.bar(0);
    draw_rows();
  }
  void move_to(LIST* p) {
    mark(current_, false);
    current_ = p;
    mark(current_, true);
  }
  // Moves the window and the current item n items on with step (step_back or step_forward).
  void page(LIST* (*step)(LIST*, int16_t), int16_t n) {
    head_ = step(head_, n);
    tail_ = step(tail_, n);
    move_to(step(current_, n));
    redraw();
  }
  // Scrolls the window so that head becomes its first item, rewriting every row.
  void scroll(LIST* head, bool bottom_up) {
    const std::vector<LIST*> before = run_of(head_, tail_);
    const int16_t rows = int16_t(before.size());
    head_ = head;
    tail_ = step_forward(head_, int16_t(rows - 1));
    const std::vector<LIST*> after = run_of(head_, tail_);
    rewrite(before, after, bottom_up, int16_t(panel_.back), int16_t(panel_.color),
            [this](int16_t k, const LIST* item, int16_t c, int16_t bong) {
              draw_row(panel_, k, item, c, bong);
            });
  }
  void up();
  void down();
  int16_t open_submenu(int16_t* code);

  MENU panel_;
  LIST* first_;
  LIST* last_ = nullptr;
  LIST* head_ = nullptr;
  LIST* tail_ = nullptr;
  LIST* current_;
  uint8_t color_;
  int16_t win_ = 0;
};

void Popup::up() {
  const int16_t k = row_of(current_);
  if (k > 0) {
    bar(k);
    move_to(current_->prev);
    bar(int16_t(k - 1));
  } else if (head_ == first_) {
    bar(k);
    move_to(tail_);
    bar(row_of(tail_));
  } else {
    bar(k);
    move_to(head_->prev);
    scroll(head_->prev, true);
    bar(0);
    discard_keys();
  }
}

void Popup::down() {
  const int16_t k = row_of(current_);
  if (current_ != tail_) {
    bar(k);
    move_to(current_->next);
    bar(int16_t(k + 1));
  } else if (tail_ == last_) {
    bar(k);
    move_to(head_);
    bar(0);
  } else {
    bar(k);
    move_to(tail_->next);
    scroll(head_->next, false);
    bar(row_of(current_));
    discard_keys();
  }
}

int16_t Popup::open_submenu(int16_t* code) {
  current_->node->renode = current_;
  const int16_t top = row_top(row_of(current_));
  MENU at(int16_t(panel_.X + 1), top, int16_t(panel_.X + 1), top, "");
  LIST* sub = current_->node;
  popMENU(at, &sub, code, 5);
  return *code;
}

int16_t Popup::handle(int key, int16_t* code) {
  switch (key) {
    case 13:
      if (current_->node) return open_submenu(code);
      return current_->code;
    case kRight:
      if (current_->node) return open_submenu(code);
      return kPopRight;
    case kLeft:
      // A sub-menu knows its parent item; leaving it lets the parent go on.
      return first_->renode ? int16_t(kPopNotShown) : kPopLeft;
    case 27:
      return kPopEscape;
    case '-':
      return kPopClose;
    case kUp:
      up();
      break;
    case kDown:
      down();
      break;
    case kPgUp:
      if (head_ != first_) page(step_back, room_back(head_, int16_t(win_ + 1)));
      break;
    case kPgDn:
      if (tail_ != last_) page(step_forward, room_forward(tail_, int16_t(win_ + 1)));
      break;
    case kHome:
      if (current_ != first_) {
        move_to(first_);
        head_ = first_;
        tail_ = step_forward(head_, win_);
        redraw();
      }
      break;
    case kEnd:
      if (current_ != last_) {
        move_to(last_);
        tail_ = last_;
        head_ = step_back(tail_, win_);
        redraw();
      }
      break;
    default:
      break;
  }
  return 0;
}

// The file name of a pop-up's saved screen: the decimal code of its first item, unless an
// open parent already saves under it (lists of equal first codes nested in each other).
class SaveName {
 public:
  explicit SaveName(int16_t code) {
    std::snprintf(text, sizeof text, "%d", int(code));
    for (const std::string& n : open())
      if (n == text) std::snprintf(text, sizeof text, "%d.%d", int(code), int(open().size()));
    open().push_back(text);
  }
  ~SaveName() { open().pop_back(); }
  SaveName(const SaveName&) = delete;
  SaveName& operator=(const SaveName&) = delete;

  char text[16];

 private:
  static std::vector<std::string>& open() {
    static std::vector<std::string> names;
    return names;
  }
};

// Where a pop-up goes (placement rules), or false when it has fewer than two rows.
bool place(const MENU& video, LIST* first, int16_t longest, RECT& r, int16_t& win) {
  if (video.fix) {
    r = RECT(video.x, video.y, video.X, video.Y);
  } else {
    const int16_t W = int16_t((longest + 4) * 8 * TEXTsize);
    r.x = video.x;
    r.X = int16_t(r.x + W);
    if (r.X > 635) {
      const int16_t parent = first->renode ? int16_t(std::strlen(first->renode->str)) : int16_t(0);
      r.X = int16_t(r.x - 8 * TEXTsize * parent);
      r.x = int16_t(r.X - W);
      if (r.x < 0) {
        r.x = 3;
        r.X = int16_t(W + 3);
      }
    }
    const int16_t N = int16_t(position(last_of(first)) - position(first) + 1);
    const int16_t H = int16_t(20 * N);
    if (video.y + H <= 450) {
      r.y = video.y;
      r.Y = int16_t(r.y + H);
    } else if (video.y >= 200) {
      r.Y = 450;
      r.y = N > 20 ? int16_t(130) : int16_t(450 - H);
    } else {
      r.y = video.y;
      r.Y = int16_t(r.y + 20 * ((450 - r.y) / 20));
    }
  }
  win = int16_t((r.Y - r.y) / 20 - 1);
  return win >= 1;
}

}  // namespace

void popMENU(MENU& video, LIST** list, int16_t* code, uint8_t COLOR) {
  *code = kPopNotShown;
  LIST* first = *list;
  if (!first) return;
  while (first->prev) first = first->prev;

  int16_t longest = 0;
  LIST* current = nullptr;
  for (LIST* p = first; p; p = p->next) {
    if (p->scan == 0) return;
    const int16_t n = int16_t(std::strlen(p->str));
    if (n > longest) longest = n;
    if (p->scan < 0) current = p;
  }
  if (!current) current = first;

  RECT r;
  int16_t win = 0;
  if (!place(video, first, longest, r, win)) return;
  r.Y = int16_t(r.Y + 20);

  Mshide();
  const SaveName name(first->code);
  VIDEOF under(int16_t(r.x - 2), int16_t(r.y - 2), int16_t(r.X + 2), int16_t(r.Y + 2),
               pc::temp_path(name.text).c_str());
  under.videof(-1);

  Popup pop(r, first, current, COLOR);
  pop.open(win);
  while (*code == kPopNotShown) {
    Msshow();
    while (!pc::kbhit())
      if (MsClick(620, 4, 635, 21)) pc::ungetch('-');
    const int key = pc::getch();
    Mshide();
    const int16_t result = pop.handle(key, code);
    if (result != kPopNotShown) *code = result;
    // Left in a sub-menu closes it alone.
    if (key == 75 && result == kPopNotShown) break;
  }
  Mshide();
  under.videof(-2);
}

void popTEXT(MENU& menu, LIST** head, LIST** tail, int16_t COLOR) {
  const int16_t color = COLOR < 0 ? int16_t(menu.color) : COLOR;
  const std::vector<LIST*> rows = run_of(*head, *tail);
  for (size_t k = 0; k < rows.size(); ++k)
    draw_row(menu, int16_t(k), rows[k], color, int16_t(menu.back));
}

void showTEXT(MENU& menu, LIST** head, LIST** tail, int16_t COLOR) {
  const int16_t color = COLOR < 0 ? int16_t(menu.color) : COLOR;
  const std::vector<LIST*> lines = lines_of(*head, *tail);
  for (size_t k = 0; k < lines.size(); ++k)
    draw_line(menu, int16_t(k), lines[k], color, int16_t(menu.back));
}

void textLIST(MENU& menu, LIST** list) {
  const int16_t win = int16_t((menu.Y - menu.y) / (16 * TEXTsize) - 1);
  LIST* first = *list;
  if (first)
    while (first->prev) first = first->prev;
  LIST* head = first;
  LIST* tail = head;
  for (int16_t i = 0; i < win && tail; ++i) tail = tail->next;

  // The window one line back or on; its end is null when the list ends inside it.
  const auto line_back = [&] {
    head = head->prev;
    if (tail) tail = tail->prev;
  };
  const auto line_forward = [&] {
    head = head->next;
    tail = tail->next;
  };
  const auto page_back = [&] {
    for (int16_t i = 0; i < win && head && head->prev; ++i) line_back();
  };
  const auto page_forward = [&] {
    for (int16_t i = 0; i < win && tail && tail->next; ++i) line_forward();
  };
  // Keys typed meanwhile are taken, each paging once more.
  const auto page_on_keys = [](const auto& page) {
    while (pc::kbhit()) {
      pc::getch();
      page();
    }
  };
  const auto redraw = [&] { showTEXT(menu, &head, &tail, -1); };
  // Moves the window one line with move, rewriting the lines.
  const auto scroll_line = [&](const auto& move, bool bottom_up) {
    const std::vector<LIST*> before = lines_of(head, tail);
    move();
    rewrite(before, lines_of(head, tail), bottom_up, int16_t(menu.back), int16_t(menu.color),
            [&](int16_t k, const LIST* item, int16_t c, int16_t bong) {
              draw_line(menu, k, item, c, bong);
            });
    discard_keys();
  };

  menu.show(-1, 0);
  redraw();
  for (;;) {
    Msshow();
    const int key = pc::getch();
    Mshide();
    switch (key) {
      case 13:
      case 27:
      case '-':
        return;
      case kDown:
        if (tail && tail->next) scroll_line(line_forward, false);
        break;
      case kUp:
        if (head && head->prev) scroll_line(line_back, true);
        break;
      case 32:
      case kPgDn:
        if (tail && tail->next) {
          page_forward();
          page_on_keys(page_forward);
          menu.bar(0);
          redraw();
        }
        break;
      case kPgUp:
        if (head && head->prev) {
          menu.bar(0);
          page_back();
          page_on_keys(page_back);
          redraw();
        }
        break;
      case kHome:
        if (head && head->prev) {
          head = first;
          tail = step_forward(first, win);
          menu.bar(0);
          page_on_keys(page_back);
          redraw();
        }
        break;
      case kEnd:
        if (tail && tail->next) {
          tail = last_of(tail);
          head = step_back(tail, win);
          menu.bar(0);
          page_on_keys(page_back);
          redraw();
        }
        break;
      default:
        break;
    }
  }
}

void scanLIST(LIST** list) {
  LIST* p = *list;
  if (!p) return;
  while (p->prev) p = p->prev;
  for (int16_t n = 1; p; p = p->next, ++n) p->scan = n;
}

void codeLIST(LIST** list, int16_t code) {
  for (LIST* p = *list; p; p = p->next, ++code) p->code = code;
}

void changeCHAR(char* str, char old, char NEW) {
  for (; *str; ++str)
    if (*str == old) *str = NEW;
}
