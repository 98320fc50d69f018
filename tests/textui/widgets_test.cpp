// Rectangles, saved regions, bars, boxed captions and the message box.
#include <filesystem>
#include <string>

#include "base/tcvn3.h"
#include "fixture.h"
#include "tests/support/files.h"

namespace {

using WidgetTest = TextTest;

// Reads a region's file from the temporary directory, to compare it byte by byte.
std::string file_bytes(const char* name) {
  return support::read_file(pc::temp_path(name));
}
bool file_exists(const char* name) {
  return std::filesystem::exists(pc::temp_path(name));
}

TEST(Rect, MoveKeepingSize) {
  struct Case {
    // Type 0 puts the upper left corner at the point; 1 and 7 put the lower right corner there.
    // The size 4 by 2 is kept and nothing is clamped: (3, 1) with type 7 gives (-1, -1).
    int16_t x, y, type;
    RECT expected;
  };
  const Case cases[] = {{10, 10, 1, RECT(6, 8, 10, 10)},
                        {10, 10, 0, RECT(10, 10, 14, 12)},
                        {3, 1, 7, RECT(-1, -1, 3, 1)}};
  for (const Case& c : cases) {
    RECT r(0, 0, 4, 2);
    r.moveto(c.x, c.y, c.type);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.X, c.expected.X);
    EXPECT_EQ(r.Y, c.expected.Y);
  }
  const RECT whole;
  EXPECT_EQ(whole.X, 79);
  EXPECT_EQ(whole.Y, 24);
}

TEST_F(WidgetTest, RegionFileHoldsTheCellsByteExact) {
  // Line feed, carriage return and Ctrl-Z among the characters and the
  // attributes must come back unchanged.
  const uint8_t special[] = {10, 13, 26, 0, 255, 0x1A, 0x0D, 0x0A};
  fill_pattern();
  // The special values go in as characters on row 6 and as attributes on row 7, so both halves of
  // a cell are tried.
  for (int i = 0; i < 8; ++i) {
    vd_showchar(uint8_t(20 + i), 6, special[i]);
    vd_showvideo(uint8_t(20 + i), 7, special[i]);
  }
  const Screen before = screen();
  {
    VIDEOF region(18, 5, 30, 8, "region.img");
    region.videof(0);
    const std::string bytes = file_bytes("region.img");
    // 13 columns by 4 rows at two bytes a cell is 104, with no header. A row takes 26 bytes, so
    // column 20 of row 6 starts at 26 + 2 * 2 = 30, and the attributes of row 7 are the odd bytes
    // from 52 on.
    ASSERT_EQ(bytes.size(), 13u * 4 * 2);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(uint8_t(bytes[size_t(26 + 2 * (2 + i))]), special[i]) << "char " << i;
      EXPECT_EQ(uint8_t(bytes[size_t(52 + 2 * (2 + i) + 1)]), special[i]) << "attr " << i;
    }
    vd_barcolor(0, 0, 79, 24, 0x11, 0);
    // videof(0) saves; a value other than 0 restores and is kept in type. The screen was wiped in
    // between, so the cells can only come from the file.
    region.videof(9);
    EXPECT_EQ(region.type, 9);
    for (int y = 5; y <= 8; ++y)
      for (int x = 18; x <= 30; ++x) {
        ASSERT_EQ(ch(x, y), ch(before, x, y)) << x << "," << y;
        ASSERT_EQ(attr(x, y), attr(before, x, y)) << x << "," << y;
      }
    EXPECT_EQ(ch(17, 5), ' ') << "nothing outside the area";
    EXPECT_EQ(ch(31, 8), ' ');
  }
  EXPECT_FALSE(file_exists("region.img")) << "the destructor deletes the file";
}

