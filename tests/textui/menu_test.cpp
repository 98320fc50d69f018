// Menu bar, cascading pull-downs and the text viewer.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/machine/scan_codes.h"

namespace {

// Printable and control keys are given by their character code, the others through ext(), so one
// list of ints can mix both kinds.
constexpr int kEnter = 13, kEsc = 27, kMinus = '-';
constexpr int kHome = ext(pc::scan::kHome), kUp = ext(pc::scan::kUp), kPgUp = ext(pc::scan::kPgUp),
              kLeft = ext(pc::scan::kLeft), kRight = ext(pc::scan::kRight),
              kEnd = ext(pc::scan::kEnd), kDown = ext(pc::scan::kDown),
              kPgDn = ext(pc::scan::kPgDn), kIns = ext(pc::scan::kIns), kF5 = ext(pc::scan::kF5);

// One key a step.
std::vector<std::vector<int>> steps(std::initializer_list<int> keys) {
  // An inner vector holding several keys, as some tables below write by hand, puts them in the
  // buffer together. steps() never does that, so each key gets a step and a picture of its own.
  std::vector<std::vector<int>> s;
  for (int k : keys) s.push_back({k});
  return s;
}

// The pull-down tests use this to check that no temporary file named after a list's first code,
// such as "11" or "221", is left once the menu has closed.
bool file_exists(int code) {
  return std::filesystem::exists(pc::temp_path(std::to_string(code).c_str()));
}

// Builds lists for the tests and keeps ownership of them. A test may make several in one table
// loop; they all live until TearDown.
class MenuTest : public TextTest {
 protected:
  void TearDown() override {
    // The loop variable is a reference to the stored pointer because freeLIST takes the address of
    // a list head.
    for (bx::LIST*& l : lists_) bx::freeLIST(&l);
    TextTest::TearDown();
  }
  // A numbered list of texts, codes from `first`, showing `len` rows.
  bx::LIST* make(const std::vector<std::string>& texts, int16_t first, int8_t len) {
    // headLIST comes after the pushes so that h is the first entry. at() and selected() count from
    // there, and the later calls start from it. scanLIST with 1 puts the selection on the first
    // entry.
    bx::LIST* h = nullptr;
    for (const std::string& t : texts) bx::pushLIST(&h, t.c_str(), 0);
    bx::headLIST(&h);
    bx::scanLIST(&h, 1);
    // The last argument -1 sets no final code, so the numbering runs to the end of the list: three
    // texts from 11 get 11, 12 and 13.
    bx::codeLIST(&h, first, -1);
    h->len = len;
    lists_.push_back(h);
    return h;
  }
  // n texts "entry k" padded to width.
  bx::LIST* entries(int n, int width, int16_t first, int8_t len) {
    std::vector<std::string> t;
    for (int k = 1; k <= n; ++k) {
      std::string s = "entry " + std::to_string(k);
      // resize pads short texts with spaces but would also cut longer ones, so width must be at
      // least the length of "entry n". entries(6, 8, 11, 3) gives "entry 1 " to "entry 6 " with
      // codes 11 to 16.
      s.resize(size_t(width), ' ');
      t.push_back(s);
    }
    return make(t, first, len);
  }
  // Zero-based walk without a null check: i must be below the number of entries.
  static bx::LIST* at(bx::LIST* f, int i) {
    while (i-- > 0) f = f->next;
    return f;
  }
  // Index of the entry marked selected (negative scan), -1 when none.
  static int selected(bx::LIST* f) {
    // A second negative scan turns the result into -2, so comparing with an expected index also
    // fails when an old mark was left beside the new one.
    int found = -1;
    for (int i = 0; f; f = f->next, ++i)
      if (f->scan < 0) found = found < 0 ? i : -2;
    return found;
  }

