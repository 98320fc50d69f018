/*
 * Draws menu items and windows on a screen of one colour and probes single pixels, or collects all
 * pixels of a colour, to check edges, outlines, captions, focus mark and title bar. The drawing
 * tests build on a fixture that refills the screen first, so a probe that still finds the
 * background proves nothing was drawn there. Captions are checked against the same text drawn
 * directly at the expected place. The last tests use no screen fixture: they cover caption length,
 * what a copy keeps, and the linked list, where insertion and deletion also decide which element
 * is current.
 */
#include <cstring>
#include <set>
#include <string>

#include "common/list_veko.h"
#include "gui_fixture.h"
#include "svga/font.h"
#include "tests/support/case_name.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Two results are equal when the same places have the colour. Two empty sets are equal as well, so
// a comparison needs a separate check that something was drawn.
Pixels pixels_of(uint8_t color) {
  Pixels s;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (GuiTest::px(x, y) == color) s.insert({x, y});
  return s;
}

class Menu : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Filled after the base set-up, so that each test starts from 0x55, a colour that none of the
    // drawing here is expected to produce.
    fill(0, 0, 639, 479, 0x55);
  }
};

struct EdgeCase {
  int16_t type;
  uint8_t top, bottom, left, right;   // middle of each edge
  // Tells the thickness of the edge: a raised item has a dark edge two pixels wide at the bottom
  // and right (8), a sunken one has its face here (7).
  uint8_t inner_bottom, inner_right;  // one pixel inside the bottom and right edges
  // Where a light and a dark edge meet, the vertical one wins: the top right corner has the colour
  // of the right edge, the bottom left that of the left edge.
  uint8_t corner_top_right, corner_bottom_left;
};

class Edges : public Menu, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(Edges, RaisedOrSunkenBevel) {
  const EdgeCase& c = GetParam();
  MENU m(100, 100, 199, 124, "");
  m.back = 7;
  m.show(c.type, 0);
  EXPECT_EQ(px(150, 100), c.top);
  EXPECT_EQ(px(150, 124), c.bottom);
  EXPECT_EQ(px(100, 112), c.left);
  EXPECT_EQ(px(199, 112), c.right);
  EXPECT_EQ(px(150, 123), c.inner_bottom);
  EXPECT_EQ(px(198, 112), c.inner_right);
  EXPECT_EQ(px(199, 100), c.corner_top_right);
  EXPECT_EQ(px(100, 124), c.corner_bottom_left);
  EXPECT_EQ(px(150, 112), 7);
}

// Types -1 and 1 are raised, light (15) at the top left and dark (8) at the bottom right; 0, 2 and
// 5 swap the two colours.
INSTANTIATE_TEST_SUITE_P(Styles, Edges,
                         ::testing::Values(EdgeCase{-1, 15, 8, 15, 8, 8, 8, 8, 15},
                                           EdgeCase{1, 15, 8, 15, 8, 8, 8, 8, 15},
                                           EdgeCase{0, 8, 15, 8, 15, 7, 7, 15, 8},
                                           EdgeCase{2, 8, 15, 8, 15, 7, 7, 15, 8},
                                           EdgeCase{5, 8, 15, 8, 15, 7, 7, 15, 8}),
                         [](const auto& info) { return "type_" + case_number(info.param.type); });

struct OutlineCase {
  uint8_t dround;
  uint8_t at1, at2, at3;  // pixel 1, 2 and 3 outside the top-left corner
};

class Outline : public Menu, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(Outline, TwoRectanglesOfTheOutlineWidth) {
  MENU m(100, 100, 199, 124, "");
  m.dround = GetParam().dround;
  m.show(1, 0);
  EXPECT_EQ(px(99, 99), GetParam().at1);
  EXPECT_EQ(px(98, 98), GetParam().at2);
  EXPECT_EQ(px(97, 97), GetParam().at3);
  // Looks dround pixels below the bottom edge at y 124. With 0 that is the edge itself, still 8;
  // with 2 it is y 126, the outer rectangle.
  EXPECT_EQ(px(150, 125 - 1 + GetParam().dround), GetParam().dround ? 0 : 8);
}

