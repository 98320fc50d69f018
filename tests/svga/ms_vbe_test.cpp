/*
 * Tests the mouse cursor, its button and hit-test calls and its motion query by driving the
 * emulated machine's mouse and reading back the results. Most drawing tests take a copy of the
 * visible 640x480 bytes, let the driver draw, and compare the new screen with a picture computed
 * from the cursor masks. The mouse tests share one fixture, which leaves a patterned screen with
 * the cursor still hidden, so a test that needs the arrow shows it itself. The driver keeps its
 * state in globals such as must_show_mouse, mouse_posx and old_screen, and the tests read these
 * directly.
 */
#include <cstring>

#include "gui_fixture.h"
#include "tests/support/case_name.h"

namespace {

class Mouse : public GuiTest {
 protected:
  // The order matters: the machine has to be running before pattern() can write its video memory,
  // and the mouse is set up last, on the finished picture.
  void SetUp() override {
    GuiTest::SetUp();
    pattern();
    Msinit();
  }
  // The pointer moves and the driver's event routine runs.
  static void move(int x, int y) {
    pc::machine().mouse_move(int16_t(x), int16_t(y));
    // The answer of kbhit() is dropped; the call is made for its side effect. Callers compare the
    // screen straight after move(), so the event has to be handled before it returns.
    pc::kbhit();
  }
  // Buttons are numbered 0, 1 and 2. As in move(), the event is handled before the call returns.
  static void button(int b, bool down) {
    pc::machine().mouse_button(b, down);
    pc::kbhit();
  }
  // The screen as it must look with the arrow at (x, y) over `under`.
  static std::vector<uint8_t> with_cursor(std::vector<uint8_t> under, int x, int y) {
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        // Cells past an edge are left out. With x = 630, columns 10 to 15 would be 640 to 645, and
        // without this test they would land at the start of the next row.
        if (x + i > 639 || y + j > 479) continue;
        uint8_t& p = under[size_t(y + j) * 640 + x + i];
        // The AND mask chooses which bits of the background survive and the OR mask then sets
        // bits. An AND of 0 with an OR of 0x0F gives 0x0F over anything, while an AND of 0xFF with
        // an OR of 0 leaves the pixel as it was. Both masks are indexed column first.
        p = uint8_t((p & mouse_AND[i][j]) | mouse_OR[i][j]);
      }
    return under;
  }
};

// Operations: s Msshow, h Mshide, p paint the cursor's square.
struct ShowCase {
  const char* ops;
  enum { Original, WithCursor, Painted } screen;
  // The value must_show_mouse has to hold after the last operation.
  int16_t shown;
};

class ShowHide : public Mouse, public ::testing::WithParamInterface<ShowCase> {};

