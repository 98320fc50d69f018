/*
 * Moves the targets and the rotating beam and detects when they meet. Each target asks its
 * trajectory function for a place and derives range and bearing from the radar centre. effect
 * turns and redraws the beam lines, and OnRoll then tests one of them against every live target,
 * showing a caught one through show_caught. Beam lines, targets, marks and settings are globals
 * shared with the scan displays and the dialog, so Initroll has to set up the beam before effect
 * or OnRoll runs.
 */
#include "veko/object.h"

#include <array>
#include <cmath>
#include <memory>

#include "platform/pc.h"
#include "svga/font.h"
#include "veko/scan.h"
#include "veko/struct.h"
#include "veko/table.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int16_t kCX = 488, kCY = 170;  // radar centre
}  // namespace

// ---- T_POINT ----

T_POINT::T_POINT() : w(0), rol(0), r(0) {
  x = 50;
  y = 50;
}

T_POINT::T_POINT(int16_t a, int16_t b, int16_t R) : w(0), rol(0), r(R) {
  x = a;
  y = b;
}

// Screen y grows downwards, so w = 90 gives the point straight below the centre. Coordinates are
// truncated to whole pixels.
void T_POINT::getXY(POINT& p) const {
  const float W = float(w * kPi / 180);
  p.x = int16_t(r * std::cos(double(W)) + x);
  p.y = int16_t(r * std::sin(double(W)) + y);
}

// A positive rol turns anticlockwise on the screen: w = 1 with rol = 2 gives -1, stored as 359.
// Only one full turn is corrected, so rol should stay within 360 either way.
void T_POINT::roll(POINT& po) {
  w = w - rol;
  if (w < 0) w += 360;
  if (w > 360) w -= 360;
  getXY(po);
}

// ---- FILL ----

FILL::FILL(int16_t X, int16_t Y, int16_t R, uint8_t C) : r(R), color(C) {
  x = X;
  y = Y;
}

void FILL::show() {
  circle(x, y, r, color);
}

void FILL::Show() {
  circlefill(x, y, r, color);
}

// ---- Trajectories ----

namespace {

struct Counter {
  int16_t x = 0;      // step reached, 0 to L
  uint16_t pass = 0;  // passes since the last step
};
// Indexed like PASS, LenQD and Q_color. The state lives here and not in the target, so a
// trajectory goes on from its step until ResetQuyDao.
Counter counters[6];

// f(t pi / 180 / 3) for f = cos or sin; a table over the phases the trails use.
double wave(bool sine, int16_t t) {
  auto f = [](bool sine, int t) {
    const double ph = t * kPi / 180 / 3.0;
    return sine ? std::sin(ph) : std::cos(ph);
  };
  constexpr int kLow = -1024, kCount = 2048;
  // Built on the first call. Cosine sits at even places and sine at odd ones, which is why the
  // bool can be added to the index below; phases outside -1024 to 1023 are computed directly.
  static const auto table = [&f] {
    auto t = std::make_unique<std::array<double, 2 * kCount>>();
    for (int i = 0; i < kCount; ++i) {
      (*t)[2 * i] = f(false, kLow + i);
      (*t)[2 * i + 1] = f(true, kLow + i);
    }
    return t;
  }();
  const int i = t - kLow;
  if (i < 0 || i >= kCount) return f(sine, t);
  return (*table)[2 * i + sine];
}

// y(t) = trunc(Y + A f(t pi / 180 / 3)).
int16_t curve(int16_t Y, int16_t A, bool sine, int16_t t) {
  return int16_t(Y + A * wave(sine, t));
}

// Five shades along the trail, from Q - 9 at its left end to Q - 5: with L = 100, i = 99 gives 495
// / 100 = 4. L must not be 0; the callers' loops do not run in that case.
uint8_t trail_color(uint8_t Q, int16_t i, uint8_t L) {
  return uint8_t(Q + (5 * i) / L - 9);
}

// Steps 1 and 2 of every trajectory: count the call, step every PASS calls, wrap after L.
// Returns true on the wrap.
bool count_call(int k) {
  // With PASS at 3, pass counts 1, 2, 3 and the next call clears it and moves x on. x takes the
  // values 0 to L inclusive.
  Counter& c = counters[k];
  c.pass += 1;
  if (c.pass > PASS[k]) {
    c.pass = 0;
    c.x += 1;
  }
  if (c.x > LenQD[k]) {
    c.x = 0;
    return true;
  }
  return false;
}

enum class Dot { Outline, Pixel, Disc };

void trail_point(Dot kind, int16_t x, int16_t y, uint8_t color) {
  switch (kind) {
    case Dot::Outline:
      circle(x, y, 1, color);
      break;
    case Dot::Pixel:
      putpixel(x, y, color, 0);
      break;
    case Dot::Disc:
      circlefill(x, y, 1, color);
      break;
  }
}

// Trajectories 1, 2, 3 and 5: left to right along the whole trail.
POINT forward(int k, int16_t A, bool sine, Dot kind, int16_t X, int16_t Y, int16_t count) {
  // The wrap needs no wiping here, because the whole trail is drawn on each call.
  count_call(k);
  const uint8_t L = LenQD[k], Q = Q_color[k];
  for (int16_t i = 0; i < L; ++i)
    trail_point(kind, int16_t(X + i), curve(Y, A, sine, int16_t(X + i)), trail_color(Q, i, L));
  // count only shifts the returned point; asking for the next one still counts as a call.
  const int16_t n = int16_t(counters[k].x + count);
  POINT p;
  p.moveto(int16_t(X + n), curve(Y, A, sine, int16_t(X + n)));
  return p;
}

}  // namespace

