/*
 * Draws the three range displays, straight, circular and spiral, and moves the target marks along
 * them. DoiQuet clears the panel and calls an init function, which paints the scale and then
 * places the marks through its show function. Later updates call the show function alone, which
 * wipes a mark at its old place and draws it at the one given by the target's range. Straight and
 * circular displays use a coarse mark over 200 km and a fine one that repeats; the spiral uses one
 * mark on a long curve.
 */
#include "veko/scan.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "svga/font.h"
#include "svga/vbe_svga.h"
#include "veko/struct.h"
#include "veko/xel.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A target whose marks a show function moves.
bool moves(int16_t k) {
  // Beyond 200 km a target is off every scale, and its marks stay where they were. With MultiShow
  // nonzero only the target last caught moves.
  const C_MUCTIEU& t = c_muctieu[k];
  if (t.DIE == 1 || t.d > 200.0) return false;
  return MultiShow == 0 || k == MT_current;
}

// 192 is the colour DoiQuet clears the panel with, so this removes a mark but also any part of the
// scale beneath it.
void erase(const FILL& f) {
  circle(f.x, f.y, f.r, 192);
}

void label(int16_t x, int16_t y, int value, uint8_t color) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", value);
  outtextxyVN(x, y, text, color, 192, 80);
}

// Runs an init function's show call with every mark moving.
template <typename F>
void show_all(F show) {
  // A new display has to place the marks of all targets in range, not just the current one, so the
  // setting is overridden and then put back.
  const uint8_t old = MultiShow;
  MultiShow = 0;
  show();
  MultiShow = old;
}

// ---- Spiral ----

constexpr double kA = 136.0;
// Angle per step in radians, a fifth of a degree. Over 5270 steps the curve makes a little under
// three turns while its radius grows evenly to kA.
constexpr double kB = -kPi / 900;
constexpr int16_t kSteps = 5270;

double spiral_radius(int16_t i) {
  return i * kA / kSteps;
}

POINT spiral_point(int16_t x, int16_t y, double R, int16_t i) {
  const double T = i * kB - 90;
  POINT p;
  p.moveto(int16_t(x + R * std::cos(T)), int16_t(y + R * std::sin(T)));
  return p;
}

// S(j) for j = 0 to kSteps, computed once; S grows with j.
const std::array<double, kSteps + 1>& spiral_lengths() {
  static const std::array<double, kSteps + 1> s = [] {
    std::array<double, kSteps + 1> t{};
    for (int16_t j = 0; j <= kSteps; ++j) t[j] = XoanS(j);
    return t;
  }();
  return s;
}

}  // namespace

// ---- Straight ----

void initThang(int16_t x, int16_t y) {
  barcolor(int16_t(x - 124), y, int16_t(x + 127), int16_t(y + 2), 198, 0);
  barcolor(int16_t(x - 124), int16_t(y - 50), int16_t(x + 127), int16_t(y - 48), 198, 0);
  linecolor(int16_t(x - 123), int16_t(y - 10), int16_t(x - 123), y, 198, 0);
  for (int16_t i = 1; i <= 50; ++i) {
    const int16_t c = int16_t(x + 5 * i - 123);
    // Every fifth tick is long, 25 pixels apart, which matches ten labels along 250 pixels.
    const int16_t len = (6 * i) % 10 == 0 ? 7 : 3;
    linecolor(c, int16_t(y - len), c, y, 198, 0);
    linecolor(c, int16_t(y - 50 - len), c, int16_t(y - 50), 198, 0);
  }
  outtextxyVN(int16_t(x - 130), int16_t(y + 7), "0", 195, 192, 80);
  outtextxyVN(int16_t(x - 130), int16_t(y - 43), "0", 195, 192, 80);
  static const int16_t lower_x[10] = {-107, -83, -58, -33, -13, 12, 37, 63, 88, 115};
  static const int16_t upper_x[10] = {-102, -78, -53, -28, -5, 20, 45, 70, 95, 120};
  for (int16_t j = 1; j <= 10; ++j) {
    label(int16_t(x + lower_x[j - 1]), int16_t(y + 9 + 8 * j), 20 * j, 195);
    label(int16_t(x + upper_x[j - 1]), int16_t(y - 43), 2 * j, 195);
  }
  // These coordinates must equal the ones DoiQuet passes in, or marks and scale would drift apart.
  // The other displays follow the same rule.
  show_all([] { showThang(170, 172); });
  outXEL(10, 35, XEL);
}

