// Pop-up menus and the text viewer.
#include <cstdio>
#include <string>
#include <vector>

#include "common/list_veko.h"
#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

// n items "Item 0&1" ... (texts padded to len bytes) with codes first_code, first_code + 1 ...
class Items {
 public:
  // Codes can be set through list right after each push because the push leaves list at the new
  // item. After the loop list therefore stands at the last item, so headLIST must take it back to
  // the first before at() and current() can count from it; scanLIST then numbers the items from 1.
  Items(int n, int first_code, int len = 10) {
    for (int i = 0; i < n; ++i) {
      char text[100];
      // The hot key on the last digit, which differs from row to row.
      std::snprintf(text, sizeof text, "Item %d&%d", (i + 1) / 10, (i + 1) % 10);
      std::string s(text);
      // Padding only ever lengthens: "Item 0&1" has 8 bytes, so len 10 adds two spaces, while a
      // len below 8 leaves the text whole.
      s.resize(size_t(std::max<int>(len, int(s.size()))), ' ');
      vk::pushLIST(&list, s.c_str(), 0);
      list->code = int16_t(first_code + i);
    }
    vk::headLIST(&list);
    scanLIST(&list);
  }
  // The list belongs to this object alone, which is why copying is deleted: two owners would free
  // the same items twice.
  ~Items() { vk::freeLIST(&list); }
  Items(const Items&) = delete;
  Items& operator=(const Items&) = delete;

  // i counts from 0 and must be below the number of items, as nothing stops the walk at the end of
  // the list.
  vk::LIST* at(int i) const {
    vk::LIST* p = list;
    while (i-- > 0) p = p->next;
    return p;
  }
  // Index of the item marked current, -1 when none; -2 when more than one is.
  int current() const {
    // The mark is a negative scan. A second one turns found from an index into -2, and a third
    // leaves it there, because -2 is no longer -1.
    int found = -1, i = 0;
    for (vk::LIST* p = list; p; p = p->next, ++i)
      if (p->scan < 0) found = found == -1 ? i : -2;
    return found;
  }

  vk::LIST* list = nullptr;
};

// A rectangle without width or height gives popMENU just a corner to open from, so the panel's
// size comes from the items.
MENU at_point(int16_t x, int16_t y) {
  return MENU(x, y, x, y, "");
}

// ---- Placement ----

struct Placement {
  const char* name;
  int16_t x, y, X, Y;
  // With 1 the rectangle's width is kept: x 50 to 250 gives 48 to 252 once the outline of two
  // pixels is added.
  uint8_t fix;
  int items, len;
  Box box;  // the panel with its outline, as far as it is on the screen
};

class PopPlacement : public DialogTest, public ::testing::WithParamInterface<Placement> {};

// The panel is measured as the box around the pixels that differ between the screen before the
// call and the dump taken while the menu is open. The last check needs the same starting screen,
// to prove that closing puts the background back.
TEST_P(PopPlacement, PanelWhereTheRulesPutIt) {
  const Placement& c = GetParam();
  // The whole script is set before popMENU, which returns only when a key ends it. The dump has to
  // come before Esc, or the panel would be gone.
  boot("wait 5\n" + dump("open") + "key Esc\n");
  pattern();
  const Screen before = screen();
  Items items(c.items, 1, c.len);
  MENU video(c.x, c.y, c.X, c.Y, "");
  video.fix = c.fix;
  // No case expects 99, so a popMENU that failed to write its result would be noticed.
  int16_t code = 99;
  popMENU(video, &items.list, &code, 5);
  EXPECT_EQ(code, kPopEscape);
  EXPECT_EQ(changed(before, dumped("open")), c.box);
  EXPECT_EQ(screen(), before);
}

