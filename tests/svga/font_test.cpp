#include "svga/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "base/tcvn3.h"
#include "svga/vbe_svga.h"

namespace {

struct Write {
  int16_t x, y;
  int32_t color;
  uint8_t mode;
};

std::vector<Write> writes;

void record(int16_t x, int16_t y, int32_t color, uint8_t mode) {
  writes.push_back({x, y, color, mode});
}

// Records the pixel writes of each test at the default style and scale.
class GraphicsText : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Putpixel;
    Putpixel = record;
    writes.clear();
    sizeTEXT(1, 1);
    outchar = char16_;
  }
  void TearDown() override {
    Putpixel = saved_;
    sizeTEXT(1, 1);
    outchar = char16_;
  }

  // Final colour of each pixel written.
  static std::map<std::pair<int, int>, int32_t> canvas() {
    std::map<std::pair<int, int>, int32_t> c;
    for (const Write& w : writes) c[{w.x, w.y}] = w.color;
    return c;
  }

  // Pixels a glyph of font16 sets with its cell at (x, y), scale 1.
  static std::map<std::pair<int, int>, int32_t> glyph16(int x, int y, uint8_t code, int32_t color) {
    std::map<std::pair<int, int>, int32_t> c;
    for (int r = 0; r < 16; ++r)
      for (int k = 1; k <= 8; ++k)
        if (font16[16 * code + r] & (0x80 >> (k - 1))) c[{x + k, y + r}] = color;
    return c;
  }

  static std::map<std::pair<int, int>, int32_t> merged(
      std::initializer_list<std::map<std::pair<int, int>, int32_t>> parts) {
    std::map<std::pair<int, int>, int32_t> c;
    for (const auto& p : parts)
      for (const auto& [k, v] : p) c[k] = v;
    return c;
  }

 private:
  decltype(Putpixel) saved_ = nullptr;
};

TEST_F(GraphicsText, GlyphCellAndBitOrder) {
  char16_(100, 50, 'L', 9);
  EXPECT_EQ(canvas(), glyph16(100, 50, 'L', 9));
  // The vertical stroke of L is on the left: column 1 lies at x + 1.
  int left = 1000, right = -1;
  for (const Write& w : writes) {
    left = std::min<int>(left, w.x);
    right = std::max<int>(right, w.x);
    EXPECT_EQ(w.mode, 0);
  }
  EXPECT_GT(left, 100);
  EXPECT_LT(left, 100 + 4);
  EXPECT_GT(right, 100 + 4);

  // The 8x18 glyphs read bit 0 as the leftmost column: the same L stroke on the left.
  writes.clear();
  char18_(100, 50, 'L', 9);
  ASSERT_FALSE(writes.empty());
  int left18 = 1000;
  for (const Write& w : writes) left18 = std::min<int>(left18, w.x);
  EXPECT_EQ(left18, left);
}

TEST_F(GraphicsText, BytesAboveAsciiSelectUpperGlyphs) {
  const char* u = "ư"_vn;
  char16_(0, 0, u[0], 3);
  EXPECT_EQ(canvas(), glyph16(0, 0, static_cast<uint8_t>(u[0]), 3));
  EXPECT_FALSE(canvas().empty());
}

TEST_F(GraphicsText, ScaleAndDotShrink) {
  sizeTEXT(3, 1);
  char16_(0, 0, 'I', 1);
  const auto solid = canvas();
  EXPECT_EQ(solid.size(), glyph16(0, 0, 'I', 1).size() * 9);

  writes.clear();
  sizeTEXT(3, 3);  // one pixel a dot, at a pitch of 3
  char16_(0, 0, 'I', 1);
  std::map<std::pair<int, int>, int32_t> dotted;
  for (const auto& [p, c] : glyph16(0, 0, 'I', 1)) dotted[{3 * p.first, 3 * p.second}] = c;
  EXPECT_EQ(canvas(), dotted);

  writes.clear();
  sizeTEXT(1, 2);  // no dot left at all
  char16_(0, 0, 'I', 1);
  EXPECT_TRUE(writes.empty());
}

// Hot keys, shadows and the last index drawn.
TEST_F(GraphicsText, StringRendering) {
  struct Case {
    const char* text;
    int16_t bong;
    int16_t pause;
    std::map<std::pair<int, int>, int32_t> expected;
  };
  const Case cases[] = {
      {"&Ok", -1, 80, merged({glyph16(10, 20, 'O', 4), glyph16(18, 20, 'k', 12)})},
      {"&Ok", -2, 80, merged({glyph16(10, 20, 'O', 12), glyph16(18, 20, 'k', 12)})},
      {"ab&", -1, 80, merged({glyph16(10, 20, 'a', 12), glyph16(18, 20, 'b', 12)})},
      {"&&A", -1, 80, glyph16(10, 20, 'A', 4)},
      {"AB", -1, 0, glyph16(10, 20, 'A', 12)},
      // An '&' at the pause index draws nothing, so the stop is never met there.
      {"&AB", -1, 0, merged({glyph16(10, 20, 'A', 4), glyph16(18, 20, 'B', 12)})},
      {"ABC", -1, 1, merged({glyph16(10, 20, 'A', 12), glyph16(18, 20, 'B', 12)})},
      {"ABC", -1, -1,
       merged({glyph16(10, 20, 'A', 12), glyph16(18, 20, 'B', 12), glyph16(26, 20, 'C', 12)})},
  };
  for (const Case& c : cases) {
    writes.clear();
    outtextxyVN(10, 20, c.text, 12, c.bong, c.pause);
    EXPECT_EQ(canvas(), c.expected) << c.text << " bong " << c.bong << " pause " << c.pause;
  }
}

TEST_F(GraphicsText, ShadowIsDrawnFirst) {
  outtextxyVN(10, 20, "&H", 12, 7, 80);
  const auto shadow = glyph16(12, 21, 'H', 7);
  const auto text = glyph16(10, 20, 'H', 4);
  ASSERT_EQ(writes.size(), shadow.size() + text.size());
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const bool first = i < shadow.size();
    EXPECT_EQ(writes[i].color, first ? 7 : 4) << i;
    const auto& expected = first ? shadow : text;
    EXPECT_TRUE(expected.count({writes[i].x, writes[i].y})) << i;
  }
}

TEST_F(GraphicsText, StyleObject) {
  FONTVN style;
  EXPECT_EQ(style.GetstyleTEXT(), 0);
  EXPECT_EQ(style.Gettextcolor(), 15);
  EXPECT_EQ(style.GetbongTEXT(), 7);
  EXPECT_EQ(style.GetpauseTEXT(), 80);
  EXPECT_EQ(outchar, &char16_);
  style.Setfontstyle(18);
  EXPECT_EQ(outchar, &char18_);
  style.Setfontstyle(16);
  EXPECT_EQ(outchar, &char16_);

  // The short form draws in the global style; its colour goes as the low 16 bits.
  const FONTVN saved = classfontvn;
  setcolorTEXT(-2);
  EXPECT_EQ(getcolorTEXT(), -2);
  classfontvn.Settextcolor(0x10005);
  setbongTEXT(-1);
  setpauseTEXT(0);
  outtextxyvn(0, 0, "XY");
  EXPECT_EQ(canvas(), glyph16(0, 0, 'X', 5));
  classfontvn = saved;
}

}  // namespace