// The rectangles lie dround and dround - 1 pixels outside the item. Width 3 thus colours distances
// 2 and 3 and leaves a gap at 1, where the background shows.
INSTANTIATE_TEST_SUITE_P(Widths, Outline,
                         ::testing::Values(OutlineCase{0, 0x55, 0x55, 0x55},
                                           OutlineCase{1, 0, 0x55, 0x55},
                                           OutlineCase{2, 0, 0, 0x55}, OutlineCase{3, 0x55, 0, 0}),
                         [](const auto& info) {
                           return "dround_" + std::to_string(info.param.dround);
                         });

// Where the caption lands: compared with the text drawn straight at the expected place.
struct CaptionCase {
  const char* name;
  // An empty string makes showstr draw the item's own caption, centred; a given text goes to the
  // left instead.
  enum { Show1, Show2, ShowstrOwn, ShowstrText } how;
  uint8_t dx;
  // Pressing moves the caption by one pixel both ways, from (141, 103) to (142, 104). dx is added
  // to the left only: 141 + 3 = 144 for the own caption, and 100 + 2 + 3 = 105 for a given text.
  int16_t left, top;
};

class Caption : public Menu, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(Caption, CentredWithShiftOrAtTheLeft) {
  const CaptionCase& c = GetParam();
  MENU m(100, 100, 199, 124, "Wo");
  // Used by nothing but the caption, so the pixels of this colour are exactly its glyphs.
  m.color = 20;
  m.back = 7;
  m.dround = 0;
  m.dx = c.dx;
  m.bar(0);
  switch (c.how) {
    case CaptionCase::Show1:
      m.show(1, 0);
      break;
    case CaptionCase::Show2:
      m.show(2, 0);
      break;
    case CaptionCase::ShowstrOwn:
      m.showstr("");
      break;
    case CaptionCase::ShowstrText:
      m.showstr("Wo");
      break;
  }
  // Must be collected before the screen is refilled for the reference text.
  const Pixels drawn = pixels_of(20);
  fill(0, 0, 639, 479, 0x55);
  outtextxyVN(c.left, c.top, "Wo", 20, 7, 80);
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(drawn, pixels_of(20));
}