void showThang(int16_t x, int16_t y) {
  for (int16_t k = 0; k < 6; ++k) {
    if (!moves(k)) continue;
    const double d = c_muctieu[k].d;
    erase(fill[k]);
    erase(fil[k]);
    // 1.2 pixels per km: a range of 47.5 km gives 57 - 115, so the mark stands at x - 58.
    fill[k].setxy(int16_t(x + int16_t(d * 20.0 * 120.0 / 2000.0 - 120.0 + 5.0)), int16_t(y - 13));
    // The fine scale starts again every 20 km: 47.5 km gives 475 % 200 = 75, then 90 - 118, so x -
    // 28, which stands for 7.5 km.
    fil[k].setxy(int16_t(x + (int16_t(d * 10.0) % 200) * 12 / 10 - 118), int16_t(y - 63));
    fill[k].show();
    fil[k].show();
  }
  // Clears the spot around (50, 50), where DoiQuet parks the marks.
  barcolor(45, 45, 60, 60, 192, 0);
}

// ---- Circular ----

void initTron(int16_t x, int16_t y) {
  const int16_t cx = int16_t(x + 3);
  // Ticks: a pass of 20 short ones between the long ones, then 20 long ones.
  auto ticks = [&](int16_t ra, int16_t rb, int16_t ra_long) {
    T_POINT A(cx, y, ra), B(cx, y, rb);
    for (int pass = 0; pass < 2; ++pass) {
      // roll turns before it returns a point, so the first ticks are at 63 and 72 degrees. With
      // steps of 18 the short ticks fall midway between the long ones.
      A.w = B.w = pass == 0 ? 81 : 90;
      A.rol = B.rol = 18;
      if (pass == 1) A.r = ra_long;
      for (int i = 0; i < 20; ++i) {
        POINT a, b;
        A.roll(a);
        B.roll(b);
        linecolor(a.x, a.y, b.x, b.y, 209, 0);
      }
    }
  };
  ticks(120, 123, 117);
  ticks(75, 80, 73);
  circle(int16_t(x + 2), y, 124, 209);
  circle(int16_t(x + 2), y, 80, 209);

  struct Offset {
    int16_t dx, dy;
  };
  static const Offset outer[20] = {{0, 0},     {-5, 0},    {0, -3},    {0, -10},   {0, -10},
                                   {0, -10},   {0, -10},   {0, -10},   {-5, -15},  {-10, -15},
                                   {-17, -15}, {-10, 0},   {-10, -2},  {-10, -5},  {-10, -7},
                                   {-8, -8},   {-12, -11}, {-13, -12}, {-11, -13}, {-10, -15}};
  static const Offset inner[10] = {{-3, 3},   {5, -3},  {6, -10}, {3, -12}, {0, -17},
                                   {-7, -19}, {-3, -2}, {2, -6},  {0, -11}, {-4, -15}};
  T_POINT A(cx, y, 115), B(cx, y, 75);
  // The first roll gives 268 degrees, almost straight up, and the numbers then run anticlockwise.
  // The offsets shift each label from its point on the ring.
  A.w = B.w = -74;
  A.rol = B.rol = 18;
  for (int16_t k = 0; k < 20; ++k) {
    POINT a, b;
    A.roll(a);
    label(int16_t(a.x + outer[k].dx), int16_t(a.y + outer[k].dy), 10 * k, 206);
    B.roll(b);
    if (k % 2 == 0)
      label(int16_t(b.x + inner[k / 2].dx), int16_t(b.y + inner[k / 2].dy), k / 2, 206);
    if (k == 10) {
      // Past "100" and "5": smaller radii and a gap of 20 degrees.
      A.r -= 15;
      B.r -= 15;
      A.w += 20;
      B.w += 20;
      B.roll(b);
      A.roll(a);
    }
  }
  outXEL(int16_t(x - 16), int16_t(y - 16), XEL);
  show_all([] { showTron(170, 172); });
}

void showTron(int16_t x, int16_t y) {
  T_POINT P(int16_t(x + 3), y, 0);
  for (int16_t k = 0; k < 6; ++k) {
    if (!moves(k)) continue;
    const double d = c_muctieu[k].d;
    erase(fill[k]);
    erase(fil[k]);
    POINT q;
    // roll subtracts rol from -90, the top of the dial, so range grows anticlockwise. At 1.8
    // degrees per km, 50 km turns a quarter and lands on the left.
    P.w = -90;
    P.r = 130;
    P.rol = float(d * 3600 / 2000);
    P.roll(q);
    fill[k].setxy(q.x, q.y);
    // One turn is 10 km here: 47.5 km leaves 750 of 1000, which is 270 degrees, so the mark stands
    // on the right.
    P.w = -90;
    P.r = 86;
    // 32-bit: (999 * 36) does not fit 16 bits.
    P.rol = float((int32_t(d * 100) % 1000) * 36 / 100);
    P.roll(q);
    fil[k].setxy(q.x, q.y);
    fill[k].show();
    fil[k].show();
  }
}

