// Cell, line, box and string writers; rotations; the banner tick; BIOS calls.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/tcvn3.h"
#include "common/t_font.h"
#include "fixture.h"
#include "rom_glyphs.h"

namespace {

using VideoTest = TextTest;

// One row for each writer. All six take column, row and value, so a plain function pointer serves
// them.
struct CellCase {
  const char* name;
  void (*write)(uint8_t, uint8_t, uint8_t);
  uint8_t value;
  // Worked from 0x5A: colour 0xE3 gives only its low 3, so 0x53; background 0x3E gives only its
  // high 3, so 0x3A. XOR with 0xFF flips one nibble, 0x55 or 0xAA, and 0x5A ^ 0x11 is 0x4B.
  uint8_t expected;  // from attribute 0x5A
  bool is_xor;
};

TEST_F(VideoTest, CellWritersChangeOnlyTheirNibbles) {
  const CellCase cases[] = {
      {"color", vd_showcolor, 0xE3, 0x53, false},
      {"back", vd_showback, 0x3E, 0x3A, false},
      {"video", vd_showvideo, 0xC4, 0xC4, false},
      {"colorxor", vd_showcolorxor, 0xFF, 0x55, true},
      {"backxor", vd_showbackxor, 0xFF, 0xAA, true},
      {"videoxor", vd_showvideoxor, 0x11, 0x4B, true},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cell is set afresh for each writer, so the order of the table does not matter.
    vd_showchar(7, 3, 'q');
    vd_showvideo(7, 3, 0x5A);
    c.write(7, 3, c.value);
    EXPECT_EQ(attr(7, 3), c.expected);
    EXPECT_EQ(vd_getvideo(7, 3), c.expected);
    EXPECT_EQ(vd_getcolor(7, 3), c.expected & 0x0F);
    EXPECT_EQ(vd_getback(7, 3), c.expected & 0xF0);
    EXPECT_EQ(vd_getchar(7, 3), 'q');
    if (c.is_xor) {
      c.write(7, 3, c.value);
      EXPECT_EQ(attr(7, 3), 0x5A) << "a second XOR restores the cell";
    }
  }
}

TEST_F(VideoTest, LineWritersCoverTheRunBothEndsIncluded) {
  struct Case {
    // The meaning of `at` depends on the direction: the row for a line across, the column for a
    // line down. A run with from > to must write nothing.
    uint8_t from, at, to, horizontal;
    int x0, y0, x1, y1;  // expected rectangle of changed cells; x0 > x1: none
  };
  const Case cases[] = {
      {3, 10, 8, 1, 3, 10, 8, 10},  // columns 3..8 of row 10
      {3, 10, 8, 0, 10, 3, 10, 8},  // rows 3..8 of column 10
      {5, 2, 4, 1, 1, 0, 0, 0},     // from > to
      {79, 24, 79, 1, 79, 24, 79, 24}, {0, 79, 24, 0, 79, 0, 79, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.from) << "," << int(c.at) << "," << int(c.to)
                                    << (c.horizontal ? " across" : " down"));
    boot();
    const Screen before = screen();
    // Characters and attributes are written over the same run, so one pass over the screen checks
    // both writers.
    vd_linechar(c.from, c.at, c.to, '#', c.horizontal);
    vd_linevideo(c.from, c.at, c.to, 0x4E, c.horizontal);
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 80; ++x) {
        // For the empty run x0 is 1 and x1 is 0, so no cell counts as inside and the whole screen
        // must be unchanged.
        const bool in = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
        // ASSERT stops at the first wrong cell rather than reporting up to 2000 of them.
        ASSERT_EQ(ch(x, y), in ? '#' : ch(before, x, y)) << x << "," << y;
        ASSERT_EQ(attr(x, y), in ? 0x4E : attr(before, x, y)) << x << "," << y;
      }
  }
}

TEST_F(VideoTest, XorLineWritersTwiceRestore) {
  fill_pattern();
  const Screen before = screen();
  for (int pass = 0; pass < 2; ++pass) {
    // The colour and background values carry bits in the other nibble too, which must be ignored:
    // 0xA7 changes a cell by 0x07 and 0x7A by 0x70. The column and row 12 cross at (40, 12), where
    // two different XORs overlap and still cancel after the second pass.
    vd_linecolorxor(2, 4, 30, 0xA7, 1);
    vd_linebackxor(1, 40, 20, 0x7A, 0);
    vd_linevideoxor(0, 12, 79, 0x99, 1);
    if (pass == 0) {
      EXPECT_EQ(attr(2, 4) ^ attr(before, 2, 4), 0x07);
      EXPECT_EQ(attr(40, 20) ^ attr(before, 40, 20), 0x70);
    }
  }
  EXPECT_EQ(screen(), before);
}