void ResetQuyDao() {
  for (Counter& c : counters) c = Counter{};
}

POINT QuyDao1(int16_t X, int16_t Y, int16_t count) {
  return forward(0, 50, false, Dot::Outline, X, Y, count);
}

POINT QuyDao2(int16_t X, int16_t Y, int16_t count) {
  return forward(1, 60, false, Dot::Outline, X, Y, count);
}

POINT QuyDao3(int16_t X, int16_t Y, int16_t count) {
  return forward(2, 70, false, Dot::Pixel, X, Y, count);
}

// Right to left; the trail covers the part travelled and is wiped at the wrap.
POINT QuyDao4(int16_t X, int16_t Y, int16_t count) {
  const int k = 3;
  const uint8_t L = LenQD[k], Q = Q_color[k];
  if (count_call(k))
    for (int16_t i = 0; i < L; ++i)
      trail_point(Dot::Outline, int16_t(X + i), curve(Y, 80, false, int16_t(X + i)), 0);
  for (int16_t i = int16_t(L - counters[k].x); i < L; ++i)
    trail_point(Dot::Outline, int16_t(X + i), curve(Y, 80, false, int16_t(X + i)),
                trail_color(Q, i, L));
  // Counts down from the right end, so a higher step lies further left.
  const int16_t t = int16_t(X + L - (counters[k].x + count));
  POINT p;
  p.moveto(t, curve(Y, 80, false, t));
  return p;
}

POINT QuyDao5(int16_t X, int16_t Y, int16_t count) {
  return forward(4, 90, true, Dot::Disc, X, Y, count);
}

// Phase counted from X; the trail covers the part travelled and is wiped at the wrap.
POINT QuyDao6(int16_t X, int16_t Y, int16_t count) {
  const int k = 5;
  const uint8_t L = LenQD[k], Q = Q_color[k];
  if (count_call(k))
    for (int16_t i = 0; i < L; ++i)
      trail_point(Dot::Disc, int16_t(X + i), curve(Y, 100, true, i), 0);
  // The phase is i alone, so the shape does not depend on X, unlike the other trajectories.
  for (int16_t i = 0; i < counters[k].x; ++i)
    trail_point(Dot::Disc, int16_t(X + i), curve(Y, 100, true, i), trail_color(Q, i, L));
  const int16_t n = int16_t(counters[k].x + count);
  POINT p;
  p.moveto(int16_t(X + n), curve(Y, 100, true, n));
  return p;
}

// ---- C_MUCTIEU ----

C_MUCTIEU::C_MUCTIEU()
    : d_new(0),
      d_old(0),
      x0(0),
      y0(0),
      DIE(0),
      color(192),
      num(0),
      s(1),
      p(0),
      d(0),
      QuyDao(nullptr) {
  x = 50;
  y = 50;
}

namespace {
double centre_distance(const POINT& q) {
  const double dx = q.x - kCX, dy = q.y - kCY;
  return std::sqrt(dy * dy + dx * dx);
}
}  // namespace

