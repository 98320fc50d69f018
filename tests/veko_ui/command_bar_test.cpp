/*
 * Checks the command bar through its globals and its pixels. The fixture starts a scripted machine
 * in mode 101h and has Sysmenu draw nineteen buttons into SYSmenu; the tests then feed bytes to
 * KEYPRESS, or queue typing for GioiHan, and compare the returned command, the highlighted item in
 * code and the bytes of video memory. Those globals outlive a test, so boot has to run before each
 * one. The sector limit tests boot a second time, because they need a key that arrives later.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "svga/ms_vbe.h"
#include "svga/vbe_list.h"
#include "svga/vbe_svga.h"
#include "tests/support/machine.h"
#include "veko/struct.h"
#include "veko/veko_1.h"

namespace {

class CommandBar : public ::testing::Test {
 public:
  // Public because capture_tick, a plain function outside the fixture, calls it too.
  static std::vector<uint8_t> screen() {
    const auto& v = pc::machine().video.vram;
    return {v.begin(), v.begin() + 640 * 480};
  }

 protected:
  void boot(const std::string& script) {
    // A failed start returns from boot here, before anything draws on a machine that is not
    // running.
    ASSERT_NO_FATAL_FAILURE(machine_.start(script));
    mouse_setup = 1;
    must_show_mouse = 0;
    initGRAPH(0x101);
    CurrentBank = 0;
    Msinit();
    // KEYPRESS changes code and BamSat, so values left by an earlier test have to go before the
    // bar is drawn.
    code = 0;
    BamSat = -1;
    // Equal angles go with the unlimited sweep, so LimitShow starts at 1 to agree with them.
    Ang1 = Ang2 = 0;
    LimitShow = 1;
    Sysmenu(SYSmenu, 0, 19);
  }
  void SetUp() override { boot("wait 100000\n"); }

  static uint8_t px(int x, int y) { return pc::machine().video.vram[size_t(y) * 640 + x]; }
  // The focus mark's top-left dot of item i.
  static bool marked(int i) { return px(SYSmenu[i].x + 4, SYSmenu[i].y + 4) == 0; }
  // Queues all the bytes at once, before the code that reads them is called. The unsigned loop
  // variable keeps bytes above 127 from turning negative.
  static void type(const std::string& bytes) {
    for (unsigned char c : bytes) pc::machine().press_key(c, 0);
  }

  support::ScopedMachine machine_;
};

TEST_F(CommandBar, LaysOutNineteenButtonsWithTheFirstHighlighted) {
  struct Item {
    int16_t x, y, X, Y;
    uint8_t dx;
  };
  // Items run from right to left, bottom row first, with rows 32 pixels apart: item 0 is at the
  // bottom right and item 18 at the left of the top row.
  const Item expected[19] = {
      {541, 450, 633, 475, 4}, {441, 450, 533, 475, 0}, {341, 450, 433, 475, 0},
      {598, 418, 633, 443, 0}, {421, 418, 553, 443, 0}, {341, 418, 376, 443, 0},
      {541, 386, 633, 411, 3}, {441, 386, 533, 411, 0}, {341, 386, 433, 411, 3},
      {541, 354, 633, 379, 2}, {441, 354, 533, 379, 2}, {341, 354, 433, 379, 3},
      {601, 322, 633, 347, 0}, {561, 322, 593, 347, 0}, {521, 322, 553, 347, 0},
      {481, 322, 513, 347, 0}, {441, 322, 473, 347, 0}, {401, 322, 433, 347, 0},
      {341, 322, 393, 347, 0}};
  for (int i = 0; i < 19; ++i) {
    const MENU& m = SYSmenu[i];
    EXPECT_EQ((std::vector<int>{m.x, m.y, m.X, m.Y, m.dx}),
              (std::vector<int>{expected[i].x, expected[i].y, expected[i].X, expected[i].Y,
                                expected[i].dx}))
        << i;
    EXPECT_EQ(px(m.x, m.y), 15) << i;  // drawn raised
    EXPECT_EQ(marked(i), i == 0) << i;
  }
  EXPECT_STREQ(SYSmenu[3].str, "000");
  EXPECT_STREQ(SYSmenu[5].str, "000");
  // The discs sit in the gaps of the second row: x 578 lies between items 4 and 3, x 398 between
  // items 5 and 4.
  EXPECT_EQ(px(578, 428), 30);  // indicator discs
  EXPECT_EQ(px(398, 428), 30);
  EXPECT_EQ(px(398, 418), 30);
}

struct KeyCase {
  int byte;
  int16_t start;   // highlighted item before the key
  int16_t result;  // command, or -1
  int16_t code;    // highlighted item after
};

class Keys : public CommandBar, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, MapToCommandsAndMoveTheHighlight) {
  const KeyCase& c = GetParam();
  // Booting leaves item 0 highlighted, so another start needs the mark moved by hand; otherwise
  // two items would carry it.
  if (c.start != 0) {
    SYSmenu[0].visible(0);
    code = c.start;
    SYSmenu[code].visible(1);
  }
  // Any value but -1 would do: it tells the reset made by F from a key that leaves BamSat alone.
  BamSat = 3;
  const auto before = screen();
  EXPECT_EQ(KEYPRESS(char(c.byte), SYSmenu), c.result);
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(BamSat, c.byte == 'F' || c.byte == 'f' ? -1 : 3);
  // A key that gives no command and moves nothing must not touch a single pixel. Enter returns a
  // command with the highlight in place, so it takes the other branch.
  if (c.result < 0 && c.code == c.start) {
    EXPECT_EQ(screen(), before);
  } else {
    EXPECT_TRUE(marked(c.code));
    if (c.code != c.start) {
      EXPECT_FALSE(marked(c.start));
    }
  }
  EXPECT_EQ(must_show_mouse, 0);
}

std::vector<KeyCase> key_table() {
  std::vector<KeyCase> t;
  // Highlight: Tab, Space, Right, Down (and 'M', 'P') go back one; Shift+Tab, Up, Left
  // (and 'H', 'K') forward one, both wrapping.
  for (int b : {9, 32, 77, 80}) {
    t.push_back({b, 5, -1, 4});
    t.push_back({b, 0, -1, 18});
  }
  for (int b : {15, 72, 75}) {
    t.push_back({b, 5, -1, 6});
    t.push_back({b, 18, -1, 0});
  }
  t.push_back({13, 5, 5, 5});
  t.push_back({13, 3, 3, 3});
  // Capital H, K, M and P are missing here since their codes 72, 75, 77 and 80 already move the
  // highlight. C starts on its own item 7 and still returns 7, unlike a target key.
  const std::pair<const char*, int16_t> letters[] = {
      {"Gg", 0},  {"Ttk", 1}, {"Uu", 2},  {"Dd", 4}, {"-Oo", 6}, {"Cc", 7},
      {"=Aa", 8}, {"Xx", 9},  {"Rr", 10}, {"h", 11}, {"6", 12},  {"5", 13},
      {"4", 14},  {"3", 15},  {"2", 16},  {"1", 17}, {"Ff", 18}};
  for (const auto& [keys, n] : letters)
    for (const char* k = keys; *k; ++k) t.push_back({*k, 7, n, n});
  // A target key whose item is already highlighted does nothing.
  for (int16_t n = 12; n <= 17; ++n) t.push_back({'6' - (n - 12), n, -1, n});
  // Bytes outside the table.
  for (int b : std::initializer_list<int>{0,   1,   8,   10,  14,  27,  121, 122, 127, 128, 200,
                                          255, 'y', 'S', 's', 'q', 'Z', '0', '7', 'b', 'I', 'Q'})
    t.push_back({b, 7, -1, 7});
  return t;
}

INSTANTIATE_TEST_SUITE_P(Table, Keys, ::testing::ValuesIn(key_table()), [](const auto& info) {
  // The table holds 'y' twice: the case's place keeps the names apart.
  const KeyCase& c = info.param;
  // Test names may hold just letters, digits and underscores, so other bytes are written as
  // numbers.
  return std::to_string(info.index) +
         (std::isalnum(c.byte) ? "_key_" + std::string(1, char(c.byte))
                               : "_byte_" + std::to_string(c.byte)) +
         "_at_" + std::to_string(c.start);
});

// The zero byte matches nothing and leaves the highlight at 0; the scan code, 72, is then taken
// like a typed H and moves it to 1.
TEST_F(CommandBar, ArrowKeyIsAZeroByteThenItsScanCode) {
  pc::machine().press_extended(pc::scan::kUp);
  EXPECT_EQ(KEYPRESS(char(pc::getch()), SYSmenu), -1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(KEYPRESS(char(pc::getch()), SYSmenu), -1);
  EXPECT_EQ(code, 1);
}

TEST_F(CommandBar, TargetKeyTwiceTracksOnce) {
  EXPECT_EQ(KEYPRESS('1', SYSmenu), 17);
  EXPECT_EQ(KEYPRESS('1', SYSmenu), -1);
  EXPECT_EQ(code, 17);
}

// Whatever the editing, the notice tells which sweep is on: its box is as wide as the text.
std::vector<uint8_t> g_last_shot;
pc::isr g_old_tick = nullptr;
// Each tick overwrites the picture, so what remains is the screen at the last tick before the hook
// is removed. It copies first and then chains to the old handler, which must be saved before this
// one is installed.
void capture_tick() {
  g_last_shot = CommandBar::screen();
  g_old_tick();
}

struct LimitCase {
  const char* name;
  int16_t item;
  double ang1, ang2;  // before
  std::string keys;
  double value;  // the limit stored
  const char* text;
  uint8_t limit_show;
};

class SectorLimit : public CommandBar, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SectorLimit, StoresTheRemainderAndTellsTheSweep) {
  const LimitCase& c = GetParam();
  // The edit keys are queued in advance, so the z at 300 ms is left for the notice, and ticks
  // during that wait photograph it.
  boot("wait 300\nkey z\nwait 100000\n");
  g_last_shot.clear();
  g_old_tick = pc::getvect(0x1C);
  pc::setvect(0x1C, capture_tick);
  Ang1 = c.ang1;
  Ang2 = c.ang2;
  type(c.keys);
  GioiHan(SYSmenu, c.item);
  pc::setvect(0x1C, g_old_tick);
  EXPECT_EQ(c.item == 3 ? Ang2 : Ang1, c.value);
  // Item 3 edits Ang2 and item 5 edits Ang1; the other angle must keep its value.
  EXPECT_EQ(c.item == 3 ? Ang1 : Ang2, c.item == 3 ? c.ang1 : c.ang2);
  EXPECT_STREQ(SYSmenu[c.item].str, c.text);
  EXPECT_EQ(LimitShow, c.limit_show);
  EXPECT_FALSE(pc::kbhit());  // the notice took its key
  EXPECT_TRUE(marked(c.item));
  EXPECT_EQ(must_show_mouse, 0);
  // "Chế độ quét giới hạn !" is 22 bytes, the unlimited notice 28: margin 1 each side.
  const int right = 200 + 8 * ((c.limit_show ? 28 : 22) + 2);
  ASSERT_FALSE(g_last_shot.empty());
  // The light edge with a dark pixel just inside fixes the box's width: its right side is at 392
  // for the 22-byte text and at 440 for the 28-byte one.
  EXPECT_EQ(g_last_shot[200 * 640 + right], 15);
  EXPECT_EQ(g_last_shot[200 * 640 + right - 1], 8);
}

// Empties the three-character field, which starts as "000". Without this a typed digit finds no
// room, as in ang2_full_field, where the 7 is dropped.
const std::string kClear = "\b\b\b";

// Limits are stored modulo 360, so 999 becomes 999 - 720 = 279 and 360 becomes 0. The sweep counts
// as limited when Ang1 is below Ang2: 30 under 90 gives 0 in LimitShow, while 30 with 30 or 20
// gives 1.
INSTANTIATE_TEST_SUITE_P(
    Edits, SectorLimit,
    ::testing::Values(LimitCase{"ang2_400", 3, 0, 0, kClear + "400\r", 40, "40", 0},
                      LimitCase{"ang2_360", 3, 0, 0, kClear + "360\r", 0, "0", 1},
                      LimitCase{"ang2_zero_with_ang1_zero", 3, 0, 0, kClear + "0\r", 0, "0", 1},
                      LimitCase{"ang2_999", 3, 0, 0, kClear + "999\r", 279, "279", 0},
                      LimitCase{"ang2_below_ang1", 3, 50, 0, kClear + "40\r", 40, "40", 1},
                      LimitCase{"ang2_escape_keeps_edit", 3, 0, 0, kClear + "12\x1b", 12, "12", 0},
                      LimitCase{"ang2_decimal", 3, 0, 0, kClear + "4.5\r", 4, "4", 0},
                      LimitCase{"ang2_full_field", 3, 0, 0, "7\r", 0, "0", 1},
                      LimitCase{"ang1_30_under_90", 5, 0, 90, kClear + "30\r", 30, "30", 0},
                      LimitCase{"ang1_equal", 5, 0, 30, kClear + "30\r", 30, "30", 1},
                      LimitCase{"ang1_above_ang2", 5, 0, 20, kClear + "30\r", 30, "30", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
