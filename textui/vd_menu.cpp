// Menu bar, cascading pull-downs and the scrolling text viewer.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/conv.h"
#include "platform/keys.h"
#include "vd_ega.h"

using bx::LIST;

namespace {

// Key codes; only the byte after a 0 counts, so the capitals with these
// codes act like the keys.
enum : int {
  kEnter = 13,
  kEsc = 27,
  kMinus = 45,
};
using namespace pc::scan;

// The next key byte other than the 0 that introduces an extended key.
int read_key() {
  int c;
  do c = pc::getch();
  while (c == 0);
  return c;
}

void discard_waiting_keys() {
  while (pc::kbhit()) pc::getch();
}

// A page move, made again for every key typed ahead (each one is dropped).
template <typename Move>
void page(Move move) {
  move();
  while (pc::kbhit()) {
    pc::getch();
    move();
  }
}

// Moves n along next (forward) or prev, at most `steps` times, never past
// `stop`; returns the number of moves made.
int walk(LIST*& n, int steps, bool forward, const LIST* stop = nullptr) {
  // n is moved in the caller. The count falls short of steps at a list end or at stop, and the
  // paging code uses it to shift the other window edge equally.
  int moved = 0;
  while (moved < steps && n != stop) {
    LIST* to = forward ? n->next : n->prev;
    if (!to) break;
    n = to;
    ++moved;
  }
  return moved;
}

LIST* last_of(LIST* n) {
  while (n->next) n = n->next;
  return n;
}

int window_size(const LIST* t, const LIST* b) {
  int n = 1;
  for (; t && t != b; t = t->next) ++n;
  return n;
}

}  // namespace

// ---- Menu bar chains ----

void headMENU(MENU** m) {
  if (*m)
    while ((*m)->prev) *m = (*m)->prev;
}

void tailMENU(MENU** m) {
  if (*m)
    while ((*m)->next) *m = (*m)->next;
}

void codeMENU(MENU** m, int16_t first, int16_t last) {
  // Rewinding a copy leaves the caller's pointer where it was; headMENU would move it.
  MENU* item = *m;
  headMENU(&item);
  for (int16_t c = first; item; item = item->next, c = int16_t(c + 1)) {
    item->code = c;
    if (last >= 0 && c == last) break;
  }
}

// ---- Pull-down texts ----

void popTEXT(const MENU& box, LIST** top, LIST** bottom) {
  int row = box.y + 1;
  for (LIST* n = *top; n; n = n->next, ++row) {
    vd_showstring(int8_t(box.x + 1), int8_t(row), n->str, 0, 0);
    if (n->node) vd_showchar(uint8_t(box.X - 2), uint8_t(row), 16);
    if (n == *bottom) break;
  }
}

void showTEXT(const MENU& box, LIST** top, LIST** bottom) {
  int row = box.y + 1;
  // vd_writestring reads up to width + 2 entries, which is just the interior: x 0 and X 79 pass
  // 76, and 78 plain characters fill columns 1 to 78.
  for (LIST* n = *top; n && n != *bottom; n = n->next, ++row)
    vd_writestring(uint8_t(box.x + 1), uint8_t(row), n->str, int16_t(box.X - box.x - 3));
}

// ---- Pull-down ----

namespace {

// One open pull-down. F is the first entry, S the selected one, T and B the first and last shown,
// at most r steps apart, so up to r + 1 rows are visible. A negative scan marks S and stays in the
// list, so the next opening finds it. layout must succeed before run; result is shared with the
// sub-lists opened from here.
struct PullDown {
  const MENU& anchor;
  LIST* F;
  int16_t* result;
  uint8_t color;
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  int r = 0;
  LIST *S = nullptr, *T = nullptr, *B = nullptr;

  // Row of the selection bar of entry n.
  int16_t row_of(const LIST* n) const {
    // Signs are dropped because the mark may be on either entry. With top 3, T numbered 4 and n
    // numbered 6, the row is 6, the third inside the box.
    return int16_t(top + std::abs(n->scan) - std::abs(T->scan) + 1);
  }
  void highlight() {
    // An XOR fill, so a second call on the same row takes the bar off again.
    const int16_t row = row_of(S);
    vd_barcolor(int16_t(left + 1), row, int16_t(right - 1), row, color, 4);
  }
  void select(LIST* n) {
    // The old bar has to come off while S still names its row.
    highlight();
    if (S->scan < 0) S->scan = int16_t(-S->scan);
    S = n;
    if (S->scan > 0) S->scan = int16_t(-S->scan);
    highlight();
  }
  // Selection and window changed together: rewrite the interior.
  void redraw(MENU& box, LIST* newS) {
    if (S->scan < 0) S->scan = int16_t(-S->scan);
    S = newS;
    if (S->scan > 0) S->scan = int16_t(-S->scan);
    // bar(0) resets the attributes too, so the old bar needs no XOR. T and B must already be set.
    box.bar(0);
    popTEXT(box, &T, &B);
    highlight();
  }