// Wipes the old blip, lets the trajectory redraw its trail, then paints the new blip on top. The
// order keeps the wipe from cutting into the fresh trail.
void C_MUCTIEU::show() {
  if (DIE) return;
  circlefill(x, y, s, 0);
  if (!QuyDao) return;
  const POINT q = QuyDao(x0, y0, 0);
  if (q.x != x) {
    x = q.x;
    y = q.y;
    d_old = centre_distance(*this);
    // This second call also counts. After a step pass is therefore already 1, and with PASS at 3
    // the next step falls on the third show from here, which matches the division by PASS below.
    const POINT next = QuyDao(x0, y0, 1);
    d_new = (centre_distance(next) - d_old) / PASS[num];
  } else {
    // Between steps the distance moves on by its share, so the range changes smoothly while the
    // blip stands still.
    d_old += d_new;
  }
  // Too near the centre for a usable angle; range and bearing keep their last values and no blip
  // is drawn.
  if (d_old < 10.0) return;
  double c = (kCY - y) / d_old;
  // d_old may have been advanced without x and y, so the ratio can pass 1, where acos has no
  // result.
  if (c < -1) c = -1;
  if (c > 1) c = 1;
  p = float(std::acos(c) / kPi * 180);
  // acos cannot tell left from right. Due east gives 90 and becomes 270, as bearings here run
  // anticlockwise from north.
  if (x > kCX) p = 360 - p;
  // One pixel is 2 km, so 100 pixels reach the 200 km limit of the scan displays.
  d = d_old * 2.0;
  circlefill(x, y, s, color);
}

// ---- Beam and grid ----

void Initroll(int16_t X0, int16_t Y0, int16_t radius) {
  for (int i = 0; i < 32; ++i) setrgbpalette(uint8_t(77 + i), 13, uint8_t(3 * i), 23);
  // Must follow the loop, which also sets entry 100.
  setrgbpalette(100, 0, 0, 0);
  setrgbpalette(7, 46, 36, 55);
  setrgbpalette(0, 15, 15, 15);

  for (int i = 0; i < 22; ++i) {
    t_p[i] = T_POINT(X0, Y0, radius);
    // The lines fan out over 6.3 degrees and all turn by the same step, so their spacing stays
    // fixed.
    t_p[i].w = float(0.3 * i);
    t_p[i].rol = 2.0;
    LINE[i].moveto(488, 170);
  }

  struct Label {
    const char* text;
    int16_t dx, dy;
    uint8_t color;
  };
  // Per roll (w = 315, 270, ..., 0): the bearing number, then the compass letter if any.
  static const Label labels[8][2] = {
      {{"45", 3, -15, 5}, {nullptr, 0, 0, 0}},    {{"0", -5, -16, 5}, {"N", -4, -30, 11}},
      {{"315", -28, -15, 5}, {nullptr, 0, 0, 0}}, {{"270", -30, -8, 5}, {"W", -45, -8, 11}},
      {{"225", -28, 0, 5}, {nullptr, 0, 0, 0}},   {{"180", -13, 3, 5}, {"S", -4, 18, 11}},
      {{"135", 3, 0, 5}, {nullptr, 0, 0, 0}},     {{"90", 5, -8, 5}, {"E", 28, -8, 11}},
  };
  T_POINT dial(X0, Y0, t_p[0].r);
  dial.rol = 45;
  for (const auto& roll : labels) {
    POINT p;
    dial.roll(p);
    for (const Label& l : roll)
      if (l.text) outtextxyVN(int16_t(p.x + l.dx), int16_t(p.y + l.dy), l.text, l.color, 192, 80);
  }
}

void ToaDo(int16_t X0, int16_t Y0) {
  const int16_t R = t_p[0].r;
  circle(X0, Y0, R, 8);
  circle(X0, Y0, int16_t(3 * R / 4), 8);
  circle(X0, Y0, int16_t(R / 2), 8);
  circle(X0, Y0, int16_t(R / 4), 8);
  circle(X0, Y0, int16_t(R + 1), 110);
  circle(X0, Y0, int16_t(R + 2), 115);
  T_POINT bearing(X0, Y0, R);
  bearing.rol = 45;
  for (int i = 0; i < 8; ++i) {
    POINT p;
    bearing.roll(p);
    linecolor(X0, Y0, p.x, p.y, 8, 0);
  }
}

namespace {
// LINE[i] remembers the end point last drawn. It is needed to erase the old line, since t_p[i] may
// have turned without being drawn. The colour index is highest at the leading line in either
// direction.
void beam_line(int i, int16_t X0, int16_t Y0, bool anticlockwise) {
  linecolor(X0, Y0, LINE[i].x, LINE[i].y, 0, 0);
  POINT p;
  t_p[i].roll(p);
  LINE[i] = p;
  linecolor(X0, Y0, p.x, p.y, int16_t(anticlockwise ? 99 - i : 77 + i), 0);
}
}  // namespace