TEST_F(VideoTest, FramesWithEmptyRunsAndEveryStyle) {
  struct Case {
    // Style 1 draws with vd_FRAME1, 7 with vd_FRAME2 and 0 with spaces. The 2 by 2 case has no
    // room between its corners, so the edge runs must come out empty.
    int x1, y1, x2, y2, style;
    std::vector<std::string> rows;  // from row y1, columns x1..x2
  };
  // Held as std::string so that substr can start each sum; adding two plain chars would add their
  // numbers instead of joining them.
  const std::string s = vd_FRAME1, d = vd_FRAME2;
  const Case cases[] = {
      {10, 5, 11, 6, 1, {s.substr(0, 1) + s[2], s.substr(4, 1) + s[5]}},
      {10,
       5,
       13,
       7,
       1,
       {s[0] + std::string(2, s[1]) + s[2], s[3] + std::string("..") + s[3],
        s[4] + std::string(2, s[1]) + s[5]}},
      {10,
       5,
       13,
       7,
       7,
       {d[0] + std::string(2, d[1]) + d[2], d[3] + std::string("..") + d[3],
        d[4] + std::string(2, d[1]) + d[5]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " width " << c.x2 - c.x1 + 1);
    boot();
    // The dots show any cell written inside or outside the frame, and the separate attribute shows
    // whether the frame changes colours.
    vd_barchar(0, 0, 79, 24, '.', 0x17, 1);
    vd_barcolor(10, 5, 13, 7, 0x3C, 1);
    vd_frame(uint8_t(c.x1), uint8_t(c.y1), uint8_t(c.x2), uint8_t(c.y2), c.style);
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(row(c.y1 + int(i), c.x1, c.x2), c.rows[i]) << "row " << c.y1 + i;
    EXPECT_EQ(row(c.y1 - 1, c.x1 - 1, c.x2 + 1), std::string(size_t(c.x2 - c.x1 + 3), '.'));
    EXPECT_EQ(attr(10, 5), 0x3C) << "characters only";

    // Drawing again with style 0 erases the border with spaces and leaves the attributes alone.
    vd_frame(uint8_t(c.x1), uint8_t(c.y1), uint8_t(c.x2), uint8_t(c.y2), 0);
    EXPECT_EQ(row(c.y1, c.x1, c.x2), std::string(size_t(c.x2 - c.x1 + 1), ' '));
    EXPECT_EQ(attr(c.x2, c.y2), 0x3C);
  }
}

TEST_F(VideoTest, BarColorTypes) {
  struct Case {
    // From 0x1E with colour 0x4B: type 1 takes the whole byte, 2 only the low nibble (0x1B), 3
    // only the high nibble (0x4E), 4 gives the XOR 0x55. Types 0 and 5 also replace the characters
    // with spaces.
    uint8_t type, attr;
    char ch;
  };
  // Cells start as 'A' on 0x1E; the colour is 0x4B.
  const Case cases[] = {{1, 0x4B, 'A'},        {2, 0x1B, 'A'}, {3, 0x4E, 'A'},
                        {4, 0x1E ^ 0x4B, 'A'}, {0, 0x4B, ' '}, {5, 0x4B, ' '}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type));
    vd_barchar(0, 0, 79, 24, 'A', 0x1E, 1);
    vd_barcolor(5, 2, 9, 4, 0x4B, c.type);
    // The loops run one cell past the area on each side, so an edge that is off by one shows up.
    for (int y = 1; y <= 5; ++y)
      for (int x = 4; x <= 10; ++x) {
        const bool in = x >= 5 && x <= 9 && y >= 2 && y <= 4;
        ASSERT_EQ(attr(x, y), in ? c.attr : 0x1E) << x << "," << y;
        ASSERT_EQ(ch(x, y), in ? c.ch : 'A') << x << "," << y;
      }
  }
  vd_barchar(0, 0, 79, 24, 'A', 0x1E, 1);
  vd_barcolor(5, 2, 9, 4, 0x4B, 4);
  vd_barcolor(5, 2, 9, 4, 0x4B, 4);
  EXPECT_EQ(attr(7, 3), 0x1E) << "type 4 twice restores";
}

