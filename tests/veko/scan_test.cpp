// The three scan displays and the switch between them.
#include "veko/scan.h"

#include <cmath>

#include "radar.h"
#include "veko/xel.h"

namespace radar_test {
namespace {

class Scan : public Radar {
 protected:
  void SetUp() override {
    Radar::SetUp();
    barcolor(6, 30, 633, 313, 192, 0);
    for (int k = 0; k < 6; ++k) {
      c_muctieu[k].d = 300;  // out of range: marks stay unless a case sets a range
      fill[k].r = fil[k].r = 2;
      fill[k].color = fil[k].color = uint8_t(150 + k);
    }
  }

  static void range(int k, double km) {
    c_muctieu[k].d = km;
    MT_current = int16_t(k);
  }

  static void expect_at(const FILL& f, int x, int y) {
    EXPECT_EQ(f.x, x);
    EXPECT_EQ(f.y, y);
    EXPECT_EQ(at(f.x + f.r, f.y), f.color);  // the outline is drawn
  }
};

TEST_F(Scan, StraightMarksFollowTheRange) {
  struct Case {
    double km;
    int coarse_x, fine_x;
  };
  const Case cases[] = {
      {10.0, 170 - 103, 170 + 2},
      {25.5, 170 - 84, 170 - 52},
      {0.0, 170 - 115, 170 - 118},
      {200.0, 170 + 125, 170 - 118},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.km);
    range(2, c.km);
    showThang(170, 172);
    expect_at(fill[2], c.coarse_x, 172 - 13);
    expect_at(fil[2], c.fine_x, 172 - 63);
  }
}

TEST_F(Scan, MovedMarkLeavesNoOutlineBehind) {
  range(2, 100.0);
  showThang(170, 172);
  const int old_x = fill[2].x;
  range(2, 150.0);
  showThang(170, 172);
  EXPECT_EQ(at(old_x + 2, 172 - 13), 192);
}

TEST_F(Scan, OnlyTheCaughtTargetMovesUnlessSeveralAreShown) {
  c_muctieu[0].d = 50;
  c_muctieu[4].d = 80;
  MT_current = 4;
  showThang(170, 172);
  EXPECT_EQ(fill[0].x, 50);
  EXPECT_EQ(fill[4].x, 170 - 115 + 96);
  MultiShow = 0;
  showThang(170, 172);
  EXPECT_EQ(fill[0].x, 170 - 115 + 60);
}

TEST_F(Scan, TargetsOutOfRangeOrDeadKeepTheirMarks) {
  MultiShow = 0;
  c_muctieu[1].d = 200.5;
  c_muctieu[3].d = 40;
  c_muctieu[3].DIE = 1;
  showThang(170, 172);
  showTron(170, 172);
  showXoan(170, 182);
  EXPECT_EQ(fill[1].x, 50);
  EXPECT_EQ(fil[1].x, 50);
  EXPECT_EQ(fill[3].x, 50);
}

TEST_F(Scan, CircularMarksTurnWithTheRange) {
  // Dials centred at (173, 172): the coarse mark at radius 130, 1.8 degrees per km from the
  // top anticlockwise; the fine one at radius 86, 36 degrees per km.
  struct Case {
    double km;
    int cx, cy, fx, fy;
  };
  const Case cases[] = {
      {0.0, 173, 42, 173, 86},
      {50.0, 43, 172, 173, 86},
      {12.5, 123, 51, 87, 172},
      // 9.5 km: 342 degrees on the fine dial (the product 950 x 36 needs more than 16 bits).
      {9.5, 134, 47, 199, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.km);
    range(0, c.km);
    showTron(170, 172);
    EXPECT_NEAR(fill[0].x, c.cx, 1);
    EXPECT_NEAR(fill[0].y, c.cy, 1);
    EXPECT_NEAR(fil[0].x, c.fx, 1);
    EXPECT_NEAR(fil[0].y, c.fy, 1);
  }
}

TEST_F(Scan, SpiralMarkSitsOutsideTheStepOfItsRange) {
  GiaTri = XoanS(5270);
  for (double km : {0.0, 1.0, 37.3, 120.0, 199.9}) {
    SCOPED_TRACE(km);
    range(5, km);
    showXoan(170, 182);
    const double S0 = GiaTri * km / 200.0;
    int j = 1;
    while (j < 5270 && XoanS(int16_t(j)) < S0) ++j;
    ASSERT_LT(j, 5270);
    const double R = j * 136.0 / 5270 + 6.0, T = j * (-3.14159265358979323846 / 900) - 90;
    EXPECT_EQ(fill[5].x, int(170 + R * std::cos(T)));
    EXPECT_EQ(fill[5].y, int(182 + R * std::sin(T)));
  }
  // Past the end of the spiral nothing moves.
  const int x = fill[5].x;
  range(5, 200.0);
  GiaTri = XoanS(5270) * 1.01;
  showXoan(170, 182);
  EXPECT_EQ(fill[5].x, x);
}

TEST_F(Scan, InitDrawsAllMarksAndKeepsTheSeveralTargetFlag) {
  for (int k = 0; k < 6; ++k) c_muctieu[k].d = 20.0 * (k + 1);
  using Init = void (*)(int16_t, int16_t);
  const struct {
    Init init;
    int16_t x, y;
  } modes[] = {{initThang, 170, 172}, {initTron, 170, 172}, {initXoan, 170, 182}};
  for (const auto& m : modes) {
    for (int k = 0; k < 6; ++k) fill[k].setxy(50, 50);
    MultiShow = 1;
    MT_current = 2;
    m.init(m.x, m.y);
    EXPECT_EQ(MultiShow, 1);
    for (int k = 0; k < 6; ++k) EXPECT_NE(fill[k].x, 50) << k;
  }
}

TEST_F(Scan, CircularLabelsStandWhereTheyBelong) {
  initTron(170, 172);
  // The outer "0" at (168, 57) and the outer "190" at (193, 61).
  for (auto [x, y, w] : {std::tuple{168, 57, 8}, std::tuple{193, 61, 24}}) {
    const Box b = bbox(206, x - 3, y - 3, x + w + 3, y + 18);
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.x, x + 1);
    EXPECT_LE(b.X, x + w);
    EXPECT_GE(b.y, y);
    EXPECT_LE(b.Y, y + 15);
  }
}

