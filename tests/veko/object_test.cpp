// Beam, grid, targets and the beam test.
#include "veko/object.h"

#include <cmath>

#include "radar.h"
#include "veko/scan.h"
#include "veko/table.h"

namespace radar_test {
namespace {

class Beam : public Radar {
 protected:
  void SetUp() override {
    Radar::SetUp();
    circlefill(488, 170, 100, 0);
    Initroll(488, 170, 100);
  }
};

TEST_F(Beam, LabelsStandAtTheirCompassPoints) {
  struct Label {
    const char* text;
    int x, y;  // where the text is drawn
    uint8_t color;
  };
  // Points of w = 315, 270, ..., 0 at radius 100: (558, 99), (488, 70), (417, 99), (388, 169),
  // (417, 240), (487, 269), (558, 240), (588, 170).
  const Label labels[] = {
      {"45", 561, 84, 5},   {"0", 483, 54, 5},    {"N", 484, 40, 11},   {"315", 389, 84, 5},
      {"270", 358, 161, 5}, {"W", 343, 161, 11},  {"225", 389, 240, 5}, {"180", 474, 272, 5},
      {"S", 483, 287, 11},  {"135", 561, 240, 5}, {"90", 593, 162, 5},  {"E", 616, 162, 11},
  };
  for (const Label& l : labels) {
    SCOPED_TRACE(l.text);
    const int w = 8 * int(std::strlen(l.text));
    // Glyph cells start one pixel right of x and are 16 rows high.
    const Box b = bbox(l.color, l.x - 4, l.y - 4, l.x + w + 4, l.y + 20);
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.x, l.x + 1);
    EXPECT_LE(b.X, l.x + w);
    EXPECT_GE(b.y, l.y);
    EXPECT_LE(b.Y, l.y + 15);
  }
}

TEST_F(Beam, PaletteRampAndGreys) {
  const auto& dac = pc::machine().dac.rgb;
  auto entry = [&](int i) { return std::vector<int>{dac[3 * i], dac[3 * i + 1], dac[3 * i + 2]}; };
  EXPECT_EQ(entry(77), (std::vector<int>{13, 0, 23}));
  EXPECT_EQ(entry(98), (std::vector<int>{13, 63, 23}));
  EXPECT_EQ(entry(99), (std::vector<int>{13, 2, 23}));  // 66 in six bits
  EXPECT_EQ(entry(101), (std::vector<int>{13, 8, 23}));
  EXPECT_EQ(entry(100), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(entry(7), (std::vector<int>{46, 36, 55}));
  EXPECT_EQ(entry(0), (std::vector<int>{15, 15, 15}));
}

TEST_F(Beam, GridRingsAndBearingLinesOnTheDisc) {
  effect(488, 170);            // the beam now points east
  EXPECT_EQ(at(388, 170), 8);  // ring R, west
  EXPECT_EQ(at(488, 245), 8);  // ring 3R/4, south
  EXPECT_EQ(at(463, 170), 8);  // ring R/4, west
  EXPECT_EQ(at(387, 170), 110);
  EXPECT_EQ(at(386, 170), 115);
  EXPECT_EQ(at(488, 100), 8);  // bearing line north
  EXPECT_EQ(at(428, 110), 8);  // bearing line north-west
  EXPECT_EQ(at(430, 150), 0);  // disc between the lines
  EXPECT_EQ(at(470, 230), 0);
}

TEST_F(Beam, TurnsTwoDegreesAPassAndReverses) {
  struct Case {
    int reversals;
    float step;  // change of w per pass
  };
  const Case cases[] = {{0, -2.0f}, {1, 2.0f}, {2, -2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reversals);
    circlefill(488, 170, 100, 0);
    Initroll(488, 170, 100);
    for (int i = 0; i < c.reversals; ++i) DOI_CHIEU();
    for (int pass = 1; pass <= 5; ++pass) {
      const float before = t_p[11].w;
      effect(488, 170);
      EXPECT_NEAR(turn(before, t_p[11].w), c.step, 1e-3);
    }
    // The beam stands where its lines say, and its previous place has been erased.
    const std::vector<double> a = beam_angles();
    ASSERT_FALSE(a.empty());
    for (double w : a) {
      EXPECT_GE(turn(t_p[0].w, w), -1.5);
      EXPECT_LE(turn(t_p[21].w, w), 1.5);
    }
  }
}

TEST_F(Beam, RampColoursFollowTheDirection) {
  // Anticlockwise the lines take 99 (leading) down to 78, clockwise 98 down to 77 (line 0,
  // drawn last, trailing).
  effect(488, 170);
  EXPECT_FALSE(bbox(78, 386, 68, 590, 272).empty());
  EXPECT_TRUE(bbox(77, 386, 68, 590, 272).empty());
  DOI_CHIEU();
  effect(488, 170);
  EXPECT_FALSE(bbox(77, 386, 68, 590, 272).empty());
  EXPECT_TRUE(bbox(99, 386, 68, 590, 272).empty());
}

TEST_F(Beam, SpeedStepsBetweenLimits) {
  struct Case {
    void (*command)();
    int presses;
    float step;
  };
  const Case cases[] = {
      {GiamToc, 19, 0.0999997f}, {GiamToc, 20, 0.0999997f}, {GiamToc, 30, 0.0999997f},
      {TangToc, 21, 4.0999980f}, {TangToc, 25, 4.0999980f}, {TangToc, 1, 2.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    for (int reversed = 0; reversed < 2; ++reversed) {
      Initroll(488, 170, 100);
      if (reversed) DOI_CHIEU();
      for (int i = 0; i < c.presses; ++i) c.command();
      for (const T_POINT& l : t_p) EXPECT_NEAR(l.rol, reversed ? -c.step : c.step, 2e-7);
    }
  }
}

TEST_F(Beam, SectorLimitsSwingTheBeamBetweenThem) {
  LimitShow = 0;
  Ang1 = 30;
  Ang2 = 90;
  double lo = 360, hi = -360;
  for (int pass = 0; pass < 400; ++pass) {
    effect(488, 170);
    OnRoll();
    if (pass < 200) continue;
    double a = std::fabs(360 - t_p[11].w) - 90;
    if (a < 0) a += 360;
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  // One step of 2 degrees past a limit at most, then back.
  EXPECT_GE(lo, 28.0 - 1e-3);
  EXPECT_LT(lo, 30.0 + 1e-3);
  EXPECT_GT(hi, 90.0 - 1e-3);
  EXPECT_LE(hi, 92.0 + 1e-3);
}

TEST_F(Beam, TrackingSetsWidthAndMarksOnlyOnce) {
  for (int k = 0; k < 6; ++k) fill[k].color = fil[k].color = Q_color[k];
  BAMSAT(2);
  EXPECT_EQ(BamSat, 2);
  EXPECT_EQ(m_CanhSong, 5);
  EXPECT_EQ(fill[0].color, Q_color[0]);
  m_CanhSong = 9;
  BAMSAT(2);  // already tracked: nothing
  EXPECT_EQ(m_CanhSong, 9);
  BAMSAT(4);
  EXPECT_EQ(m_CanhSong, 5);
  EXPECT_EQ(BamSat, 4);

  // Free restores the width and the mark colours, also with nothing tracked.
  for (int pass = 0; pass < 2; ++pass) {
    fill[1].color = 7;
    m_CanhSong = 9;
    BoBamSat();
    EXPECT_EQ(BamSat, -1);
    EXPECT_EQ(m_CanhSong, 3);
    EXPECT_EQ(fill[1].color, Q_color[1]);
  }
}

// ---- Trajectories ----

TEST_F(Radar, TrajectoriesRunFromStepZeroToTheirLengthAndWrap) {
  struct Case {
    QUYDAO path;
    int16_t X, Y;
    POINT first, last;
  };
  auto pt = [](int16_t x, int16_t y) {
    POINT p;
    p.moveto(x, y);
    return p;
  };
  const Case cases[] = {
      {QuyDao1, 407, 150, pt(407, 114), pt(561, 100)},
      {QuyDao2, 430, 300, pt(430, 251), pt(559, 240)},
      {QuyDao3, 390, 220, pt(390, 175), pt(585, 152)},
      {QuyDao4, 400, 270, pt(585, 192), pt(400, 215)},
      {QuyDao5, 410, 170, pt(410, 231), pt(586, 146)},
      {QuyDao6, 393, 140, pt(393, 140), pt(569, 225)},
  };
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k + 1);
    const Case& c = cases[k];
    PASS[k] = 1;  // a step every second call
    POINT p = c.path(c.X, c.Y, 0);
    EXPECT_EQ(p.x, c.first.x);
    EXPECT_EQ(p.y, c.first.y);
    c.path(c.X, c.Y, 1);  // the step is taken on this call
    for (int i = 1; i < 2 * LenQD[k]; ++i) p = c.path(c.X, c.Y, 0);
    EXPECT_EQ(p.x, c.last.x);
    EXPECT_EQ(p.y, c.last.y);
    p = c.path(c.X, c.Y, 0);
    p = c.path(c.X, c.Y, 0);  // past the last step: back to step 0
    EXPECT_EQ(p.x, c.first.x);
    EXPECT_EQ(p.y, c.first.y);
  }
}

TEST_F(Radar, LookAheadIsOneStepFurtherAlongTheWayOfTravel) {
  const POINT now1 = QuyDao1(407, 150, 0);
  const POINT next1 = QuyDao1(407, 150, 1);
  EXPECT_EQ(next1.x, now1.x + 1);
  const POINT now4 = QuyDao4(400, 270, 0);
  const POINT next4 = QuyDao4(400, 270, 1);
  EXPECT_EQ(next4.x, now4.x - 1);
}

TEST_F(Radar, TrailColoursFadeAlongTheTrajectory) {
  QuyDao3(390, 220, 0);  // single pixels: colour Q + 5i / L - 9
  EXPECT_EQ(at(390, 175), 130 - 9);
  const int16_t last_x = 390 + 194;
  const int16_t last_y = int16_t(220 + 70 * std::cos(last_x * 3.14159265358979323846 / 180 / 3.0));
  EXPECT_EQ(at(last_x, last_y), 130 + (5 * 194) / 195 - 9);
}

TEST_F(Radar, TravelledTrailIsWipedAtTheWrap) {
  PASS[5] = 1;
  POINT p;
  for (int i = 0; i < 2 * 10 + 1; ++i) p = QuyDao6(393, 140, 0);  // at step 10
  EXPECT_EQ(p.x, 403);
  EXPECT_NE(at(393, 140), 0);  // trail point 0
  // Repaint the trail over a known colour, then run to the wrap.
  barcolor(380, 100, 600, 260, 44, 0);
  for (int i = 0; i < 2 * (LenQD[5] + 1 - 10); ++i) p = QuyDao6(393, 140, 0);
  EXPECT_EQ(p.x, 393);
  EXPECT_EQ(at(393 + 50, int(140 + 100 * std::sin(50 * 3.14159265358979323846 / 540))), 0);
}

TEST_F(Radar, TargetStepsEveryPassFactor) {
  c_muctieu[0].QuyDao = QuyDao1;
  c_muctieu[0].x0 = 407;
  c_muctieu[0].y0 = 150;
  c_muctieu[0].s = 2;
  c_muctieu[0].color = 220;
  PASS[0] = 5;
  std::vector<int> steps;  // passes on which x changed
  int16_t x = c_muctieu[0].x;
  for (int pass = 1; pass <= 16; ++pass) {
    c_muctieu[0].show();
    if (c_muctieu[0].x != x) steps.push_back(pass);
    x = c_muctieu[0].x;
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 5, 10, 15}));
  EXPECT_EQ(at(c_muctieu[0].x, c_muctieu[0].y), 220);
}