TEST_F(VideoTest, BarCharAndWholeScreenClears) {
  vd_clearvideo(0x21);
  vd_clearchar(0xB1);
  EXPECT_EQ(ch(0, 0), 0xB1);
  EXPECT_EQ(ch(79, 24), 0xB1);
  EXPECT_EQ(attr(40, 12), 0x21);
  EXPECT_EQ(attr(79, 24), 0x21);

  vd_barchar(2, 2, 3, 3, 'x', 0x70, 0);
  EXPECT_EQ(ch(3, 3), 'x');
  EXPECT_EQ(attr(3, 3), 0x21) << "mode 0: characters only";
  vd_barchar(2, 2, 3, 3, 'y', 0x70, 1);
  EXPECT_EQ(ch(2, 2), 'y');
  EXPECT_EQ(attr(2, 2), 0x70);
  // The column just right of the box keeps the character of the full clear.
  EXPECT_EQ(ch(4, 2), 0xB1);
}

TEST_F(VideoTest, StringsRunOnIntoTheNextRow) {
  vd_clearvideo(0x07);
  // Three characters fit before column 79; the other two go on at column 0 of the next row. The
  // attribute is ignored in mode 0; in mode 1 below only the low byte 0x34 of 0x1234 is used.
  vd_showstring(77, 3, "abcde", 0x1234, 0);
  EXPECT_EQ(row(3, 77, 79), "abc");
  EXPECT_EQ(row(4, 0, 1), "de");
  EXPECT_EQ(attr(78, 3), 0x07) << "mode 0 keeps the attributes";

  vd_showstring(10, 6, "xy", 0x1234, 1);
  EXPECT_EQ(row(6, 10, 11), "xy");
  EXPECT_EQ(attr(10, 6), 0x34);
  EXPECT_EQ(attr(11, 6), 0x34);
  EXPECT_EQ(attr(12, 6), 0x07);

  // Output ends at the limit or at the end of the string, whichever comes first: 3 cuts "limited"
  // to "lim", and 80 shows nothing after "ab".
  vd_showstringlimit(0, 8, "limited", 3);
  EXPECT_EQ(row(8, 0, 4), "lim  ");
  vd_showstringlimit(0, 9, "ab", 80);
  EXPECT_EQ(row(9, 0, 3), "ab  ");
}

TEST(Rotations, LeftAndRightAreInverse) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
  };
  const Case cases[] = {{"abcd", "bcda", "dabc"}, {"x", "x", "x"}, {"ab", "ba", "ba"}};
  for (const Case& c : cases) {
    // The rotations work in place on a writable, zero-terminated buffer. One buffer goes through
    // all three calls: "abcd" becomes "bcda", returns to "abcd", then becomes "dabc".
    char buf[8];
    std::strcpy(buf, c.text);
    _vertleft(buf);
    EXPECT_STREQ(buf, c.left);
    _vertright(buf);
    EXPECT_STREQ(buf, c.text);
    _vertright(buf);
    EXPECT_STREQ(buf, c.right);
  }
}

// ---- Banner tick ----

class BannerTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // count and the banner text are globals that outlive a test. The counter is reset, and the
    // text is copied as it stands, as the starting point for banner_after.
    count = 0;
    start_ = _SHOW_STRING;
    chained_ = 0;
  }
  void TearDown() override {
    // The vector is given back while the machine still runs. This also happens after tests that
    // never hooked it or have already released it.
    _RESETVECT();
    TextTest::TearDown();
  }
  // Row 24 after the banner moved n places.
  std::string banner_after(size_t n) const {
    std::string s = start_;
    // Each move takes the first character to the end. The remainder lets n exceed the length of
    // the text, and only the first 80 characters fit on the row.
    std::rotate(s.begin(), s.begin() + long(n % s.size()), s.end());
    return s.substr(0, 80);
  }
  static uint32_t bios_ticks() {
    // The BIOS tick counter is four bytes, low byte first. The top byte is widened before the
    // shift so that it cannot run into the sign bit of an int.
    const uint8_t* c = pc::MK_FP(0x0040, 0x006C);
    return uint32_t(c[0] | c[1] << 8 | c[2] << 16 | uint32_t(c[3]) << 24);
  }

  std::string start_;
  // Static because the lambdas given to setvect capture nothing and so cannot reach the test
  // object. SetUp must clear it, since it lasts from test to test.
  static inline int chained_ = 0;
};