// Checks that repeated shows and hides neither stack nor spoil the saved background. In "ssh" the
// second show must not save the arrow as if it were background, or the hide would put an arrow
// back. In "shph" the square is painted while the cursor is hidden, and the second hide must not
// lay the old pixels over it.
TEST_P(ShowHide, DrawsOnceAndRestoresOnce) {
  const auto original = screen();
  for (const char* op = GetParam().ops; *op; ++op) {
    if (*op == 's') Msshow();
    if (*op == 'h') Mshide();
    if (*op == 'p') fill(320, 240, 335, 255, 77);
  }
  auto painted = original;
  // The square begins at (320, 240), where the pointer stands until a test moves it.
  for (int j = 240; j < 256; ++j)
    for (int i = 320; i < 336; ++i) painted[size_t(j) * 640 + i] = 77;
  switch (GetParam().screen) {
    case ShowCase::Original:
      EXPECT_EQ(screen(), original);
      break;
    case ShowCase::WithCursor:
      EXPECT_EQ(screen(), with_cursor(original, 320, 240));
      break;
    case ShowCase::Painted:
      EXPECT_EQ(screen(), painted);
      break;
  }
  // The variable acts as a flag and not as a nesting count: "ss" leaves 1, and a lone "h" leaves
  // 0.
  EXPECT_EQ(must_show_mouse, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ShowHide,
                         ::testing::Values(ShowCase{"s", ShowCase::WithCursor, 1},
                                           ShowCase{"ss", ShowCase::WithCursor, 1},
                                           ShowCase{"ssh", ShowCase::Original, 0},
                                           ShowCase{"shph", ShowCase::Painted, 0},
                                           ShowCase{"h", ShowCase::Original, 0},
                                           ShowCase{"shs", ShowCase::WithCursor, 1}),
                         [](const auto& info) { return case_name(info.param.ops); });

// Msunsetup() has to take the visible arrow off the screen, and after it neither Msshow() nor a
// pointer move may draw anything.
TEST_F(Mouse, NothingDrawnOnceUnsetUp) {
  const auto original = screen();
  Msshow();
  Msunsetup();
  EXPECT_EQ(screen(), original);
  EXPECT_EQ(must_show_mouse, 0);
  Msshow();
  EXPECT_EQ(screen(), original);
  move(100, 100);
  EXPECT_EQ(screen(), original);
}

// The pointer's corner is at most (638, 478); the cursor pokes past the right and bottom edges.
class ScreenEdge : public Mouse, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ScreenEdge, OffScreenPartReadsZeroAndIsNotWritten) {
  const auto [x, y] = GetParam();
  const auto& vram = pc::machine().video.vram;
  // Sixteen rows below the visible picture are copied. With the corner at y = 478 the arrow's last
  // row would be 493, so these rows, 480 to 495, cover every row that unclipped drawing could
  // reach.
  const std::vector<uint8_t> beyond(vram.begin() + 640 * 480, vram.begin() + 640 * 496);
  Msshow();
  // The move is made while the cursor is shown, because a hidden cursor does not record a new
  // position. The hide that follows uncovers the background, so the copy taken next holds no
  // arrow.
  move(x, y);
  Mshide();
  auto original = screen();
  Msshow();
  EXPECT_EQ(screen(), with_cursor(original, x, y));
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i)
      if (x + i > 639 || y + j > 479) {
        // Saved pixels from outside the screen must be 0. At (638, 478) just the 2 by 2 cells with
        // i and j below 2 are on the screen, and the other 252 have to be zero.
        EXPECT_EQ(old_screen[i][j], 0) << i << "," << j;
      }
  EXPECT_TRUE(std::equal(beyond.begin(), beyond.end(), vram.begin() + 640 * 480));
  Mshide();
  EXPECT_EQ(screen(), original);
}

INSTANTIATE_TEST_SUITE_P(Corners, ScreenEdge,
                         ::testing::Values(std::pair{630, 470}, std::pair{638, 478},
                                           std::pair{625, 100}, std::pair{100, 475}),
                         [](const auto& info) {
                           return "x" + std::to_string(info.param.first) + "_y" +
                                  std::to_string(info.param.second);
                         });