// A panel is 20 pixels per row plus 20 high and, for 10-byte texts, 112 wide; the outline adds 2
// on each side. Five items at (100, 100) fill 100 to 220, hence 98 to 222. Ten items at y 300
// would end at 520, so the panel moves up to 250 to 470. Thirty items do not fit and get 16 rows
// low down (130 to 470) or 17 high up (100 to 460). At x 600 the panel opens leftwards, 488 to
// 600.
INSTANTIATE_TEST_SUITE_P(
    Rules, PopPlacement,
    ::testing::Values(
        Placement{"fits", 100, 100, 100, 100, 0, 5, 10, {98, 98, 214, 222}},
        Placement{"long_list_low_down", 100, 300, 100, 300, 0, 30, 10, {98, 128, 214, 472}},
        Placement{"short_list_low_down", 100, 300, 100, 300, 0, 10, 10, {98, 248, 214, 472}},
        Placement{"long_list_high_up", 100, 100, 100, 100, 0, 30, 10, {98, 98, 214, 462}},
        Placement{"past_the_right_edge", 600, 100, 600, 100, 0, 5, 10, {486, 98, 602, 222}},
        Placement{"wider_than_the_room", 100, 100, 100, 100, 0, 5, 80, {1, 98, 639, 222}},
        Placement{"fixed_rectangle", 50, 60, 250, 160, 1, 5, 10, {48, 58, 252, 182}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, ListsThatCannotBeShownGiveZeroAndTouchNothing) {
  boot("key Esc\n");
  pattern();
  const Screen before = screen();
  Items one(1, 7), unnumbered(4, 7), several(5, 7);
  // Breaks the numbering 1 to 4 that the constructor gave; a scan of 0 on one item is enough to
  // have the list refused.
  unnumbered.at(2)->scan = 0;
  vk::LIST* empty = nullptr;
  // From y 60 to 85 there are 25 pixels, and a row takes 20.
  MENU point = at_point(100, 100), low(50, 60, 250, 85, "");
  low.fix = 1;  // room for one row only
  struct Case {
    const char* name;
    MENU* video;
    vk::LIST** list;
  } cases[] = {{"empty", &point, &empty},
               {"one item", &point, &one.list},
               {"item with scan 0", &point, &unnumbered.list},
               {"one row of room", &low, &several.list}};
  // The four calls share a single scripted Escape, so each has to return without reading the
  // keyboard; one that read it would make the kbhit check fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t code = 99;
    popMENU(*c.video, c.list, &code, 5);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(screen(), before);
    EXPECT_TRUE(pc::kbhit());  // the Escape is still waiting
  }
}

// ---- Keys ----

struct KeyCase {
  const char* name;
  std::vector<const char*> keys;
  int16_t code;  // result
  int current;   // index of the item left marked current
};

// Pops `count` items with codes from `first` at (100, y) over a pattern, pressing the case's
// keys, and checks the result, the current item and the screen put back.
class PopCase : public DialogTest, public ::testing::WithParamInterface<KeyCase> {
 protected:
  // y decides how many rows are visible, so callers choose it together with count. The current
  // item is read after popMENU has returned, since the mark stays in the list when the panel is
  // gone.
  void run(int count, int16_t first, int16_t y) {
    const KeyCase& c = GetParam();
    std::string script;
    for (const char* k : c.keys) script += keys({k});
    boot(script);
    pattern();
    const Screen before = screen();
    Items items(count, first);
    MENU video = at_point(100, y);
    int16_t code = 99;
    popMENU(video, &items.list, &code, 5);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(items.current(), c.current);
    EXPECT_EQ(screen(), before);
  }
};

// An empty class of its own gives these tests their own set of values; PopScroll shares run() but
// needs other cases.
class PopKeys : public PopCase {};

// Five items, codes 11 to 15, all visible.
TEST_P(PopKeys, ResultAndCurrentItem) {
  run(5, 11, 100);
  // No key may be left over, which shows that the menu did not close before the last key of the
  // case.
  EXPECT_FALSE(pc::kbhit());
}

// On Enter the result is 11 plus the index: Up from item 0 wraps to item 4 and gives 15. P moves
// like Down, as its character code 80 is also the scan code of Down. Keys that close without
// choosing return a kPop value but still leave the mark where the bar stood, so Down then Esc
// leaves item 1 marked.
INSTANTIATE_TEST_SUITE_P(
    Five, PopKeys,
    ::testing::Values(KeyCase{"enter", {"Enter"}, 11, 0}, KeyCase{"down", {"Down", "Enter"}, 12, 1},
                      KeyCase{"letter_P", {"P", "Enter"}, 12, 1},
                      KeyCase{"up_wraps_to_bottom", {"Up", "Enter"}, 15, 4},
                      KeyCase{"down_wraps_to_top", {"End", "Down", "Enter"}, 11, 0},
                      KeyCase{"home", {"End", "Home", "Enter"}, 11, 0},
                      KeyCase{"escape", {"Down", "Esc"}, kPopEscape, 1},
                      KeyCase{"dash", {"-"}, kPopClose, 0},
                      KeyCase{"left_at_top_level", {"Left"}, kPopLeft, 0},
                      KeyCase{"right_without_submenu", {"Right"}, kPopRight, 0},
                      KeyCase{"other_bytes_ignored", {"x", "Tab", "F1", "Down", "Enter"}, 12, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The first Enter falls on code 0 and must not close the menu, 0 being the result of a list that
// was not shown. Down and the second Enter then give code 1.
TEST_F(DialogTest, EnterOnAnItemOfCodeZeroDoesNothing) {
  boot(keys({"Enter", "Down", "Enter"}));
  Items items(3, 0);
  MENU video = at_point(100, 100);
  int16_t code = 99;
  popMENU(video, &items.list, &code, 5);
  EXPECT_EQ(code, 1);
}

// The second call gets nothing but Enter, so 13 can come only from the mark that the first call
// left on item 2. scanLIST numbers the items with positive values again and thereby removes the
// mark.
TEST_F(DialogTest, ReopeningHighlightsTheChosenItem) {
  boot(keys({"Down", "Down", "Enter", "Enter"}));
  Items items(5, 11);
  MENU video = at_point(100, 100);
  int16_t code = 0;
  popMENU(video, &items.list, &code, 5);
  EXPECT_EQ(code, 13);
  popMENU(video, &items.list, &code, 5);
  EXPECT_EQ(code, 13);
  scanLIST(&items.list);
  EXPECT_EQ(items.current(), -1);
}

// ---- Scrolling: thirty items opened low down show 16 rows (win 15) ----

class PopScroll : public PopCase {};

TEST_P(PopScroll, ResultAfterMovingTheWindow) {
  run(30, 1, 300);
}

// Works on its own copy of head: repeat({"End"}, "Up", 16, {"Enter"}) gives End, sixteen times Up
// and Enter, 18 keys in all.
std::vector<const char*> repeat(std::vector<const char*> head, const char* key, int n,
                                std::vector<const char*> tail) {
  for (int i = 0; i < n; ++i) head.push_back(key);
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Codes are the index plus 1, and the first window holds items 0 to 15. Wrapping stays inside the
// window: Up from item 0 goes to 15, and Down after End goes to 14, the top of the window 14 to
// 29. Sixteen Downs need one scroll, since the first fifteen only reach the bottom row. Sixteen
// Ups from item 29 end at 13, one above that window.
INSTANTIATE_TEST_SUITE_P(
    Thirty, PopScroll,
    ::testing::Values(KeyCase{"up_wraps_to_window_bottom", {"Up", "Enter"}, 16, 15},
                      KeyCase{"down_scrolls", repeat({}, "Down", 16, {"Enter"}), 17, 16},
                      KeyCase{"page_down", {"PgDn", "Enter"}, 15, 14},
                      KeyCase{"page_down_then_up", {"PgDn", "PgUp", "Enter"}, 1, 0},
                      KeyCase{"end", {"End", "Enter"}, 30, 29},
                      KeyCase{"end_down_wraps", {"End", "Down", "Enter"}, 15, 14},
                      KeyCase{"up_scrolls", repeat({"End"}, "Up", 16, {"Enter"}), 14, 13},
                      KeyCase{"end_home", {"End", "Home", "Enter"}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The bar is an XOR bar; moving it on a copy of the screen from one row to another.
void move_bar(Screen& s, const Box& panel, int from, int to) {
  // XOR with the same value twice restores a pixel, so the first pass removes the bar and the
  // second draws it. When from equals to, the two passes cancel out. The 5 is the value the tests
  // hand to popMENU as its last argument.
  for (int row : {from, to})
    for (int y = panel.y + 20 * row + 8; y <= panel.y + 20 * row + 28; ++y)
      for (int x = panel.x + 5; x <= panel.X - 5; ++x) s[size_t(y) * 640 + size_t(x)] ^= 5;
}

// Drops two pixels on each side, so that the comparison leaves out the edges.
Screen inside(const Screen& s, const Box& b) {
  return region(s, b.x + 2, b.y + 2, b.X - 2, b.Y - 2);
}

// Rows rewritten by scrolling look exactly like the same window drawn afresh.
TEST_F(DialogTest, ScrolledWindowMatchesOneDrawnAfresh) {
  // The panel that thirty items get at (100, 300): the box 98, 128, 214, 472 of the placement
  // cases without its outline.
  const Box panel{100, 130, 212, 470};
  struct Case {
    const char* name;
    std::vector<const char*> keys;
    // Index from 0, unlike the window comments below, which count from 1. Item 16 opens the window
    // of indexes 1 to 16 with the bar on its bottom row, and item 28 the window 13 to 28.
    int fresh_current;  // item that, marked current, opens the same window
    // After sixteen Ups the bar is on row 0, while the fresh menu has it on row 15, so it must be
    // moved before the two pictures can match.
    int bar_row, fresh_bar_row;
  } cases[] = {
      {"down", repeat({}, "Down", 16, {}), 16, 15, 15},  // window 2..17
      {"up", repeat({"End"}, "Up", 16, {}), 28, 0, 15},  // window 14..29
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script;
    for (const char* k : c.keys) script += keys({k});
    // One script serves both calls of popMENU: the first Esc ends the scrolled menu and the second
    // the fresh one.
    boot(script + "wait 20\n" + dump("scrolled") + "key Esc\nwait 20\n" + dump("fresh") +
         "key Esc\n");
    pattern();
    Items items(30, 1);
    MENU video = at_point(100, 300);
    int16_t code = 0;
    popMENU(video, &items.list, &code, 5);
    // Clears the mark left by the first call; without this two items would be marked. Negating one
    // scan, for example 17 to -17 for index 16, then makes that item current.
    scanLIST(&items.list);
    items.at(c.fresh_current)->scan = int16_t(-items.at(c.fresh_current)->scan);
    popMENU(video, &items.list, &code, 5);
    Screen scrolled = dumped("scrolled");
    move_bar(scrolled, panel, c.bar_row, c.fresh_bar_row);
    // Inside the bevel: End clears the face, bevel's inner line included.
    EXPECT_EQ(inside(scrolled, panel), inside(dumped("fresh"), panel));
  }
}

// ---- Sub-menus ----

class SubMenu : public DialogTest, public ::testing::WithParamInterface<KeyCase> {};

// Three items, codes 1 to 3; item 2 opens three more, codes 100 to 102.
TEST_P(SubMenu, ResultReachesTheCaller) {
  const KeyCase& c = GetParam();
  std::string script;
  for (const char* k : c.keys) script += keys({k});
  boot(script);
  pattern();
  const Screen before = screen();
  Items parent(3, 1), sub(3, 100);
  // Setting node is all it takes to give the item a sub-menu. The test never sets renode, so the
  // later check on it shows the link back to the parent item being made elsewhere.
  parent.at(1)->node = sub.list;
  MENU video = at_point(100, 100);
  int16_t code = 99;
  popMENU(video, &parent.list, &code, 5);
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(parent.current(), c.current);
  EXPECT_EQ(sub.list->renode, parent.at(1));
  EXPECT_EQ(screen(), before);
  EXPECT_FALSE(pc::kbhit());
}

// The current index is that of the parent list, so it stays 1 while keys act in the sub-menu. Left
// closes one level only: the next Down moves the parent's bar to item 2, and Enter gives 3. Esc,
// the dash and Right on an item without a sub-menu end both levels, and their result reaches the
// outer caller.
INSTANTIATE_TEST_SUITE_P(
    Nested, SubMenu,
    ::testing::Values(
        KeyCase{"right_then_enter", {"Down", "Right", "Enter"}, 100, 1},
        KeyCase{"enter_opens", {"Down", "Enter", "Down", "Enter"}, 101, 1},
        KeyCase{"escape_closes_all", {"Down", "Right", "Esc"}, kPopEscape, 1},
        KeyCase{"dash_closes_all", {"Down", "Right", "-"}, kPopClose, 1},
        KeyCase{"left_closes_only_the_sub", {"Down", "Right", "Left", "Down", "Enter"}, 3, 2},
        KeyCase{"right_in_sub", {"Down", "Right", "Right"}, kPopRight, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, SubMenuWhoseCodesStartLikeItsParentsStillRestoresTheScreen) {
  boot(keys({"Down", "Right", "Esc"}));
  pattern();
  const Screen before = screen();
  // Both lists start with code 1, so the codes cannot tell the two menus apart, yet the screen
  // under each has to come back.
  Items parent(3, 1), sub(3, 1);
  parent.at(1)->node = sub.list;
  MENU video = at_point(100, 100);
  int16_t code = 0;
  popMENU(video, &parent.list, &code, 5);
  EXPECT_EQ(code, kPopEscape);
  EXPECT_EQ(screen(), before);
}

TEST_F(DialogTest, SubMenuOpensLeftOfItsParentNearTheRightEdge) {
  // Taking one dump before Right and one after leaves the sub-menu as the only difference between
  // them.
  boot(keys({"Down"}) + "wait 5\n" + dump("parent") + keys({"Right"}) + "wait 5\n" + dump("both") +
       "key Esc\n");
  pattern();
  Items parent(3, 1), sub(3, 100);
  parent.at(1)->node = sub.list;
  MENU video = at_point(520, 100);  // parent 520..632; its item 2 has a 10-byte text
  int16_t code = 0;
  popMENU(video, &parent.list, &code, 5);
  // The sub-menu's right edge is x - 8 x 10 = 553 from x = 633, its top the item's row.
  EXPECT_EQ(changed(dumped("parent"), dumped("both")), (Box{439, 118, 555, 202}));
}

TEST_F(DialogTest, MouseInTheCloseBoxClosesWithMinusOne) {
  // The first press, at (300, 300), lies outside the panel, which covers x 100 to 212 and y 100 to
  // 220; the second is the one in the close box.
  boot(
      "wait 5\nmouse 300 300\ndown left\nwait 20\nup left\nwait 5\nmouse 625 10\ndown left\n"
      "wait 30\nup left\n");
  pattern();
  const Screen before = screen();
  Msinit();
  Items items(5, 11);
  MENU video = at_point(100, 100);
  int16_t code = 0;
  popMENU(video, &items.list, &code, 5);
  EXPECT_EQ(code, kPopClose);
  EXPECT_EQ(must_show_mouse, 0);
  EXPECT_EQ(screen(), before);
}

// ---- Numbering ----

TEST_F(DialogTest, ScanCodeAndChangeChar) {
  boot("");
  Items items(4, 0);
  // A negative scan stands for a current mark, which renumbering has to replace by plain 3.
  items.at(2)->scan = -3;
  vk::LIST* middle = items.at(2);
  // Called with a pointer into the middle, scanLIST still numbers from the first item and leaves
  // the pointer where it was.
  scanLIST(&middle);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(items.at(i)->scan, i + 1);
  EXPECT_EQ(middle, items.at(2));
  // codeLIST, in contrast, starts at the given item: the first two keep codes 0 and 1, and the
  // others get 40 and 41.
  codeLIST(&middle, 40);
  const int16_t codes[4] = {0, 1, 40, 41};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(items.at(i)->code, codes[i]);
  // An array, not a pointer to a literal, because changeCHAR writes into the text.
  char s[] = "a-b--c";
  changeCHAR(s, '-', '_');
  EXPECT_STREQ(s, "a_b__c");
}

// ---- Text viewer: 47 lines in a window of 14 ----

class Lines {
 public:
  // Two digits keep the lines equally long. Unlike Items, this list is not numbered with scanLIST.
  explicit Lines(int n) {
    for (int i = 0; i < n; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "Line %02d &x", i);
      vk::pushLIST(&list, text, 0);
    }
    vk::headLIST(&list);
  }
  ~Lines() { vk::freeLIST(&list); }
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;
  // Gives null when i is past the end, and the viewer test relies on this: for a list of 5 lines,
  // at(14) is the null tail that lets all of them be drawn.
  vk::LIST* at(int i) const {
    vk::LIST* p = list;
    while (p && i-- > 0) p = p->next;
    return p;
  }
  vk::LIST* list = nullptr;
};

MENU viewer() {
  MENU m(150, 100, 535, 350, "");
  // Without an outline, drawing stays within the rectangle itself.
  m.dround = 0;
  return m;
}

struct ViewCase {
  const char* name;
  std::string script;
  int lines;
  int first;  // first line shown
};

class TextViewer : public DialogTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(TextViewer, ShowsTheWindowStartingAtLine) {
  const ViewCase& c = GetParam();
  boot(c.script + "wait 20\n" + dump("view") + "key Esc\n");
  pattern();
  // Kept so that the reference window can later be drawn over the same background as the viewer's.
  const Screen start = screen();
  Lines lines(c.lines);
  MENU m = viewer();
  textLIST(m, &lines.list);
  EXPECT_FALSE(pc::kbhit());

  // The same window drawn directly: 14 lines from the first one, never past the list.
  std::copy(start.begin(), start.end(), pc::machine().video.vram.begin());
  m.show(-1, 0);
  vk::LIST* head = lines.at(c.first);
  vk::LIST* tail = lines.at(c.first + 14);
  showTEXT(m, &head, &tail, -1);
  // Inside the bevel, whose inner line the paging keys clear with the face.
  const Box face{m.x, m.y, m.X, m.Y};
  EXPECT_EQ(inside(dumped("view"), face), inside(screen(), face));
}

// A page is 14 lines, and the furthest start for 47 lines is 47 - 14 - 1 = 32. Three PgDn
// therefore give 14, 28 and 32 instead of 42, and PgUp after End gives 32 - 14 = 18. Five lines
// fit in the window, so no key moves them.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextViewer,
    ::testing::Values(ViewCase{"none", "", 47, 0}, ViewCase{"down", keys({"Down"}), 47, 1},
                      ViewCase{"letter_P", keys({"P"}), 47, 1},
                      ViewCase{"down_down", keys({"Down", "Down"}), 47, 2},
                      ViewCase{"typed_ahead_down_is_discarded", "wait 20\nkey Down Down\n", 47, 1},
                      ViewCase{"down_up", keys({"Down", "Up"}), 47, 0},
                      ViewCase{"up_at_top", keys({"Up"}), 47, 0},
                      ViewCase{"page_down", keys({"PgDn"}), 47, 14},
                      ViewCase{"space", keys({"Space"}), 47, 14},
                      ViewCase{"page_down_twice", keys({"PgDn", "PgDn"}), 47, 28},
                      ViewCase{"page_down_stops_at_end", keys({"PgDn", "PgDn", "PgDn"}), 47, 32},
                      ViewCase{"end_leaves_last_line_out", keys({"End"}), 47, 32},
                      ViewCase{"end_home", keys({"End", "Home"}), 47, 0},
                      ViewCase{"end_page_up", keys({"End", "PgUp"}), 47, 18},
                      ViewCase{"short_list_does_not_move", keys({"Down", "PgDn", "End"}), 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, EnterEscapeAndDashLeaveTheViewer) {
  for (const char* k : {"Enter", "Esc", "-"}) {
    SCOPED_TRACE(k);
    // The x comes first to show that another key does not leave the viewer; an unread second key
    // would fail the kbhit check.
    boot(keys({"x", k}));
    Lines lines(20);
    MENU m = viewer();
    textLIST(m, &lines.list);
    EXPECT_FALSE(pc::kbhit());
  }
}

TEST_F(DialogTest, TextLinesSitSixteenPixelsApartFromTheTopLeft) {
  boot("");
  pattern();
  Lines lines(3);
  MENU m = viewer();
  m.back = 7;
  m.bar(0);
  vk::LIST* head = lines.list;
  vk::LIST* tail = lines.at(2);  // not drawn
  showTEXT(m, &head, &tail, 4);
  const Screen shown = screen();
  // Wipes the face before the reference text is drawn, so that nothing of the first drawing can
  // hide a difference.
  m.bar(0);
  // The first line starts 5 pixels right of and 10 below the corner (150, 100), and the next is at
  // 110 + 16 = 126.
  outtextxyVN(155, 110, lines.at(0)->str, 4, 7, 46);
  outtextxyVN(155, 126, lines.at(1)->str, 4, 7, 46);
  // This inverted box, with its minimum beyond the screen and its maximum at -1, is what changed()
  // gives when no pixel differs.
  EXPECT_EQ(changed(shown, screen()), (Box{640, 480, -1, -1}));
}

}  // namespace
}  // namespace dialogs_test
