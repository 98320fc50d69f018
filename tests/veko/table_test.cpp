// The table of target parameters.
#include "veko/table.h"

#include "base/tcvn3.h"
#include "radar.h"

namespace radar_test {
namespace {

class Table : public Radar {
 protected:
  void SetUp() override {
    Radar::SetUp();
    showTABLE(6, 322);
  }

  // The range and bearing go into the target and MT_current selects it before runTABLE redraws.
  // reset_radar leaves current at -1, so the first call in a case is a first catch, and later
  // calls start from the row caught before.
  static void catch_target(int k, double km, float p) {
    c_muctieu[k].d = km;
    c_muctieu[k].p = p;
    MT_current = int16_t(k);
    runTABLE(8, 322);
  }

  static int row_y(int k) { return 352 + 20 * k; }
  // The highlight is an XOR with 224, so the face colour 194 reads as 34 at x 11, a spot left of
  // the mark's columns 22 to 42.
  static bool highlighted(int k) { return at(11, row_y(k)) == (194 ^ 224); }
  // Looks for the mark both plain (210) and under the highlight (210 ^ 224 = 50), so the answer
  // does not depend on whether the row is highlighted.
  static bool marked(int k) {
    const int y = row_y(k);
    return !bbox(210, 22, y, 42, y + 15).empty() || !bbox(210 ^ 224, 22, y, 42, y + 15).empty();
  }

  // The text of a cell as written: what outtextxyVN draws there on the row's face, under the
  // highlight when the row has it.
  static void expect_cell(int k, int16_t x, const char* text) {
    // Allows 8 pixels a character plus 2: "123.46" at x 84 is compared up to x 134, short of the
    // column line at 138.
    const int X = x + 8 * int(std::strlen(text)) + 2, Y = row_y(k) + 16;
    std::vector<uint8_t> want = drawn_text(x, int16_t(row_y(k)), text, Q_color[k], 1, 194, X, Y);
    if (highlighted(k))
      for (uint8_t& b : want) b ^= 224;
    EXPECT_EQ(region(x, row_y(k), X, Y), want) << text;
  }
};

TEST_F(Table, EmptyTableFrameHeaderAndRows) {
  EXPECT_EQ(at(100, 400), 194);         // face
  EXPECT_EQ(at(6, 400), 15);            // raised frame: light left edge
  EXPECT_EQ(at(100, 350 + 20 * 2), 8);  // row separator
  EXPECT_EQ(at(138, 330), 8);           // column line
  for (int k = 0; k < 6; ++k)
    EXPECT_FALSE(bbox(Q_color[k], 48, row_y(k), 57, row_y(k) + 15).empty());
  EXPECT_FALSE(bbox(229, 11, 327, 320, 343).empty());  // header
  EXPECT_FALSE(bbox(229, 16, 371, 320, 387).empty());  // placeholder title
}

TEST_F(Table, FirstCatchWritesMarksAndHighlightsOneRow) {
  const std::vector<uint8_t> before = screen();
  catch_target(2, 123.456, 300.0f);
  EXPECT_TRUE(highlighted(2));
  EXPECT_TRUE(marked(2));
  expect_cell(2, 84, "123.46");
  expect_cell(2, 142, "60.00");
  EXPECT_EQ(current, 2);
  // Nothing changes outside the row.
  const std::vector<uint8_t> after = screen();
  // Row 2 starts at y 392, so the band from 391 to 409 is left out of the comparison.
  for (int y = 322; y <= 475; ++y)
    for (int x = 6; x <= 333; ++x)
      if (y < row_y(2) - 1 || y > row_y(2) + 17) {
        ASSERT_EQ(after[y * 640 + x], before[y * 640 + x]) << x << "," << y;
      }
}

// A second XOR with 224 would undo the highlight, so catching the same target twice must still
// leave the row highlighted.
TEST_F(Table, SameTargetAgainRewritesAndStaysHighlighted) {
  catch_target(0, 50.0, 10.0f);
  catch_target(0, 60.5, 20.0f);
  EXPECT_TRUE(highlighted(0));
  EXPECT_TRUE(marked(0));
  expect_cell(0, 84, "60.50");
  expect_cell(0, 142, "340.00");
}

TEST_F(Table, NextCatchTakesMarkAndHighlightRowKeepsValues) {
  catch_target(2, 80.0, 90.0f);
  catch_target(4, 150.25, 180.0f);
  EXPECT_FALSE(highlighted(2));
  EXPECT_FALSE(marked(2));
  EXPECT_TRUE(highlighted(4));
  EXPECT_TRUE(marked(4));
  expect_cell(2, 84, "80.00");
  expect_cell(2, 142, "270.00");
  EXPECT_EQ(at(138, row_y(2) + 5), 8);  // column lines redrawn through the rows
}

TEST_F(Table, BearingIsShownClockwiseFromNorth) {
  struct Case {
    float p;
    const char* shown;
  };
  // The cell shows 360 - p, so a p of 0 reads "360.00" and not "0.00".
  const Case cases[] = {{270.0f, "90.00"}, {180.0f, "180.00"}, {90.0f, "270.00"}, {0.0f, "360.00"}};
  for (const Case& c : cases) {
    catch_target(5, 200.0, c.p);
    expect_cell(5, 142, c.shown);
    expect_cell(5, 84, "200.00");
  }
}

}  // namespace
}  // namespace radar_test