TEST_F(WidgetTest, RegionMovesKeepingItsSizeAndClampsToTheScreen) {
  fill_pattern();
  const Screen before = screen();
  VIDEOF whole("whole.img");
  // The corners outside the screen are pulled in to (0, 0) and (79, 24), which makes 80 * 25 * 2 =
  // 4000 bytes.
  whole.moveto(-3, -2, 90, 30);
  whole.videof(0);
  EXPECT_EQ(file_bytes("whole.img").size(), 4000u);

  VIDEOF box(2, 3, 5, 4, "box.img");
  box.videof(0);
  box.videof(40, 10, 1);  // the saved cells put down elsewhere
  EXPECT_EQ(box.x, 40);
  EXPECT_EQ(box.Y, 11);
  EXPECT_EQ(row(10, 40, 43), row(before, 3, 2, 5));
  EXPECT_EQ(attr(43, 11), attr(before, 5, 4));

  // The full picture was saved before the small box was put down elsewhere, so restoring it also
  // removes that copy.
  whole.videof(1);
  EXPECT_EQ(screen(), before);
}

TEST_F(WidgetTest, MissingRegionFileLeavesTheScreen) {
  fill_pattern();
  const Screen before = screen();
  VIDEOF never(0, 0, 10, 10, "never.img");
  // Nothing was saved under this name, so there is no file to restore from.
  never.videof(1);
  EXPECT_EQ(screen(), before);
}

TEST_F(WidgetTest, BarColorShowsAndXorsItsArea) {
  vd_barchar(0, 0, 79, 24, 'z', 0x07, 1);
  BARCOLOR bar(2, 2, 4, 3, 0x5C);
  // Type 1 changes only the attributes and leaves the letters in place.
  bar.settype(1);
  bar.show();
  EXPECT_EQ(attr(2, 2), 0x5C);
  EXPECT_EQ(attr(4, 3), 0x5C);
  EXPECT_EQ(attr(5, 3), 0x07);

  bar.Xor(10, 10, 0x33);  // moved to (10, 10)-(12, 11)
  EXPECT_EQ(attr(12, 11), 0x07 ^ 0x33);
  // The bar stays where the previous call moved it, so this second XOR hits the same cells and
  // cancels the first.
  bar.Xor(0x33);
  EXPECT_EQ(attr(12, 11), 0x07);

  BARCOLOR whole;  // type 0: spaces in colour 240
  whole.show();
  EXPECT_EQ(ch(79, 24), ' ');
  EXPECT_EQ(attr(0, 0), 240);
}

