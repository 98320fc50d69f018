// Lines, bars, outlines, ellipses, discs and the swatch strip, all through
// the pixel writer.
#include <algorithm>
#include <utility>

#include "svga/vbe_svga.h"

namespace {

// The Bresenham walk along the major axis a, from (a1, b1) to (a2, b2), with
// da = |a2 - a1| >= db = |b2 - b1|; visit(a, b) as for walk_line.
template <class Visit>
bool walk_major(int16_t a1, int16_t b1, int16_t a2, int16_t b2, int16_t da, int16_t db,
                Visit visit) {
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const int16_t bincr = b2 > b1 ? 1 : -1;
  int16_t d = int16_t(2 * db - da);
  const int16_t Eincr = int16_t(2 * db);
  const int16_t NEincr = int16_t(2 * (db - da));
  int16_t b = b1;
  if (visit(a1, b)) return true;
  for (int32_t a = a1 + 1; a <= a2; ++a) {
    if (d < 0) {
      d = int16_t(d + Eincr);
    } else {
      d = int16_t(d + NEincr);
      b = int16_t(b + bincr);
    }
    if (visit(int16_t(a), b)) return true;
  }
  return false;
}

// Walks the pixels of the Bresenham line from (x1, y1) to (x2, y2) in 16-bit
// arithmetic; stops early when visit returns true. Returns whether it did.
template <class Visit>
bool walk_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Visit visit) {
  const int16_t dx = int16_t(x2 > x1 ? x2 - x1 : x1 - x2);
  const int16_t dy = int16_t(y2 > y1 ? y2 - y1 : y1 - y2);
  if (dy <= dx) return walk_major(x1, y1, x2, y2, dx, dy, visit);
  return walk_major(y1, x1, y2, x2, dy, dx, [&](int16_t y, int16_t x) { return visit(x, y); });
}

// Runs draw(put) with the pixel writer: the 640 x 480 one inline.
template <class Draw>
void with_writer(Draw draw) {
  if (Putpixel == PutPixel640x480x256)
    draw(Pen640x480());
  else
    draw(Putpixel);
}

// The points (xc +- x, yc +- y), each once; inline, so that the writer's
// state stays in registers around the ellipse's loop.
template <class Put>
[[gnu::always_inline]] inline void put4(Put& put, int16_t x, int16_t y, int16_t xc, int16_t yc,
                                        int32_t color) {
  if (x != 0) {
    put(int16_t(xc + x), int16_t(yc + y), color, 0);
    put(int16_t(xc - x), int16_t(yc + y), color, 0);
    if (y != 0) {
      put(int16_t(xc + x), int16_t(yc - y), color, 0);
      put(int16_t(xc - x), int16_t(yc - y), color, 0);
    }
  } else {
    put(xc, int16_t(yc + y), color, 0);
    if (y != 0) put(xc, int16_t(yc - y), color, 0);
  }
}

// The midpoint ellipse, its points through put4. The centre and colour are
// values here, not references a store could alias, so they stay in registers.
template <class Put>
void draw_ellipse(Put& put, int16_t xc, int16_t yc, int16_t a0, int16_t b0, int32_t color) {
  // 32-bit arithmetic that wraps instead of overflowing.
  auto w = [](int64_t v) { return int32_t(v); };
  int32_t x = 0, y = b0;
  const int32_t asquared = w(int64_t(a0) * a0), twoasquared = w(2 * int64_t(asquared));
  const int32_t bsquared = w(int64_t(b0) * b0), twobsquared = w(2 * int64_t(bsquared));
  int32_t d = w(int64_t(bsquared) - int64_t(asquared) * b0 + asquared / 4);
  int32_t dx = 0, dy = w(int64_t(twoasquared) * b0);
  // x beyond 16 bits can only come from wrapped arithmetic: stop there.
  while (dx < dy && x <= 0xFFFF) {
    put4(put, int16_t(x), int16_t(y), xc, yc, color);
    if (d > 0) {
      --y;
      dy = w(int64_t(dy) - twoasquared);
      d = w(int64_t(d) - dy);
    }
    ++x;
    dx = w(int64_t(dx) + twobsquared);
    d = w(int64_t(d) + bsquared + dx);
  }
  d = w(int64_t(d) +
        w(int64_t(w(3 * (int64_t(asquared) - bsquared)) / 2) - w(int64_t(dx) + dy)) / 2);
  while (y >= 0) {
    put4(put, int16_t(x), int16_t(y), xc, yc, color);
    if (d < 0) {
      ++x;
      dx = w(int64_t(dx) + twobsquared);
      d = w(int64_t(d) + dx);
    }
    --y;
    dy = w(int64_t(dy) - twoasquared);
    d = w(int64_t(d) + asquared - dy);
  }
}

}  // namespace

void RECT::moveto(int16_t x1, int16_t y1, int16_t X1, int16_t Y1) {
  x = x1;
  y = y1;
  X = X1;
  Y = Y1;
}

void RECT::moveto(int16_t x1, int16_t y1, uint8_t type) {
  const int16_t w = int16_t(X - x), h = int16_t(Y - y);
  if (type == 0) {
    x = x1;
    y = y1;
    X = int16_t(x1 + w);
    Y = int16_t(y1 + h);
  } else {
    X = x1;
    Y = y1;
    x = int16_t(x1 - w);
    y = int16_t(y1 - h);
  }
}