void effect(int16_t X0, int16_t Y0) {
  ToaDo(X0, Y0);
  if (t_p[0].rol > 0) {
    for (int i = 0; i < 22; ++i) beam_line(i, X0, Y0, true);
  } else {
    for (int i = 21; i >= 0; --i) beam_line(i, X0, Y0, false);
  }
}

void show_caught(int16_t k) {
  // Set before the display is updated, because with MultiShow nonzero only the marks of MT_current
  // move.
  MT_current = k;
  runTABLE(8, 322);
  switch (showQuet) {
    case 1:
      showThang(170, 172);
      break;
    case 2:
      showTron(170, 172);
      break;
    case 3:
      showXoan(170, 182);
      break;
  }
}

void OnRoll() {
  if (showQuet == 1) {
    const int32_t c = pc::random(255);
    for (int16_t i = 0; i < 252; ++i) putpixel(int16_t(46 + i), int16_t(112 + pc::random(4)), c, 1);
    for (int16_t i = 0; i < 252; ++i) putpixel(int16_t(46 + i), int16_t(162 + pc::random(4)), c, 1);
  }
  for (int16_t k = 0; k < 6; ++k) {
    C_MUCTIEU& t = c_muctieu[k];
    if (t.DIE == 1) continue;
    // Without tracking the middle line is tested. While tracking it is the trailing edge, so the
    // whole beam has swept over the target before it turns back.
    const T_POINT& line = BamSat < 0 ? t_p[11] : (t_p[0].rol >= 0 ? t_p[21] : t_p[0]);
    POINT p;
    line.getXY(p);
    if (!Inlinecolor(kCX, kCY, p.x, p.y, t.x, t.y, m_CanhSong)) continue;
    pc::sound(400);
    show_caught(k);
    // Takes every line one undrawn step further and reverses it, so the beam swings to and fro
    // across the tracked target.
    if (BamSat == k) {
      for (T_POINT& l : t_p) {
        POINT q;
        l.roll(q);
        l.rol = -l.rol;
      }
    }
    pc::nosound();
  }
  if (LimitShow == 0) {
    // Converts screen degrees to the bearing that targets use: w = 270 is north and gives 0, w =
    // 300 gives 60 - 90 = -30 and so 330.
    double Ang = std::fabs(360 - t_p[11].w) - 90;
    if (Ang < 0) Ang += 360;
    // The direction is tested too. A beam already on its way back but still outside the limit
    // would otherwise be reversed on every call.
    if (Ang > Ang2 && t_p[0].rol > 0) DOI_CHIEU();
    if (Ang < Ang1 && t_p[0].rol < 0) DOI_CHIEU();
  }
  circlefill(kCX, kCY, 3, 100);
}

void DOI_CHIEU() {
  for (T_POINT& l : t_p) l.rol = -l.rol;
}

namespace {
void set_step(float m, float d) {
  for (T_POINT& l : t_p) l.rol = m * d;
}
}  // namespace

void GiamToc() {
  // m is the size of the step and d its sign, so the direction survives: -2.0 becomes -1.9. rol
  // must not be 0, because d divides by its size.
  const float m = std::fabs(t_p[0].rol), d = t_p[0].rol / m;
  if (m > 0.1) set_step(float(m - 0.1), d);
}

void TangToc() {
  const float m = std::fabs(t_p[0].rol), d = t_p[0].rol / m;
  if (m < 4.0) set_step(float(m + 0.1), d);
}

void BAMSAT(int16_t t) {
  if (BamSat == t) return;
  m_CanhSong = 5;
  BamSat = t;
  // Draws the marks in the background colour to wipe them, then gives them back their own colours
  // so that later marks are visible.
  for (int k = 0; k < 6; ++k) {
    fil[k].color = 192;
    fill[k].color = 192;
    fill[k].show();
    fil[k].show();
    fil[k].color = Q_color[k];
    fill[k].color = Q_color[k];
  }
}

// Sets the beam width to 3 and leaves the direction of the sweep as it is.
void BoBamSat() {
  m_CanhSong = 3;
  BamSat = -1;
  for (int k = 0; k < 6; ++k) fill[k].color = Q_color[k];
}