TEST_F(Radar, DistanceMovesLinearlyBetweenSteps) {
  c_muctieu[1].QuyDao = QuyDao2;
  c_muctieu[1].x0 = 430;
  c_muctieu[1].y0 = 300;
  c_muctieu[1].num = 1;
  PASS[1] = 4;
  for (int pass = 1; pass <= 4; ++pass) c_muctieu[1].show();  // first step on pass 4
  const double start = c_muctieu[1].d_old;
  const double per_pass = c_muctieu[1].d_new;
  ASSERT_NE(per_pass, 0.0);
  for (int i = 1; i <= 3; ++i) {
    c_muctieu[1].show();
    EXPECT_NEAR(c_muctieu[1].d_old, start + i * per_pass, 1e-9);
  }
  c_muctieu[1].show();  // the next step lands on the distance of the new place
  const double dx = c_muctieu[1].x - 488, dy = c_muctieu[1].y - 170;
  EXPECT_NEAR(c_muctieu[1].d_old, std::sqrt(dx * dx + dy * dy), 1e-9);
  EXPECT_NEAR(c_muctieu[1].d_old, start + 4 * per_pass, 1e-9);
}

TEST_F(Radar, BearingAndRangeOfATarget) {
  struct Case {
    int16_t x, y;
    float p;
    double d;
  };
  const Case cases[] = {
      {488, 70, 0.0f, 200.0},
      {388, 170, 90.0f, 200.0},
      {488, 270, 180.0f, 200.0},
      {588, 170, 270.0f, 200.0},
      {538, 120, 315.0f, 2 * std::sqrt(5000.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x * 1000 + c.y);
    place(0, c.x, c.y, 77);
    c_muctieu[0].show();
    EXPECT_NEAR(c_muctieu[0].p, c.p, 1e-3);
    EXPECT_NEAR(c_muctieu[0].d, c.d, 1e-9);
    EXPECT_EQ(at(c.x, c.y), 77);
  }
}

TEST_F(Radar, TargetNearTheCentreIsNotDrawnAndKeepsItsValues) {
  place(0, 538, 170, 77);
  c_muctieu[0].show();
  place(0, 493, 170, 77);
  c_muctieu[0].show();
  EXPECT_EQ(at(538, 170), 0);  // old blip erased
  EXPECT_NE(at(493, 170), 77);
  EXPECT_NEAR(c_muctieu[0].p, 270.0f, 1e-3);
  EXPECT_NEAR(c_muctieu[0].d, 100.0, 1e-9);
}

TEST_F(Radar, DeadTargetIsLeftAlone) {
  place(0, 538, 170, 77);
  c_muctieu[0].DIE = 1;
  c_muctieu[0].show();
  EXPECT_EQ(c_muctieu[0].x, 50);
  EXPECT_NE(at(538, 170), 77);
}

// ---- Beam test ----

class Catch : public Beam {
 protected:
  void SetUp() override {
    Beam::SetUp();
    showTABLE(6, 322);
    for (int k = 0; k < 6; ++k) {
      c_muctieu[k].DIE = 2;  // not drawn, but tested by the beam
      c_muctieu[k].x = c_muctieu[k].y = -500;
    }
  }

  // Puts target k at w on the circle of radius r round the centre.
  static void at_angle(int k, float w, int r) {
    T_POINT t(488, 170, int16_t(r));
    t.w = w;
    POINT p;
    t.getXY(p);
    c_muctieu[k].x = p.x;
    c_muctieu[k].y = p.y;
    c_muctieu[k].d = 2.0 * r;
    c_muctieu[k].p = float(w < 270 ? 270 - w : 630 - w);
  }

  size_t beeps_of(unsigned hz) const {
    size_t n = 0;
    for (const auto& e : host().speaker_log()) n += e.second == hz;
    return n;
  }
};

TEST_F(Catch, MiddleLineCatchesSoundsAndWritesTheRow) {
  at_angle(3, t_p[11].w, 60);
  OnRoll();
  EXPECT_EQ(MT_current, 3);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(beeps_of(400), 1u);
  ASSERT_FALSE(host().speaker_log().empty());
  EXPECT_EQ(host().speaker_log().back().second, 0u);
  EXPECT_EQ(at(11, 352 + 20 * 3), 194 ^ 224);  // the row's highlight
  EXPECT_EQ(at(35, 352 + 20 * 4), 194);
}

TEST_F(Catch, TargetAwayFromTheLineIsNotCaught) {
  at_angle(3, t_p[11].w + 20, 60);
  OnRoll();
  EXPECT_EQ(MT_current, -1);
  EXPECT_EQ(beeps_of(400), 0u);
}

TEST_F(Catch, DeadTargetIsNotCaught) {
  at_angle(3, t_p[11].w, 60);
  c_muctieu[3].DIE = 1;
  OnRoll();
  EXPECT_EQ(MT_current, -1);
}

TEST_F(Catch, TwoTargetsInOnePassAreTakenInOrder) {
  at_angle(1, t_p[11].w, 40);
  at_angle(4, t_p[11].w, 80);
  OnRoll();
  EXPECT_EQ(beeps_of(400), 2u);
  EXPECT_EQ(MT_current, 4);
  EXPECT_EQ(at(11, 352 + 20 * 4), 194 ^ 224);
  EXPECT_EQ(at(11, 352 + 20 * 1), 194);  // highlight moved on
}

TEST_F(Catch, TrackedTargetTurnsTheBeamBack) {
  BAMSAT(2);
  at_angle(0, t_p[21].w, 30);  // caught, but not tracked
  at_angle(2, t_p[21].w, 70);  // the trailing line while turning anticlockwise
  const float w0 = t_p[0].w;
  OnRoll();
  EXPECT_EQ(beeps_of(400), 2u);
  for (const T_POINT& l : t_p) EXPECT_FLOAT_EQ(l.rol, -2.0f);
  EXPECT_NEAR(turn(w0, t_p[0].w), -2.0, 1e-3);  // rolled once more, nothing drawn
}

TEST_F(Catch, UntrackedTargetDoesNotTurnTheBeam) {
  at_angle(2, t_p[11].w, 70);
  OnRoll();
  EXPECT_EQ(MT_current, 2);
  for (const T_POINT& l : t_p) EXPECT_FLOAT_EQ(l.rol, 2.0f);
}

TEST_F(Catch, CatchMovesTheMarksOfTheCurrentScanDisplay) {
  for (int k = 0; k < 6; ++k) fill[k].color = fil[k].color = Q_color[k];
  at_angle(2, t_p[11].w, 5);  // 10 km
  OnRoll();
  EXPECT_EQ(fill[2].x, 170 - 103);
  EXPECT_EQ(fil[2].x, 170 + 2);
  EXPECT_EQ(fill[0].x, 50);  // not caught, several-target display off
}

}  // namespace
}  // namespace radar_test