TEST_F(WidgetTest, MenuDrawing) {
  struct Case {
    int16_t type;
    bool framed;
    const char* set;
  };
  // Type 0 has neither frame nor shadow; 1 and 2 differ only in the set of frame characters.
  const Case cases[] = {{0, false, nullptr}, {1, true, vd_FRAME1}, {2, true, vd_FRAME2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    // The screen is refilled for each case; otherwise the shadow of the framed case before would
    // still be there.
    vd_barchar(0, 0, 79, 24, '.', 0x17, 1);
    MENU m(10, 5, 30, 8, "Hi");
    m.color = 0x4F;
    m.show(c.type);
    EXPECT_EQ(m.type, c.type);
    // 10 + (30 - 10 - 2) / 2 + 1 = 20.
    EXPECT_EQ(ch(20, 5), 'H') << "caption at x + (X - x - len) / 2 + 1";
    EXPECT_EQ(ch(21, 5), 'i');
    EXPECT_EQ(attr(15, 6), 0x4F);
    EXPECT_EQ(ch(15, 6), ' ');
    EXPECT_EQ(ch(10, 8), c.framed ? uint8_t(c.set[4]) : ' ');
    EXPECT_EQ(ch(30, 6), c.framed ? uint8_t(c.set[3]) : ' ');
    // Shadow: the background one cell right and down turns black.
    EXPECT_EQ(attr(31, 6), c.framed ? 0x07 : 0x17);
    // The lower shadow starts one column in from the left edge, so (10, 9) keeps its 0x17.
    EXPECT_EQ(attr(11, 9), c.framed ? 0x07 : 0x17);
    EXPECT_EQ(attr(10, 9), 0x17);
    EXPECT_EQ(ch(31, 6), '.') << "the shadow keeps the characters";
  }
}

TEST_F(WidgetTest, LongCaptionStartsLeftOfTheBox) {
  MENU m(10, 5, 20, 5, "a caption of thirty characters");
  m.show(0);
  EXPECT_EQ(row(5, 1, 4), "a ca");  // 10 + (-20 >> 1) + 1
}

TEST_F(WidgetTest, MenuCopyTakesAreaCaptionAndColourOnly) {
  MENU a(1, 2, 3, 4, "cap");
  // The fields that must not be copied are given values other than their defaults, so the defaults
  // in the copy show that they were left out. The link to itself must not be followed either.
  a.type = 0;
  a.color = 0x1F;
  a.code = -7;
  a.next = &a;
  const MENU b(a);
  EXPECT_EQ(b.X, 3);
  EXPECT_EQ(b.Y, 4);
  EXPECT_STREQ(b.getstr(), "cap");
  EXPECT_EQ(b.color, 0x1F);
  EXPECT_EQ(b.type, 1);
  EXPECT_EQ(b.code, 0);
  EXPECT_EQ(b.next, nullptr);
}

TEST_F(WidgetTest, MenuBarAndXorWorkOnTheirAreas) {
  vd_barchar(0, 0, 79, 24, 'z', 0x07, 1);
  MENU m(10, 5, 14, 8, "");
  m.color = 0x30;
  // bar() fills only the cells inside the border, columns 11 to 13 and rows 6 to 7, whereas Xor()
  // covers the whole area with its edges.
  m.bar(0);
  EXPECT_EQ(attr(11, 6), 0x30);
  EXPECT_EQ(ch(13, 7), ' ');
  EXPECT_EQ(ch(10, 6), 'z') << "interior only";
  EXPECT_EQ(ch(14, 7), 'z');
  m.Xor(0x51);
  EXPECT_EQ(attr(10, 5), 0x07 ^ 0x51);
  EXPECT_EQ(attr(11, 6), 0x30 ^ 0x51);
  m.Xor(0x51);
  EXPECT_EQ(attr(10, 5), 0x07);
}

TEST(ChangeChar, ReplacesEveryOccurrence) {
  char text[] = "a-b-c";
  // The text is changed in place, so it must be a writable array.
  changeCHAR(text, '-', '+');
  EXPECT_STREQ(text, "a+b+c");
}

TEST_F(WidgetTest, MessageShowsTheBoxAndReturnsTheFirstByte) {
  struct Case {
    const char* script;
    int16_t key;
  };
  const Case cases[] = {
      {"wait 300\nkey k\n", 'k'}, {"wait 300\nkey Up\n", 0}, {"wait 300\nkey Esc\n", 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The key comes from the script after 300 ms, when the box is already waiting. The long wait
    // keeps the script running past it.
    boot(std::string(c.script) + "wait 60000\n");
    fill_pattern();
    const Screen before = screen();
    drive({});  // only pictures
    // Only the first byte of the key is returned, so an extended key such as Up gives 0.
    EXPECT_EQ(Message("* Không tồn tại ! *"_vn, 2, 18), c.key);
    ASSERT_FALSE(shots.empty());
    // The last picture was taken with the box still open.
    const Screen& open = shots.back();
    const std::string caption = "* Không tồn tại ! *"_vn;
    // The box runs from column 2 to 77, and each converted character takes one byte and one cell.
    // The 19 characters start at 2 + (75 - 19) / 2 + 1 = 31.
    const int col = 2 + ((75 - int(caption.size())) >> 1) + 1;
    EXPECT_EQ(row(open, 18, col, col + int(caption.size()) - 1), caption);
    EXPECT_EQ(ch(open, 2, 18), uint8_t(vd_FRAME1[0]));
    EXPECT_EQ(ch(open, 77, 20), uint8_t(vd_FRAME1[5]));
    EXPECT_EQ(attr(open, 40, 19), 112);
    EXPECT_EQ(screen(), before) << "rows 18 to 22 restored";
    EXPECT_FALSE(file_exists("temp.tmp"));
  }
}

}  // namespace