  // Heads as make() returned them; the tests hand the widgets other copies of these pointers.
  std::vector<bx::LIST*> lists_;
};

// ---- Pull-down geometry ----

TEST_F(MenuTest, PullDownGeometry) {
  // The box is width + 4 columns wide: text starts at left + 1 and the right frame stands at left
  // + width + 3, so width 10 at column 10 ends at 23. At column 70, width 20 would end at 93, past
  // column 79, so that box lies at 26 to 49 instead.
  struct Case {
    const char* name;
    int16_t ax, ay;
    int n, width;
    int8_t len;
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {"below the anchor", 10, 5, 3, 10, 3, 10, 5, 23, 9},
      {"len 30 at row 4", 10, 4, 30, 10, 30, 10, 0, 23, 23},
      {"pushed up from the bottom", 10, 20, 3, 10, 3, 10, 19, 23, 23},
      {"opens to the left and two rows lower", 70, 5, 3, 20, 3, 26, 7, 49, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine for each case, so neither keys nor screen contents carry over from the one
    // before.
    boot();
    fill_pattern();
    const Screen before = screen();
    bx::LIST* list = entries(c.n, c.width, 11, c.len);
    MENU anchor(c.ax, c.ay, c.ax, c.ay, "");
    // popMENU waits for a key, so the key that ends it must be arranged before the call.
    drive(steps({kEsc}));
    // Starts at a value popMENU does not return here, so the -2 below must have been written by
    // the call.
    int16_t result = 5;
    popMENU(anchor, &list, &result, 95);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(screen(), before) << "closing restores what the box and its shadow covered";
    EXPECT_FALSE(file_exists(11));

    // There is one picture for each step, taken before that step's key takes effect; shots[0]
    // therefore shows the open box. ASSERT guards the index that follows.
    ASSERT_EQ(shots.size(), 1u);
    const Screen& s = shots[0];
    // The cast is needed because ch() returns an unsigned byte while plain char may be signed; a
    // frame character above 127 would otherwise compare as negative.
    EXPECT_EQ(ch(s, c.left, c.top), uint8_t(vd_FRAME1[0]));
    EXPECT_EQ(ch(s, c.right, c.bottom), uint8_t(vd_FRAME1[5]));
    EXPECT_EQ(attr(s, c.right + 1, c.top + 1) & 0xF0, 0) << "shadow";
    // The two frame rows are left out. For len 30 the box spans rows 0 to 23, which leaves 22 of
    // the 30 entries visible.
    const int rows = c.bottom - c.top - 1;
    for (int i = 0; i < rows; ++i)
      EXPECT_EQ(row(s, c.top + 1 + i, c.left + 1, c.left + c.width), at(list, i)->str)
          << "entry " << i;
    // The last argument of popMENU is XORed onto the normal attribute: 112 ^ 95 is 0x70 ^ 0x5F =
    // 0x2F. The check at right - 1 shows that the bar fills the whole inner width, past the end of
    // the text.
    EXPECT_EQ(attr(s, c.left + 1, c.top + 1), 112 ^ 95) << "first entry highlighted";
    EXPECT_EQ(attr(s, c.right - 1, c.top + 1), 112 ^ 95);
    EXPECT_EQ(attr(s, c.left + 1, c.top + 2), 112);
    if (c.len == 30) {
      EXPECT_EQ(rows, 22);
    }
  }
}

TEST_F(MenuTest, PullDownsThatDoNotOpen) {
  // In the last case the box would have to open to the left, two rows lower as in the geometry
  // test. From row 19 that means rows 21 to 25, and the screen ends at row 24.
  struct Case {
    const char* name;
    int16_t ax, ay;
    int n, width;
    int8_t len;
    bool unnumbered;
  };
  const Case cases[] = {
      {"len 1", 10, 5, 3, 10, 1, false},
      {"never numbered", 10, 5, 3, 10, 3, true},
      {"no room left of the anchor", 70, 19, 3, 20, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boot();
    fill_pattern();
    const Screen before = screen();
    bx::LIST* list = entries(c.n, c.width, 11, c.len);
    // One entry with scan 0 is enough for the whole list to count as not numbered, even though its
    // neighbours still have their numbers.
    if (c.unnumbered) at(list, 1)->scan = 0;
    MENU anchor(c.ax, c.ay, c.ax, c.ay, "");
    // The key is only put in the buffer here. It must still be there afterwards, which shows that
    // popMENU returned without reading the keyboard.
    press({kEsc});
    int16_t result = 5;
    popMENU(anchor, &list, &result, 95);
    // A list that cannot open sets the result to 0, unlike the empty list below, which leaves the
    // 5 untouched.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(screen(), before);
    EXPECT_TRUE(pc::kbhit()) << "no key was taken";
  }
  bx::LIST* empty = nullptr;
  int16_t result = 5;
  popMENU(MENU(1, 1, 1, 1, ""), &empty, &result, 95);
  EXPECT_EQ(result, 5) << "an empty list leaves the result alone";
}

// ---- Pull-down keys ----

TEST_F(MenuTest, PullDownKeys) {
  // A choice returns the entry's code, 11 + index; leaving returns -1 for minus, -2 for Esc, -3
  // for Left and -4 for Right. A page moves two rows in this three-row window: PgDn goes from
  // index 0 to 2, 4 and then 5, the last. 'P' and 'Q' are 80 and 81, the scan codes of Down and
  // PgDn, and act like those keys.
  struct Case {
    std::vector<std::vector<int>> keys;
    int16_t result;
    int selected;  // index marked in the list afterwards
  };
  // Six entries, three rows shown.
  const Case cases[] = {
      {steps({kEnter}), 11, 0},
      {steps({kDown, kDown, kEnter}), 13, 2},
      {steps({'P', kEnter}), 12, 1},
      {steps({kUp, kEnter}), 13, 2},  // wraps to the last visible entry
      {steps({kDown, kDown, kDown, kEnter}), 14, 3},
      {steps({kEnd, kEnter}), 16, 5},
      {steps({kEnd, kHome, kEnter}), 11, 0},
      {steps({kEnd, kDown, kEnter}), 14, 3},  // wraps to the top of the window
      {steps({kEnd, kUp, kUp, kUp, kEnter}), 13, 2},
      {steps({kPgDn, kEnter}), 13, 2},
      {steps({kPgDn, kPgDn, kEnter}), 15, 4},
      {steps({kPgDn, kPgDn, kPgDn, kEnter}), 16, 5},
      {steps({kEnd, kPgUp, kEnter}), 14, 3},
      {steps({kEnd, kPgUp, kPgUp, kEnter}), 12, 1},
      {steps({'x', ext(59), kEnter}), 11, 0},
      {steps({kDown, kEsc}), -2, 1},
      {steps({kMinus}), -1, 0},
      {steps({kRight}), -4, 0},
      {steps({kLeft}), -3, 0},
      // Keys typed ahead: a one-row scroll drops them; a page move repeats.
      {{{kDown, kDown, kDown, kDown}, {kEnter}}, 14, 3},
      {{{'Q'}, {'Q', 'x'}, {kEnter}}, 16, 5},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    boot();
    fill_pattern();
    const Screen before = screen();
    bx::LIST* list = entries(6, 8, 11, 3);
    MENU anchor(5, 5, 5, 5, "");
    // Of four Downs typed together, two move inside the window and the third scrolls it to index
    // 3. That scroll drops the fourth, so Enter returns 14.
    drive(c.keys);
    int16_t result = 0;
    popMENU(anchor, &list, &result, 95);
    EXPECT_EQ(result, c.result);
    // The mark follows the highlight even when nothing is chosen: Down then Esc returns -2 but
    // leaves index 1 selected.
    EXPECT_EQ(selected(list), c.selected);
    EXPECT_EQ(screen(), before);
    EXPECT_FALSE(file_exists(11));
  }
}

TEST_F(MenuTest, ReopeningShowsTheLastChoice) {
  bx::LIST* list = entries(6, 8, 11, 3);
  MENU anchor(5, 5, 5, 5, "");
  int16_t result = 0;
  drive(steps({kEnd, kEnter}));
  popMENU(anchor, &list, &result, 95);
  ASSERT_EQ(result, 16);

  // drive starts a new set of pictures, so shots[0] below is the reopened box before Up. The list
  // is the same one, and its mark on index 5 decides the window.
  drive(steps({kUp, kEnter}));
  popMENU(anchor, &list, &result, 95);
  EXPECT_EQ(result, 15);
  const Screen& s = shots[0];
  EXPECT_EQ(row(s, 6, 6, 13), "entry 4 ") << "window 4..6";
  EXPECT_EQ(row(s, 8, 6, 13), "entry 6 ");
  EXPECT_EQ(attr(s, 6, 8), 112 ^ 95);
  EXPECT_EQ(attr(s, 6, 6), 112);
}

// ---- Cascading ----

class CascadeTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    main_ = make({" Alpha ", " Beta  ", " Gamma "}, 11, 3);
    sub_ = make({" one  ", " two  "}, 221, 2);
    // Hangs the second list on Beta, so Enter or Right on that entry opens it instead of returning
    // code 12.
    at(main_, 1)->node = sub_;
  }
  bx::LIST* main_ = nullptr;
  bx::LIST* sub_ = nullptr;
};

TEST_F(CascadeTest, SubListKeys) {
  // Both levels report through the same result. Left in the sub-list goes back to Beta with the
  // main box still open, so the next Down reaches Gamma and Enter returns 13.
  struct Case {
    std::vector<std::vector<int>> keys;
    int16_t result;
  };
  const Case cases[] = {
      {steps({kDown, kEnter, kEnter}), 221},
      {steps({kDown, kRight, kDown, kEnter}), 222},
      {steps({kDown, kRight, kEsc}), -2},  // closes both
      {steps({kDown, kRight, kMinus}), -1},
      {steps({kDown, kRight, kLeft, kDown, kEnter}), 13},  // Left closes only the sub-list
      {steps({kDown, kRight, kRight}), -4},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    fill_pattern();
    const Screen before = screen();
    drive(cases[i].keys);
    int16_t result = 0;
    popMENU(MENU(10, 5, 10, 5, ""), &main_, &result, 95);
    EXPECT_EQ(result, cases[i].result);
    EXPECT_EQ(screen(), before);
    EXPECT_FALSE(file_exists(11));
    EXPECT_FALSE(file_exists(221));
    // There is no boot() and no new list in this loop, so the selection left by one case would
    // otherwise shift the starting entry of the next.
    bx::scanLIST(&main_, 1);  // start each case on the first entries
    bx::scanLIST(&sub_, 1);
  }
}

TEST_F(CascadeTest, SubListOpensBesideItsEntry) {
  drive(steps({kDown, kRight, kEsc}));
  int16_t result = 0;
  popMENU(MENU(10, 5, 10, 5, ""), &main_, &result, 95);
  // make() does not set this link back to the parent entry; opening the sub-list does.
  EXPECT_EQ(sub_->renode, at(main_, 1));
  // Main box (10, 5)-(20, 9); Beta on row 7 carries the triangle.
  EXPECT_EQ(ch(shots[1], 18, 7), 16);
  // An entry without a sub-list has a blank in the triangle's column.
  EXPECT_EQ(ch(shots[1], 18, 6), ' ');
  // After Down and Right the sub-list is open at (21, 6). Its texts are 6 wide and it has two
  // entries, so it ends at column 21 + 6 + 3 = 30 and row 6 + 2 + 1 = 9.
  const Screen& s = shots[2];
  EXPECT_EQ(ch(s, 21, 6), uint8_t(vd_FRAME1[0])) << "anchored at right + 1, the row above";
  EXPECT_EQ(row(s, 7, 22, 27), " one  ");
  EXPECT_EQ(ch(s, 30, 9), uint8_t(vd_FRAME1[5]));
  EXPECT_EQ(attr(s, 22, 7), 112 ^ 95);
}

// ---- Menu bar ----

class BarTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The items are members linked by hand, so nothing frees them; only their entry lists belong
    // to lists_. codeMENU then numbers them 1 and 2.
    one_.next = &two_;
    two_.prev = &one_;
    one_.node = entries(3, 8, 11, 3);
    two_.node = entries(2, 8, 21, 2);
    MENU* bar = &one_;
    codeMENU(&bar, 1, -1);
  }
  int16_t run(std::vector<std::vector<int>> keys) {
    drive(std::move(keys));
    // Each run enters at the first item. If the bar opens elsewhere, that comes from a negative
    // code left on an item, not from this pointer.
    MENU* bar = &one_;
    int16_t result = 99;
    barMENU(&bar, &result);
    return result;
  }
  // Reads the live screen after barMENU has returned, at the item's top left cell. A highlighted
  // item shows 112 ^ 81, which is 0x21.
  static bool lit(const MENU& m) { return attr(m.x, m.y) == (112 ^ 81); }

  MENU one_{23, 4, 37, 4, " Items "};
  MENU two_{42, 4, 55, 4, " Help "};
};