TEST_F(BannerTest, TextStartsWithThirtySpacesAndTheSentence) {
  EXPECT_EQ(start_.substr(0, 30), std::string(30, ' '));
  const std::string sentence =
      "Chương trình lưu giữ thông tin về các đối tượng tuỳ theo yêu cầu của người sử dụng"_vn;
  EXPECT_EQ(start_.substr(30, sentence.size()), sentence);
  EXPECT_EQ(start_.substr(30 + sentence.size(), 16), std::string(10, ' ') + "\t\t    ");
  EXPECT_GT(start_.size(), 30 + sentence.size() + 16 + 40) << "a credit follows";
}

TEST_F(BannerTest, AdvancesEveryOtherTickAndWrapsTheCounter) {
  // Installed before _VECT, so this counter is the routine that gets saved and chained to. The
  // ticks are then made by calling handler() directly.
  pc::setvect(8, [] { ++chained_; });
  _VECT();
  count = 998;
  // The first tick does not move the banner, so the row must already show the text when it is
  // compared.
  vd_showstringlimit(0, 24, _SHOW_STRING, 80);
  // The banner moves when the new count is even. Around the wrap, 1000 and 0 are both even, so it
  // moves on two ticks running.
  const bool steps[] = {false, true, true, false, true};  // counts 999, 1000, 0, 1, 2
  size_t moved = 0;
  for (bool step : steps) {
    handler();
    moved += step;
    EXPECT_EQ(row(24), banner_after(moved)) << "count " << count;
  }
  EXPECT_EQ(count, 2);
  EXPECT_EQ(chained_, 5) << "every tick chains";
}

TEST_F(BannerTest, ScrollsWhileAFieldWaitsAndTheSystemTickStillRuns) {
  // The script types into the field only after a second, so timer ticks arrive while vd_getstring
  // is waiting.
  boot("wait 1000\ntype ab\nkey Enter\nwait 60000\n");
  pc::setvect(0x1C, [] { ++chained_; });
  vd_linevideo(0, 24, 79, 0x50, 1);
  _VECT();
  EXPECT_EQ(oldhandler != nullptr, true);
  char text[8] = "";
  EXPECT_EQ(vd_getstring(5, 10, text, 5, 0), 1);
  EXPECT_STREQ(text, "ab");

  // Read once, so that all checks below compare with the same number. It stays far below 1000,
  // where count would wrap.
  const uint64_t ticks = pc::machine().timer.ticks;
  ASSERT_GE(ticks, 17u) << "a second of machine time went by";
  EXPECT_EQ(uint64_t(count), ticks);
  // The count starts at 0 and moves on even values: 19 ticks, for example, make 9 moves.
  EXPECT_EQ(row(24), banner_after(ticks / 2));
  EXPECT_EQ(attr(0, 24), 0x50) << "characters only";
  EXPECT_EQ(bios_ticks(), ticks) << "the BIOS tick was chained";
  EXPECT_EQ(uint64_t(chained_), ticks) << "and it ran the user tick";

  _RESETVECT();
  EXPECT_TRUE(pc::timer_vector_is_default(8));
}

TEST_F(BannerTest, HookingTwiceKeepsTheSavedRoutine) {
  _VECT();
  // If the second call saved the current vector, it would save the banner's own handler; releasing
  // would then not bring the default routine back.
  _VECT();
  EXPECT_TRUE(pc::timer_vector_is_default(8) == false);
  _RESETVECT();
  EXPECT_TRUE(pc::timer_vector_is_default(8));
}

TEST_F(VideoTest, BiosServices) {
  _setfont(font);
  // A reference, so the checks after _resetfont see the reloaded glyphs. A glyph has 16 bytes in
  // the font tables but a 32-byte slot in the character generator, hence the two factors.
  const auto& gen = pc::machine().video.chargen;
  for (int c : {0x41, 0x99, 0xB8, 0xFE})
    EXPECT_EQ(std::memcmp(&gen[c * 32], &font[c * 16], 16), 0) << "glyph " << c;
  EXPECT_EQ(pc::machine().video.unicode[0xB8], U'á') << "the TCVN3 map is registered";

  _resetfont();
  EXPECT_EQ(std::memcmp(&gen[0xB8 * 32], &cp437_glyphs[0xB8 * 16], 16), 0);
  EXPECT_EQ(pc::machine().video.unicode[0xB8], cp437_unicode[0xB8]);

  _hidekey();
  // Bit 5 of the cursor start line switches the cursor off.
  EXPECT_EQ(pc::machine().video.cursor_start, 0x20);

  // Set to another value first, so that the 0, the fastest repeat with the shortest delay, must
  // come from _keymax.
  pc::machine().keyboard.typematic = 0xFF;
  _keymax();
  EXPECT_EQ(pc::machine().keyboard.typematic, 0);
}

}  // namespace