// ---- Spiral ----

double XoanS(int16_t j) {
  // kB is negative, but it occurs in the divisor and in both terms of the bracket, so the signs
  // cancel and the result is not negative.
  return (j * kA / (2 * kB * kSteps)) *
         (std::atan(j * kB) + kB * kSteps * std::sqrt(1 + kB * kB * j * j));
}

void initXoan(int16_t x, int16_t y) {
  const auto& S = spiral_lengths();
  // The length of the whole curve stands for 200 km. showXoan scales by it, so this assignment has
  // to come before the first call there.
  GiaTri = S[kSteps];
  double S0 = 0;
  int16_t k = 0;
  linecolor(x, int16_t(y - 127), x, int16_t(y - 135), 198, 0);
  outtextxyVN(int16_t(x - 8), int16_t(y - 20), "0", 199, 192, 80);
  outtextxyVN(int16_t(x - 10), int16_t(y - 125), "200", 199, 192, 80);
  static const int16_t dx[19] = {-17, -10, 0,  0,   -10, -20, -20, -15, -10, 2,
                                 1,   1,   -6, -13, -18, -28, -28, -25, -18};
  static const int16_t dy[19] = {-13, 0,  -8,  -13, -16, -8, -8, 0, 0, -5,
                                 -7,  -8, -15, -15, -16, -8, -8, 0, 0};
  int16_t ticks = 0;
  for (int16_t i = 0; i < kSteps; ++i) {
    const double R = spiral_radius(i);
    const POINT p = spiral_point(x, y, R, i);
    Putpixel(p.x, p.y, 198, 0);
    if (S[i] - S0 > GiaTri / 100) {
      // Advances by the exact share instead of taking S[i], so the overshoot of one tick is not
      // passed on to the next.
      S0 += GiaTri / 100;
      ++ticks;
      // Ticks are 2 km apart, so each fifth one is a multiple of 10 km and gets a number, up to
      // 190. The 200 was written above.
      if (ticks % 5 == 0 && k < 19) {
        const POINT q = spiral_point(x, y, R - 7, i);
        linecolor(p.x, p.y, q.x, q.y, 200, 0);
        ++k;
        label(int16_t(q.x + dx[k - 1]), int16_t(q.y + dy[k - 1]), 10 * k, 199);
      } else {
        const POINT q = spiral_point(x, y, R - 6, i);
        linecolor(p.x, p.y, q.x, q.y, 196, 0);
      }
    }
  }
  outXEL(10, 35, XEL);
  show_all([] { showXoan(170, 182); });
}

void showXoan(int16_t x, int16_t y) {
  const auto& S = spiral_lengths();
  for (int16_t k = 0; k < 6; ++k) {
    if (!moves(k)) continue;
    const double S0 = GiaTri * c_muctieu[k].d / 200.0;
    // First step from 1 on whose length reaches S0 (S grows with the step).
    int16_t lo = 1, hi = kSteps;  // answer in [lo, hi); hi: none
    while (lo < hi) {
      // The halving needs about 13 probes instead of a walk over up to 5269 steps for each target.
      const int16_t mid = int16_t(lo + (hi - lo) / 2);
      if (S[mid] >= S0)
        hi = mid;
      else
        lo = int16_t(mid + 1);
    }
    // No step below the last is long enough, so the mark keeps its old place.
    if (lo >= kSteps) continue;
    erase(fill[k]);
    // Six pixels outside the curve, while the ticks point inwards, so the mark does not cover
    // them.
    const POINT p = spiral_point(x, y, spiral_radius(lo) + 6.0, lo);
    fill[k].setxy(p.x, p.y);
    fill[k].show();
  }
}

// ---- Mode switch ----

void DoiQuet(uint8_t m) {
  // Asking for the mode in use does nothing, so the scale is not redrawn that way.
  if (showQuet == m) return;
  barcolor(10, 32, 340, 310, 192, 0);
  showQuet = m;
  for (int k = 0; k < 6; ++k) {
    // Parked before the new scale is painted. The show functions wipe a mark at its old position,
    // which would otherwise punch holes into the fresh scale.
    fil[k].setxy(50, 50);
    fill[k].setxy(50, 50);
  }
  switch (m) {
    case 3:
      initXoan(170, 182);
      break;
    case 2:
      initTron(170, 172);
      break;
    // Any value other than 2 and 3 gets the straight display.
    default:
      initThang(170, 172);
      break;
  }
}