TEST_F(Scan, SpiralLengthAndTicks) {
  initXoan(170, 182);
  EXPECT_DOUBLE_EQ(GiaTri, XoanS(5270));
  for (int j = 1; j <= 5270; ++j) ASSERT_GT(XoanS(int16_t(j)), XoanS(int16_t(j - 1)));
  // 19 labels, "10" to "190", in colour 199, besides "0" and "200".
  EXPECT_FALSE(bbox(200, 10, 32, 340, 310).empty());
  EXPECT_FALSE(bbox(196, 10, 32, 340, 310).empty());
  EXPECT_EQ(at(170, 182 - 131), 198);  // the end line at the top
}

TEST_F(Scan, SwitchClearsParksAndDrawsTheNewMode) {
  initThang(170, 172);
  for (int k = 0; k < 6; ++k) c_muctieu[k].d = 300;
  const std::vector<uint8_t> straight = screen();
  DoiQuet(1);  // the mode shown: nothing happens
  EXPECT_EQ(screen(), straight);

  fill[0].setxy(99, 99);
  DoiQuet(2);
  EXPECT_EQ(showQuet, 2);
  EXPECT_EQ(fill[0].x, 50);  // parked, every target out of range
  EXPECT_EQ(fil[0].x, 50);
  EXPECT_EQ(at(170 - 124, 172), 192);  // the straight scale is gone
  EXPECT_FALSE(bbox(209, 10, 32, 340, 310).empty());
  DoiQuet(3);
  EXPECT_EQ(showQuet, 3);
  EXPECT_TRUE(bbox(209, 10, 32, 340, 310).empty());
  DoiQuet(1);
  EXPECT_EQ(at(170 - 124, 172), 198);
}

TEST_F(Scan, StraightScaleAndIcon) {
  initThang(170, 172);
  EXPECT_EQ(at(170 - 124, 172), 198);
  EXPECT_EQ(at(170 + 127, 172 - 48), 198);
  EXPECT_EQ(at(170 - 123 + 25, 172 - 7), 198);  // every fifth tick is long
  EXPECT_EQ(at(170 - 123 + 5, 172 - 7), 192);
  EXPECT_EQ(at(170 - 123 + 5, 172 - 3), 198);
  // The icon at (10, 35): every pixel but the transparent ones.
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 32; ++j)
      if (XEL[i][j] != XEL[0][0]) {
        ASSERT_EQ(at(10 + j, 35 + i), XEL[i][j]);
      }
}

}  // namespace
}  // namespace radar_test