// Going far past each corner shows the clamped range: 700 becomes 638 and 478, and -10 becomes 0.
TEST_F(Mouse, LimitKeepsThePointerOffTheLastColumnAndRow) {
  move(700, 700);
  EXPECT_EQ(MsXpos(), 638);
  EXPECT_EQ(MsYpos(), 478);
  move(-10, -10);
  // Starting from -1, a value outside the pointer's range, proves that Msgetpos() wrote both
  // results.
  int16_t x = -1, y = -1;
  Msgetpos(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// Row 14 of the arrow sets the low four bits of what lies under it; row 13 is transparent.
class RowFourteen : public Mouse, public ::testing::WithParamInterface<uint8_t> {};

// The screen row is 240 plus the arrow row, so 254 is row 14 and 253 is row 13. A background of
// 0x30 must show as 0x3F, 0xF5 as 0xFF, and 0x0F looks unchanged. Hiding must bring the exact old
// value back, since the OR cannot be undone from the screen alone.
TEST_P(RowFourteen, LightensRatherThanCovers) {
  const uint8_t under = GetParam();
  fill(320, 240, 335, 255, under);
  Msshow();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(px(320 + i, 254), uint8_t(under | 0x0F)) << i;
    EXPECT_EQ(px(320 + i, 253), under) << i;
  }
  Mshide();
  EXPECT_EQ(px(325, 254), under);
}

INSTANTIATE_TEST_SUITE_P(Under, RowFourteen, ::testing::Values(0x00, 0x30, 0xF5, 0x0F, 0xC6),
                         [](const auto& info) { return "under_" + case_hex(info.param); });

// One cell of the arrow, by column i and row j, with the colour it must show.
struct Cell {
  int i, j;
  uint8_t expected;  // over a square of 0x47
};

class ArrowShape : public Mouse, public ::testing::WithParamInterface<Cell> {};

// An expected 0x47 means that the background shows through; the other expected values differ from
// 0x47, so a cell drawn as transparent by mistake is noticed.
TEST_P(ArrowShape, CellIsOpaqueTransparentOrFixed) {
  fill(320, 240, 335, 255, 0x47);
  Msshow();
  EXPECT_EQ(px(320 + GetParam().i, 240 + GetParam().j), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cells, ArrowShape,
                         ::testing::Values(Cell{0, 0, 0x0F}, Cell{1, 0, 0x00}, Cell{2, 0, 0x47},
                                           Cell{1, 2, 0x04}, Cell{2, 2, 0x0C}, Cell{0, 6, 0x47},
                                           Cell{10, 12, 0x05}, Cell{11, 12, 0x47},
                                           Cell{15, 15, 0x47}, Cell{9, 11, 0x0F}),
                         [](const auto& info) {
                           return "i" + std::to_string(info.param.i) + "_j" +
                                  std::to_string(info.param.j);
                         });

// Button events arrive with the pointer where it was: the routine touches no pixel.
int g_pixel_calls = 0;
// The real pixel routines, kept so that the counting versions can pass each call on and the test
// can put them back.
PutPixelFn g_put = nullptr;
GetPixelFn g_get = nullptr;
void counting_put(int16_t x, int16_t y, int32_t c, uint8_t m) {
  ++g_pixel_calls;
  g_put(x, y, c, m);
}
int32_t counting_get(int16_t x, int16_t y) {
  ++g_pixel_calls;
  return g_get(x, y);
}

class ButtonOnly : public Mouse, public ::testing::WithParamInterface<std::pair<int, bool>> {};

// Exactly one button event is measured. The screen, the saved background and the pixel call count
// must all be the same after it as before.
TEST_P(ButtonOnly, LeavesCursorAndSavedPixelsAlone) {
  Msshow();
  move(200, 150);
  // A release is an event only if the button is down, so the press is made here, before anything
  // is recorded or counted.
  if (!GetParam().second) button(GetParam().first, true);
  tmouse_ptr saved;
  std::memcpy(saved, old_screen, sizeof saved);
  const auto before = screen();
  g_put = putpixel;
  g_get = getpixel;
  // putpixel and getpixel are function pointers, so replacing them counts the calls made through
  // them.
  putpixel = counting_put;
  getpixel = counting_get;
  g_pixel_calls = 0;
  button(GetParam().first, GetParam().second);
  // The real routines go back before the checks, so the globals are restored whatever the checks
  // find.
  putpixel = g_put;
  getpixel = g_get;
  EXPECT_EQ(g_pixel_calls, 0);
  EXPECT_EQ(std::memcmp(saved, old_screen, sizeof saved), 0);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(mouse_posx, 200);
  EXPECT_EQ(mouse_posy, 150);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonOnly,
                         ::testing::Values(std::pair{0, true}, std::pair{0, false},
                                           std::pair{1, true}, std::pair{2, true},
                                           std::pair{2, false}),
                         [](const auto& info) {
                           return "button" + std::to_string(info.param.first) +
                                  (info.param.second ? "_press" : "_release");
                         });

// The cursor follows the pointer and puts back what it covered: no trail.
TEST_F(Mouse, MovingLeavesNoTrail) {
  const auto original = screen();
  Msshow();
  // Some steps overlap: from (330, 245) to (331, 245) the two squares share 15 columns. The old
  // background must be put back before the new one is saved, or part of the arrow would be saved
  // as background.
  const std::pair<int, int> path[] = {{330, 245}, {331, 245}, {100, 400}, {0, 0},
                                      {630, 470}, {8, 8},     {9, 20}};
  for (const auto& [x, y] : path) {
    move(x, y);
    // Each step is compared with the same first picture, so a leftover from an earlier step fails
    // here too.
    ASSERT_EQ(screen(), with_cursor(original, x, y)) << x << "," << y;
  }
  Mshide();
  EXPECT_EQ(screen(), original);
}

// While hidden, the recorded position stays at (100, 120) although the pointer goes to (400, 300).
// The next show therefore draws at the old place, and the arrow catches up with the pointer at the
// first move after that.
TEST_F(Mouse, HiddenCursorRecordsNothingAndReappearsWhereLastSeen) {
  Msshow();
  move(100, 120);
  Mshide();
  const auto original = screen();
  move(400, 300);
  EXPECT_EQ(mouse_posx, 100);
  EXPECT_EQ(mouse_posy, 120);
  EXPECT_EQ(screen(), original);
  Msshow();
  EXPECT_EQ(screen(), with_cursor(original, 100, 120));
  move(401, 301);
  EXPECT_EQ(screen(), with_cursor(original, 401, 301));
}

// The pointer's position, the box as left, top, right and bottom, and the expected answer.
struct BoxCase {
  int px, py;
  int16_t l, t, r, b;
  int16_t expected;
};

class InBox : public Mouse, public ::testing::WithParamInterface<BoxCase> {};

// All four edges count as inside, so a box of one pixel can be hit. A box whose left is greater
// than its right holds nothing, even with the pointer at 7 between 5 and 10. A right edge of -1 is
// not raised to 0: the pointer at (0, 5) is outside the box from -8 to -1.
TEST_P(InBox, InclusiveWithNegativeCornersAtZero) {
  const BoxCase& c = GetParam();
  move(c.px, c.py);
  EXPECT_EQ(Msinbox(c.l, c.t, c.r, c.b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InBox,
    ::testing::Values(BoxCase{0, 0, -5, -5, 10, 10, 1}, BoxCase{10, 10, 10, 10, 5, 20, 0},
                      BoxCase{7, 7, 10, 10, 5, 20, 0}, BoxCase{10, 20, 10, 10, 20, 20, 1},
                      BoxCase{20, 10, 10, 10, 20, 20, 1}, BoxCase{21, 15, 10, 10, 20, 20, 0},
                      BoxCase{15, 9, 10, 10, 20, 20, 0}, BoxCase{0, 5, -8, 0, -1, 10, 0},
                      BoxCase{5, 5, 5, 5, 5, 5, 1}),
    [](const auto& info) {
      const BoxCase& c = info.param;
      return "at_" + case_number(c.px) + "_" + case_number(c.py) + "_in_" + case_number(c.l) + "_" +
             case_number(c.t) + "_" + case_number(c.r) + "_" + case_number(c.b);
    });

struct ClickCase {
  int buttons;  // bit 0 left, bit 1 right, bit 2 middle
  bool inside;
  int16_t click, bclick_middle;
};

class Click : public Mouse, public ::testing::WithParamInterface<ClickCase> {};

// MsClick() answers to the left or right button, while MsbClick() is asked here about mask 4, the
// middle one. Both need the pointer inside the box, but Mspress() does not depend on the position.
TEST_P(Click, NeedsTheLeftOrRightButtonInside) {
  const ClickCase& c = GetParam();
  move(c.inside ? 50 : 150, 50);
  // The shift binds tighter than the AND, so this takes bit b: 5 presses buttons 0 and 2 and
  // leaves 1 up.
  for (int b = 0; b < 3; ++b) button(b, c.buttons >> b & 1);
  EXPECT_EQ(MsClick(40, 40, 60, 60), c.click);
  EXPECT_EQ(MsbClick(40, 40, 60, 60, 4), c.bclick_middle);
  EXPECT_EQ(Mspress() != 0, (c.buttons & 3) != 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Click,
                         ::testing::Values(ClickCase{0, true, 0, 0}, ClickCase{1, true, 1, 0},
                                           ClickCase{2, true, 1, 0}, ClickCase{4, true, 0, 1},
                                           ClickCase{1, false, 0, 0}, ClickCase{5, false, 0, 0},
                                           ClickCase{7, true, 1, 1}),
                         [](const auto& info) {
                           return "buttons" + std::to_string(info.param.buttons) +
                                  (info.param.inside ? "_inside" : "_outside");
                         });

TEST_F(Mouse, MovedReportsMotionSinceThePreviousQuestion) {
  // The first call uses up any motion left from the setup, so the 0 that follows is a known start.
  // Asking clears the record, which is why the second question after the move gives 0 again.
  Msmoved();
  EXPECT_EQ(Msmoved(), 0);
  move(330, 240);
  EXPECT_NE(Msmoved(), 0);
  EXPECT_EQ(Msmoved(), 0);
}

}  // namespace