TEST_F(BarTest, Keys) {
  // On the closed bar the first Enter or Down only opens the pull-down. Esc in a pull-down returns
  // to the bar, and a second Esc leaves it with -2 still in the result, while Esc on an untouched
  // bar gives 0. Three Lefts over two items go 1, 2, 1, 2 and end on Help.
  struct Case {
    const char* name;
    std::vector<std::vector<int>> keys;
    int16_t result;
    bool one_lit, two_lit;
  };
  const Case cases[] = {
      {"enter opens", steps({kEnter, kEnter}), 11, true, false},
      {"down opens", steps({kDown, kDown, kEnter}), 12, true, false},
      {"right moves without opening", steps({kRight, kEnter, kEnter}), 21, false, true},
      {"left wraps", steps({kLeft, kLeft, kLeft, kEnter, kEnter}), 21, false, true},
      {"left in a pull-down opens the previous item", steps({kDown, kLeft, kEnter}), 21, false,
       true},
      {"right in a pull-down opens the next item", steps({kEnter, kRight, kEnter}), 21, false,
       true},
      {"right wraps to the first item", steps({kRight, kEnter, kRight, kEnter}), 11, true, false},
      {"escape twice", steps({kEnter, kEsc, kEsc}), -2, false, false},
      {"escape", steps({kEsc}), 0, false, false},
      {"minus", steps({kMinus}), 0, false, false},
      {"minus in a pull-down", steps({kEnter, kMinus}), -1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The loop reuses one machine and one bar, so entry selections and item marks are reset by
    // hand. A negative code is the mark; positive values clear it.
    bx::scanLIST(&one_.node, 1);
    bx::scanLIST(&two_.node, 1);
    one_.code = 1;
    two_.code = 2;
    EXPECT_EQ(run(c.keys), c.result);
    EXPECT_EQ(lit(one_), c.one_lit);
    EXPECT_EQ(lit(two_), c.two_lit);
    EXPECT_EQ(two_.code < 0, c.two_lit) << "the mark follows the highlight";
  }
}

TEST_F(BarTest, ReopensOnTheMarkedItem) {
  ASSERT_EQ(run(steps({kRight, kEnter, kDown, kEnter})), 22);
  // Item number 2 with the sign turned: the mark keeps the number readable.
  EXPECT_EQ(two_.code, -2);
  EXPECT_EQ(run(steps({kEnter, kEnter})), 22) << "item and entry remembered";
  // The area is 14 cells and the caption 6. It starts at 42 + (13 - 6) / 2 + 1 = 46, which leaves
  // four blanks on each side.
  EXPECT_EQ(row(shots[0], 4, 42, 55), "    " + std::string(two_.str) + "    ")
      << "items drawn without frames";
}

TEST_F(BarTest, CodeMenuNumbersFromTheFirstItem) {
  MENU three(60, 4, 70, 4, "three");
  two_.next = &three;
  three.prev = &two_;
  // Starts in the middle of the chain on purpose: the items must still get 5, 6 and 7 from the
  // first one on.
  MENU* m = &two_;
  codeMENU(&m, 5, -1);
  EXPECT_EQ(one_.code, 5);
  EXPECT_EQ(three.code, 7);
  // Numbers from 0 and stops at 1, so the first two items change and the third keeps its 7.
  codeMENU(&m, 0, 1);
  EXPECT_EQ(two_.code, 1);
  EXPECT_EQ(three.code, 7) << "stops after the item that got `last`";
  MENU* t = &one_;
  tailMENU(&t);
  EXPECT_EQ(t, &three);
  headMENU(&t);
  EXPECT_EQ(t, &one_);
}

// ---- Viewer ----

class ViewerTest : public MenuTest {
 protected:
  // Lines "line 1".."line n-1" and the one-space end marker.
  bx::LIST* text(int n) {
    std::vector<std::string> t;
    for (int k = 1; k < n; ++k) t.push_back("line " + std::to_string(k));
    t.push_back(" ");
    // len stays 0 because the viewer takes its number of rows from the box.
    return make(t, 1, 0);
  }
  // Number of the line shown on a row of a picture, 0 for none.
  static int line_on(const Screen& s, int y, int x) {
    // k stays 0 if the cells do not read "line n". Nine cells are enough for the two-digit numbers
    // used here.
    int k = 0;
    return std::sscanf(row(s, y, x, x + 8).c_str(), "line %d", &k) == 1 ? k : 0;
  }
  // The frame takes one cell on each side, leaving columns 9 to 70 (62 cells) and rows 7 to 19 (13
  // lines).
  MENU box{8, 6, 71, 20, ""};
};

TEST_F(ViewerTest, ShortTextHidesTheEndMarker) {
  bx::LIST* list = text(5);
  drive(steps({kEsc}));
  textLIST(box, &list);
  const Screen& s = shots[0];
  for (int i = 0; i < 4; ++i) EXPECT_EQ(line_on(s, 7 + i, 9), i + 1);
  EXPECT_EQ(row(s, 11, 9, 70), std::string(62, ' '));
  EXPECT_EQ(ch(s, 8, 6), uint8_t(vd_FRAME1[0]));
  EXPECT_EQ(ch(s, 71, 20), uint8_t(vd_FRAME1[5]));
}

TEST_F(ViewerTest, Scrolling) {
  // The last page starts at 35 - 13 + 1 = 23. PgDn goes from 1 to 14, and the next one would reach
  // 27 but stops at 23. PgUp from there gives 10.
  struct Case {
    std::vector<std::vector<int>> keys;
    int top, last;  // lines on rows 7 and 19
  };
  // 35 lines and the marker, 13 rows.
  const Case cases[] = {
      {steps({kDown}), 2, 14},
      {steps({kDown, kDown, kUp}), 2, 14},
      {steps({kUp}), 1, 13},
      {steps({kPgDn}), 14, 26},
      {steps({kPgDn, kPgDn}), 23, 35},
      {steps({kEnd}), 23, 35},
      {steps({kEnd, kDown}), 23, 35},
      {steps({kEnd, kPgUp}), 10, 22},
      {steps({kEnd, kHome}), 1, 13},
      {{{kPgDn, 'x'}}, 23, 35},          // a waiting key repeats the page
      {{{kDown, kDown, kDown}}, 2, 14},  // a line scroll drops waiting keys
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    boot();
    bx::LIST* list = text(36);
    std::vector<std::vector<int>> keys = cases[i].keys;
    // Esc ends the viewer and is a step of its own, so the last picture shows the text after all
    // keys of the case.
    keys.push_back({kEsc});
    drive(keys);
    textLIST(box, &list);
    const Screen& s = shots[keys.size() - 1];
    EXPECT_EQ(line_on(s, 7, 9), cases[i].top);
    EXPECT_EQ(line_on(s, 19, 9), cases[i].last);
  }
}

TEST_F(ViewerTest, WholeScreenToggle) {
  fill_pattern();
  const Screen before = screen();
  bx::LIST* list = text(36);
  drive(steps({kEnd, kIns, 'r', kF5, 'R', kF5, kEsc}));
  textLIST(box, &list);
  // Picture k shows the screen after k keys: 2, 4 and 6 are the whole screen, 3 and 5 the box.
  // Rows 1 to 23 hold 23 lines, so the last full page starts at 35 - 23 + 1 = 13.
  ASSERT_EQ(shots.size(), 7u);
  // After End the box shows 23..35; the whole screen keeps the last page full.
  const Screen& whole = shots[2];
  EXPECT_EQ(ch(whole, 0, 0), uint8_t(vd_FRAME1[0]));
  EXPECT_EQ(ch(whole, 79, 24), uint8_t(vd_FRAME1[5]));
  EXPECT_EQ(line_on(whole, 1, 1), 13);
  EXPECT_EQ(line_on(whole, 23, 1), 35);

  const Screen& back = shots[3];
  EXPECT_EQ(line_on(back, 7, 9), 13) << "the top line is kept";
  EXPECT_EQ(ch(back, 0, 0), ch(before, 0, 0)) << "what the box does not cover comes back";
  EXPECT_EQ(attr(back, 79, 24), attr(before, 79, 24));

  EXPECT_EQ(ch(shots[4], 0, 0), uint8_t(vd_FRAME1[0])) << "F5 toggles";
  EXPECT_EQ(line_on(shots[5], 7, 9), 13) << "R toggles";
  EXPECT_EQ(ch(shots[6], 0, 0), uint8_t(vd_FRAME1[0]));
}

TEST_F(ViewerTest, LongLinesStopBeforeTheFrame) {
  // The 70 letters must be cut to the 62 inner cells. In the second line each & takes no cell and
  // gives the next character colour 4, so eight bytes fill four cells.
  bx::LIST* list = make({std::string(70, 'w'), "&M&a&r&k", " "}, 1, 0);
  drive(steps({kEsc}));
  textLIST(box, &list);
  const Screen& s = shots[0];
  EXPECT_EQ(row(s, 7, 9, 70), std::string(62, 'w'));
  EXPECT_EQ(ch(s, 71, 7), uint8_t(vd_FRAME1[3]));
  EXPECT_EQ(row(s, 8, 9, 12), "Mark");
  EXPECT_EQ(attr(s, 9, 8) & 0x0F, 4);
}

}  // namespace