  // Lays the box out; false when it cannot open.
  bool layout() {
    left = anchor.x;
    top = anchor.y;
    const int n = F->len;
    // The box ends at row 23 at the lowest, leaving 24 for the shadow. With top 15 and 10 entries
    // it becomes 12 to 23; 30 entries get 0 to 23 and scroll.
    if (top + n + 1 > 23) {
      bottom = 23;
      top = int16_t(22 - n);
      if (top < 0) top = 0;
    } else {
      bottom = int16_t(top + n + 1);
    }
    int w = 0;
    S = F;
    for (LIST* e = F; e; e = e->next) {
      if (e->scan == 0) return false;  // never numbered
      w = std::max<int>(w, int(std::strlen(e->str)));
      if (e->scan < 0) S = e;
    }
    // Text fills left+1 to left+w and the sub-list mark follows it: left 10 and w 8 give right 21,
    // text in 11 to 18, mark in 19.
    right = int16_t(left + w + 3);
    // No room on the right: the box goes left of the anchor and two rows down. Anchor x 70, w 12
    // and a first text of 10 characters give right 59 and left 44.
    if (right > 78) {
      right = int16_t(anchor.x - int(std::strlen(F->str)) - 1);
      left = int16_t(right - w - 3);
      if (left < 0) left = 0;
      top = int16_t(top + 2);
      bottom = int16_t(bottom + 2);
      if (bottom > 23) bottom = 23;
    }
    // Taken after the clamping, which may have cost rows. Top 1 and bottom 7 give r 4, so five
    // entries show; fewer than two rows means no box.
    r = bottom - top - 2;
    return r >= 1;
  }

  void run() {
    // The window opens with S as low as possible: with r 4 the 7th entry gives 3 to 7, while the
    // 2nd backs up only to F and gives 1 to 5.
    T = S;
    if (S != F) walk(T, r, false, F);
    B = T;
    walk(B, r, true);

    char name[17];
    pc::itoa(F->code, name, 10);
    // One column and one row more than the box, for its shadow. The cells are saved before
    // box.show and must be put back before returning, as the destructor deletes the file.
    VIDEOF under(left, top, int16_t(right + 1), int16_t(bottom + 1), name);
    under.videof(0);
    MENU box(left, top, right, bottom, "");
    box.show(anchor.type);
    popTEXT(box, &T, &B);
    if (S->scan > 0) S->scan = int16_t(-S->scan);
    highlight();

    for (;;) {
      // A non-zero result, also one set by a sub-list, closes this level, and each level restores
      // its own cells on the way out. Choosing an entry with code 0 therefore leaves the list
      // open.
      if (*result != 0) {
        under.videof(1);
        return;
      }
      const int c = read_key();
      switch (c) {
        case kEnter:
          if (!S->node) {
            *result = S->code;
            break;
          }
          [[fallthrough]];
        case kRight:
          if (S->node) {
            // The back link tells the sub-list it has a parent, so Left there returns with result
            // 0 and this loop goes on; without it Left reports -3.
            S->node->renode = S;
            MENU sub(anchor);
            sub.type = anchor.type;
            // One row above the selection, so the first entry lands beside it unless layout has to
            // move the box.
            sub.moveto(int16_t(right + 1), int16_t(row_of(S) - 1), int16_t(0));
            popMENU(sub, &S->node, result, 95);
          } else {
            *result = -4;
          }
          break;
        case kEsc:
          *result = -2;
          break;
        case kMinus:
          *result = -1;
          break;
        case kLeft:
          under.videof(1);
          if (!F->renode) *result = -3;
          return;
        case kUp:
          if (S != T) {
            select(S->prev);
          } else if (T != F) {
            // Counted before T moves: a full window slides, a shorter one grows by an entry.
            const bool full = window_size(T, B) > r;
            T = T->prev;
            if (full) B = B->prev;
            redraw(box, T);
            discard_waiting_keys();
          } else {
            select(B);
          }
          break;
        case kDown:
          if (S != B) {
            select(S->next);
          } else if (B->next) {
            const bool full = window_size(T, B) > r;
            B = B->next;
            if (full) T = T->next;
            redraw(box, B);
            discard_waiting_keys();
          } else {
            select(T);
          }
          break;
        case kHome:
          if (S != F) {
            T = F;
            B = T;
            walk(B, r, true);
            redraw(box, F);
          }
          break;
        case kEnd:
          if (S->next) {
            B = last_of(S);
            T = B;
            walk(T, r, false, F);
            redraw(box, B);
          }
          break;
        case kPgUp:
          if (S != T) {
            select(T);
          } else if (T != F) {
            page([&] {
              // B follows by the count T really moved, which keeps the window's size. With r 4,
              // entries 7 to 11 become 3 to 7, then 1 to 5.
              const int k = walk(T, r, false, F);
              for (int i = 0; i < k; ++i) B = B->prev;
            });
            redraw(box, T);
          }
          break;
        case kPgDn:
          if (S != B) {
            select(B);
          } else if (B->next) {
            page([&] {
              const int k = walk(B, r, true);
              for (int i = 0; i < k; ++i) T = T->next;
            });
            redraw(box, B);
          }
          break;
        default:
          break;
      }
    }
  }
};

}  // namespace