// Width 99, two glyphs: (99 - 16) / 2 = 41; height 24: (24 - 16) / 2 - 1 = 3.
INSTANTIATE_TEST_SUITE_P(
    Places, Caption,
    ::testing::Values(CaptionCase{"raised", CaptionCase::Show1, 0, 141, 103},
                      CaptionCase{"raised_dx", CaptionCase::Show1, 4, 145, 103},
                      CaptionCase{"pressed", CaptionCase::Show2, 0, 142, 104},
                      CaptionCase{"own", CaptionCase::ShowstrOwn, 3, 144, 103},
                      CaptionCase{"text", CaptionCase::ShowstrText, 3, 105, 103}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Menu, CaptionWiderThanTheItemIsNotDrawn) {
  // Eight glyphs of 8 pixels need 64, but the item is 30 wide; the caption is left out whole, not
  // cut.
  MENU m(100, 100, 130, 124, "ABCDEFGH");
  m.color = 20;
  m.show(1, 0);
  EXPECT_TRUE(pixels_of(20).empty());
}

TEST_F(Menu, NoCaptionForPanelAndSunkenField) {
  for (int16_t type : {-1, 0, 3}) {
    MENU m(100, 100, 199, 124, "Wo");
    m.color = 20;
    m.show(type, 1);
    EXPECT_TRUE(pixels_of(20).empty()) << type;
  }
}

class FocusMark : public Menu, public ::testing::WithParamInterface<bool> {};

TEST_P(FocusMark, RemovedBackToPlainFace) {
  MENU m(100, 100, 199, 124, "");
  m.back = 7;
  m.show(1, 0);
  // The mark is a dotted frame 4 pixels inside the item, from (104, 104) to (195, 120), with dots
  // where the coordinate is a multiple of 3, besides the corner.
  m.visible(1);
  EXPECT_EQ(px(104, 104), 0);  // corner
  EXPECT_EQ(px(105, 104), 0);  // 105 is a multiple of 3
  EXPECT_EQ(px(106, 104), 7);
  EXPECT_EQ(px(195, 120), 0);
  EXPECT_EQ(px(104, 111), 0);
  if (GetParam())
    m.unselect();
  else
    m.visible(0);
  // Covers the face only: the edge takes one pixel at the top and left and two at the bottom and
  // right.
  for (int y = 101; y <= 122; ++y)
    for (int x = 101; x <= 197; ++x) ASSERT_EQ(px(x, y), 7) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(VisibleZeroOrUnselect, FocusMark, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "unselect" : "visible_zero"; });

TEST_F(Menu, BarFillsTheFaceInStoreOrXorMode) {
  MENU m(100, 100, 110, 110, "");
  m.back = 0x0F;
  // The face excludes the one-pixel border, so (100, 100) keeps the background. XOR gives 0x55 ^
  // 0x0F = 0x5A; the later bar(0) overwrites that, whatever was there.
  m.bar(1);
  EXPECT_EQ(px(101, 101), 0x55 ^ 0x0F);
  EXPECT_EQ(px(100, 100), 0x55);
  EXPECT_EQ(px(109, 109), 0x55 ^ 0x0F);
  m.bar(0);
  EXPECT_EQ(px(105, 105), 0x0F);
  EXPECT_EQ(px(110, 105), 0x55);
}

TEST_F(Menu, ClickShowsPressedUntilTheButtonIsReleased) {
  // The script only releases the button, 500 ms in; the press is made directly below, so it is
  // already down when select() starts.
  boot("wait 500\nup left\nwait 10000\n");
  fill(0, 0, 639, 479, 0x55);
  pc::machine().mouse_button(0, true);
  MENU m(100, 100, 199, 124, "");
  m.show(1, 0);
  m.select(0);
  // select() has to wait for the release: 500 ms are 500000 microseconds.
  EXPECT_GE(pc::clock_us(), 500000u);
  EXPECT_EQ(px(100, 100), 15);  // raised again
  EXPECT_EQ(px(104, 104), 0);   // with the focus mark
}

struct WindowCase {
  uint8_t min;
  // 1 is the title bar showing through when there is no button; 15 is the light edge of the
  // button.
  uint8_t minimise_corner;  // top-left pixel of the minimise button's place
};

class Window : public Menu, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(Window, TitleBarCloseButtonAndMinimise) {
  WMAIN w(50, 50, 300, 200, "T");
  EXPECT_EQ(w.dround, 0);
  w.color = 30;
  w.show(GetParam().min);
  EXPECT_EQ(px(49, 49), 0x55);  // no outline
  EXPECT_EQ(px(50, 50), 15);
  // The title bar covers y 53 to 71. Below it come one line of face and a groove of a light and a
  // dark line at 73 and 74.
  EXPECT_EQ(px(150, 53), 1);
  EXPECT_EQ(px(150, 71), 1);
  EXPECT_EQ(px(150, 72), 7);
  EXPECT_EQ(px(150, 73), 15);
  EXPECT_EQ(px(150, 74), 8);
  EXPECT_EQ(px(150, 150), 7);
  EXPECT_EQ(px(276, 54), 15);  // close button (276, 54)-(296, 70)
  EXPECT_EQ(px(296, 70), 8);
  EXPECT_EQ(px(275, 54), 1);
  EXPECT_EQ(px(254, 54), GetParam().minimise_corner);
  EXPECT_FALSE(pixels_of(30).empty());  // the title
}

INSTANTIATE_TEST_SUITE_P(Min, Window, ::testing::Values(WindowCase{0, 1}, WindowCase{1, 15}),
                         [](const auto& info) { return "min_" + std::to_string(info.param.min); });

class CaptionLength : public ::testing::TestWithParam<size_t> {};

// The limit must hold on each way a caption gets in: constructor, setstr and copy. The lengths 89
// and 90 lie on either side of it, and longer text is cut without an error.
TEST_P(CaptionLength, CutTo89Bytes) {
  const std::string text(GetParam(), 'q');
  const size_t kept = std::min<size_t>(GetParam(), 89);
  MENU m(text.c_str());
  EXPECT_EQ(std::strlen(m.getstr()), kept);
  MENU n(1, 2, 3, 4, "");
  n.setstr(text.c_str());
  EXPECT_EQ(std::string(n.str), text.substr(0, kept));
  EXPECT_EQ(std::string(MENU(n).str), text.substr(0, kept));
}

INSTANTIATE_TEST_SUITE_P(Lengths, CaptionLength, ::testing::Values(0, 1, 89, 90, 300),
                         ::testing::PrintToStringParamName());

TEST(MenuCopy, KeepsRectangleColoursAndCaptionOnly) {
  MENU a(1, 2, 3, 4, "abc");
  a.color = 11;
  a.back = 12;
  a.dround = 5;
  a.dx = 6;
  a.fix = 1;
  // Links to itself serve only as values that are not null, so that the copy can be seen to start
  // outside any list.
  a.prev = a.next = &a;
  MENU b(a);
  int16_t x, y, X, Y;
  b.getxyXY(x, y, X, Y);
  EXPECT_EQ((std::vector<int16_t>{x, y, X, Y}), (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(b.color, 11);
  EXPECT_EQ(b.back, 12);
  EXPECT_STREQ(b.str, "abc");
  // Not copied from a, where it is 5: the copy gets 2, and dx and fix go back to 0.
  EXPECT_EQ(b.dround, 2);
  EXPECT_EQ(b.dx, 0);
  EXPECT_EQ(b.fix, 0);
  EXPECT_EQ(b.prev, nullptr);
  EXPECT_EQ(b.next, nullptr);
  // An item made from a caption alone covers the whole 640 x 480 screen.
  const MENU whole("");
  EXPECT_EQ(whole.X, 639);
  EXPECT_EQ(whole.Y, 479);
  EXPECT_EQ(whole.back, 7);
  EXPECT_EQ(whole.color, 0);
}

// The list as its captions from the first element to the last.
std::string captions(MENU* list) {
  // list is a copy of the caller's pointer, so going to the head does not change which element is
  // current for the caller.
  headMENU(&list);
  std::string s;
  for (MENU* p = list; p; p = p->next) {
    s += p->str;
    if (p->next) {
      // The walk follows next only, so prev is checked here; a wrong back link would not show in
      // the captions.
      EXPECT_EQ(p->next->prev, p);
    }
  }
  return s;
}

TEST(MenuList, PushInsertsCopiesAndDeleteMovesToANeighbour) {
  MENU* list;
  // The pointer is uninitialised until here, and the list functions read it. Deleting from the
  // empty list then has to leave it null.
  initMENU(&list);
  deleteMENU(&list);
  EXPECT_EQ(list, nullptr);
  MENU a("A"), b("B"), c("C"), d("D");
  ASSERT_EQ(pushMENU(&list, a, 0), 1);
  EXPECT_NE(list, &a);
  EXPECT_EQ(list->prev, nullptr);
  EXPECT_EQ(list->next, nullptr);
  // A new element becomes current, so the position of each push depends on the one before: A, then
  // AB, ACB and ACDB.
  pushMENU(&list, b, 0);  // after A
  pushMENU(&list, c, 1);  // before B
  EXPECT_STREQ(list->str, "C");
  pushMENU(&list, d, 0);  // after C
  EXPECT_EQ(captions(list), "ACDB");
  deleteMENU(&list);  // D: its successor B becomes current
  EXPECT_STREQ(list->str, "B");
  deleteMENU(&list);  // B was the last: C
  EXPECT_STREQ(list->str, "C");
  EXPECT_EQ(list->next, nullptr);
  EXPECT_EQ(captions(list), "AC");
  tailMENU(&list);
  EXPECT_STREQ(list->str, "C");
  headMENU(&list);
  deleteMENU(&list);
  deleteMENU(&list);
  EXPECT_EQ(list, nullptr);
}

TEST(MenuList, DeleteAndFreeClearTheAttachedListsBackReference) {
  vk::LIST first, second;
  MENU* list;
  initMENU(&list);
  MENU a("A");
  pushMENU(&list, a, 0);
  pushMENU(&list, a, 0);
  // The attached list is a local object, so deleting the item may only cut the link back and must
  // not free it. renode starts at some address so that its clearing can be seen.
  list->node = &first;
  first.renode = &second;
  deleteMENU(&list);
  EXPECT_EQ(first.renode, nullptr);
  list->node = &second;
  second.renode = &first;
  // Makes another element current, so freeMENU has to get from there to the one that carries node.
  pushMENU(&list, a, 1);
  freeMENU(&list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(second.renode, nullptr);
}

}  // namespace