void BARCOLOR::show() {
  barcolor(Rect.x, Rect.y, Rect.X, Rect.Y, color, type);
}

void BARCOLOR::show(int16_t x, int16_t y, uint8_t style) {
  Rect.moveto(x, y, style);
  show();
}

void linecolor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color, uint8_t type) {
  if (y1 == y2) {
    put_run(std::min(x1, x2), std::max(x1, x2), y1, color, type);
    return;
  }
  with_writer([&](auto put) {
    walk_line(x1, y1, x2, y2, [&](int16_t x, int16_t y) {
      put(x, y, color, type);
      return false;
    });
  });
}

int16_t Inlinecolor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x, int16_t y,
                    int16_t Z) {
  return walk_line(x1, y1, x2, y2, [&](int16_t px, int16_t py) {
    const int ax = px > x ? px - x : x - px;
    const int ay = py > y ? py - y : y - py;
    return ax < 3 && ay < Z;
  });
}

void lineXY(int16_t x, int16_t y, int16_t X, int16_t Y, int32_t color, uint8_t type, uint8_t XY) {
  if (XY == 0)
    put_run(x, X, y, color, type);
  else
    with_writer([&](auto put) {
      for (int32_t i = y; i <= Y; ++i) put(x, int16_t(i), color, type);
    });
}

void Putrow(int16_t X1, int16_t X2, int16_t Y, int16_t color, uint8_t type) {
  if (X2 < X1) return;
  if (type == 0)
    linecolor(X1, Y, X2, Y, color, 0);
  else
    linecolor(Y, X1, Y, X2, color, 0);
}

void barcolor(int16_t x, int16_t y, int16_t X, int16_t Y, int32_t color, uint8_t type) {
  for (int32_t j = y; j <= Y; ++j) put_run(x, X, int16_t(j), color, type);
}

// A step of 0 draws the outline solid.
void rectcolor(int16_t x, int16_t y, int16_t X, int16_t Y, int32_t color, uint8_t type,
               int16_t XEL) {
  const int step = XEL ? XEL : 1;
  with_writer([&](auto put) {
    put(x, y, color, type);
    put(x, Y, color, type);
    put(X, y, color, type);
    put(X, Y, color, type);
    for (int32_t i = y + 1; i < Y; ++i)
      if (i % step == 0) {
        put(x, int16_t(i), color, type);
        put(X, int16_t(i), color, type);
      }
    for (int32_t i = x + 1; i < X; ++i)
      if (i % step == 0) {
        put(int16_t(i), y, color, type);
        put(int16_t(i), Y, color, type);
      }
  });
}

void set4pixels(int16_t x, int16_t y, int16_t xc, int16_t yc, int32_t color) {
  with_writer([&](auto put) { put4(put, x, y, xc, yc, color); });
}

void ellipse(int16_t xc, int16_t yc, int16_t a0, int16_t b0, int32_t color) {
  with_writer([=](auto put) { draw_ellipse(put, xc, yc, a0, b0, color); });
}

void circle(int16_t xc, int16_t yc, int16_t r, int32_t coul) {
  ellipse(xc, yc, r, r, coul);
}

void circlefill(int16_t CX, int16_t CY, int16_t R, int32_t color) {
  if (R < 0) return;
  if (R == 0) {
    Putpixel(CX, CY, color, 0);
    return;
  }
  // n / R for a 16-bit n, by a multiply: with m = 2^32 / R + 1 the quotient
  // is exact while |n| * R < 2^32.
  const uint64_t m = (uint64_t(1) << 32) / uint32_t(R) + 1;
  auto over_r = [m](int16_t n) {
    const int32_t q = int32_t((uint64_t(n < 0 ? -n : n) * m) >> 32);
    return n < 0 ? -q : q;
  };
  // Putrow's row, without its calls.
  auto row = [color](int16_t x1, int16_t x2, int16_t y) {
    if (x2 >= x1) put_run(x1, x2, y, int16_t(color), 0);
  };
  int16_t X = 0, Y = int16_t(R * 32);
  // The rotation ends within about 2R steps for R up to 1023; a radius whose
  // R * 32 wraps may never reach the centre row, so the walk is bounded.
  for (int32_t steps = 0; steps < 0x10000; ++steps) {
    const int16_t oX = X, oY = Y;
    X = int16_t(X + over_r(Y));
    Y = int16_t(Y - over_r(X));
    if (Y != oY) {
      const int16_t A = int16_t(int16_t(oX + 16) / 32), B = int16_t(int16_t(oY + 16) / 32);
      row(int16_t(CX - A), int16_t(CX + A), int16_t(CY + B));
      row(int16_t(CX - A), int16_t(CX + A), int16_t(CY - B));
      if (B <= 0) return;
    }
  }
}

void colortable(int16_t x, int16_t y, int16_t Y) {
  for (int16_t i = 0; i <= 254; ++i)
    barcolor(int16_t(x + 2 * i), y, int16_t(x + 2 * i + 2), Y, i, 0);
}