void popMENU(const MENU& anchor, LIST** list, int16_t* result, uint8_t color) {
  // An empty list leaves result as it was; a list that cannot be laid out leaves 0.
  if (!*list) return;
  *result = 0;
  PullDown p{anchor, *list, result, color};
  if (!p.layout()) return;
  p.run();
}

// ---- Menu bar ----

void barMENU(MENU** bar, int16_t* result) {
  MENU* first = *bar;
  headMENU(&first);
  if (!first) return;
  MENU anchor(*first);
  *result = 0;
  for (MENU* m = first; m; m = m->next) m->show(0);

  MENU* cur = first;
  for (MENU* m = first; m; m = m->next)
    if (m->code < 0) {
      // A negative code is the mark left by step, so the bar starts on the item last reached.
      cur = m;
      break;
    }
  cur->Xor(81);
  anchor.moveto(cur->x, int16_t(cur->Y + 1), int16_t(0));

  auto open = [&] {
    anchor.moveto(cur->x, int16_t(cur->Y + 1), int16_t(0));
    if (cur->node) popMENU(anchor, &cur->node, result, 95);
  };
  // Moves the highlight and the mark to the neighbour of cur.
  auto step = [&](bool forward) {
    cur->Xor(81);
    if (cur->code < 0) cur->code = int16_t(-cur->code);
    MENU* to = forward ? cur->next : cur->prev;
    if (!to) {
      // Past either end the highlight wraps to the other.
      to = cur;
      forward ? headMENU(&to) : tailMENU(&to);
    }
    cur = to;
    if (cur->code > 0) cur->code = int16_t(-cur->code);
    cur->Xor(81);
  };

  while (*result <= 0) {
    if (*result == -1) break;
    if (*result == -4 || *result == -3) {
      step(*result == -4);
      // An item without a pull-down leaves -3 or -4 in result, so the loop keeps stepping until it
      // reaches one with a list.
      open();
      continue;
    }
    switch (read_key()) {
      case kEnter:
      case kDown:
        open();
        break;
      case kEsc:
      case kMinus:
        cur->Xor(81);
        return;
      case kLeft:
        step(false);
        break;
      case kRight:
        step(true);
        break;
      default:
        break;
    }
  }
}

// ---- Text viewer ----

void textLIST(const MENU& box, LIST** list) {
  LIST* first = *list;
  if (!first) return;
  while (first->prev) first = first->prev;
  // The end marker. B may reach it but is not drawn itself, so T up to B covers at most r texts,
  // unlike the pull-down, where B is shown.
  LIST* const last = last_of(first);

  // What the whole-screen view covers, put back when the box returns.
  std::vector<uint8_t> under(vd_PTR(0, 0), vd_PTR(0, 0) + 4000);
  MENU view(box);
  bool whole = false;
  int r = view.Y - view.y - 1;
  LIST* T = first;
  LIST* B = T;
  walk(B, r, true);

  auto draw = [&] {
    view.bar(0);
    showTEXT(view, &T, &B);
  };
  view.show(1);
  showTEXT(view, &T, &B);

  for (;;) {
    int c = pc::getch();
    if (c == 0) {
      // An extended key comes as 0 and then its scan code, which the next pass reads and matches
      // below. F5 is recognised at the keyboard port and turned into 'r'.
      if (pc::inportb(0x60) == kF5) pc::ungetch('r');
      continue;
    }
    switch (c) {
      case kEsc:
      case kMinus:
        return;
      case kDown:
        // B on the end marker stops the scroll; otherwise both edges move together.
        if (B->next) {
          T = T->next;
          B = B->next;
          draw();
          discard_waiting_keys();
        }
        break;
      case kUp:
        if (T->prev) {
          T = T->prev;
          B = B->prev;
          draw();
          discard_waiting_keys();
        }
        break;
      case kPgDn:
      case kPgUp: {
        const bool down = c == kPgDn;
        page([&] {
          // The leading edge moves first and the other follows by the same count. With r 9, texts
          // 1 to 9 give way to 10 to 18, with no overlap.
          const int k = down ? walk(B, r, true) : walk(T, r, false);
          for (int i = 0; i < k; ++i) down ? (T = T->next) : (B = B->prev);
        });
        draw();
        break;
      }
      case kHome:
        T = first;
        B = T;
        walk(B, r, true);
        draw();
        break;
      case kEnd:
        B = last;
        T = B;
        walk(T, r, false);
        draw();
        break;
      case kIns:  // also "R"
      case 'r':
        whole = !whole;
        if (whole) {
          view.moveto(0, 0, 79, 24);
        } else {
          // The copy was taken before the box was drawn, so this wipes the box too and view.show
          // draws it anew.
          std::memcpy(vd_PTR(0, 0), under.data(), under.size());
          view.moveto(box);
        }
        r = view.Y - view.y - 1;
        B = T;
        walk(B, r, true);
        // The new height may reach past the end, so T is pulled back to fill it: 30 texts, T on
        // the 20th and r 23 show 8 to 30.
        if (B == last) {
          T = B;
          walk(T, r, false);
        }
        view.show(1);
        draw();
        break;
      default:
        break;
    }
  }
}
