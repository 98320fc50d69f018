// A fresh virtual PC in mode 101h with the radar state at its start values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "svga/font.h"
#include "svga/vbe_svga.h"
#include "tests/support/machine.h"
#include "veko/object.h"
#include "veko/struct.h"

namespace radar_test {

inline pc::HugeBytes& vram() {
  return pc::machine().video.vram;
}
inline uint8_t& at(int x, int y) {
  return vram()[uint32_t(y) * 640 + uint32_t(x)];
}
inline std::vector<uint8_t> screen() {
  return std::vector<uint8_t>(vram().begin(), vram().begin() + 640 * 480);
}

struct Box {
  int x, y, X, Y;
  bool empty() const { return X < x; }
};

// Bounding box of the pixels of colour c inside the rectangle.
inline Box bbox(uint8_t c, int x, int y, int X, int Y) {
  Box b{X + 1, Y + 1, x - 1, y - 1};
  for (int j = y; j <= Y; ++j)
    for (int i = x; i <= X; ++i)
      if (at(i, j) == c) {
        b.x = std::min(b.x, i);
        b.y = std::min(b.y, j);
        b.X = std::max(b.X, i);
        b.Y = std::max(b.Y, j);
      }
  return b;
}

// The pixels of the rectangle, row by row.
inline std::vector<uint8_t> region(int x, int y, int X, int Y) {
  std::vector<uint8_t> r;
  for (int j = y; j <= Y; ++j)
    for (int i = x; i <= X; ++i) r.push_back(at(i, j));
  return r;
}

// Beam pixels (colours 77 to 99) of the disc, as angles w round the centre.
inline std::vector<double> beam_angles() {
  std::vector<double> a;
  for (int y = 68; y <= 272; ++y)
    for (int x = 386; x <= 590; ++x) {
      const uint8_t c = at(x, y);
      const int dx = x - 488, dy = y - 170;
      if (c >= 77 && c <= 99 && dx * dx + dy * dy > 60 * 60) {
        double w = std::atan2(double(dy), double(dx)) * 180 / 3.14159265358979;
        a.push_back(w < 0 ? w + 360 : w);
      }
    }
  return a;
}

// Smallest turn from a to b, in degrees, signed.
inline double turn(double a, double b) {
  return std::fmod(b - a + 540.0, 360.0) - 180.0;
}

// The angle w the beam points at: the mean direction of its pixels; -1 when none is shown.
inline double beam_angle() {
  double sx = 0, sy = 0;
  for (double w : beam_angles()) {
    sx += std::cos(w * 3.14159265358979 / 180);
    sy += std::sin(w * 3.14159265358979 / 180);
  }
  if (sx == 0 && sy == 0) return -1;
  const double w = std::atan2(sy, sx) * 180 / 3.14159265358979;
  return w < 0 ? w + 360 : w;
}

// What outtextxyVN draws for text at (x, y), on a cleared copy of the rectangle.
inline std::vector<uint8_t> drawn_text(int16_t x, int16_t y, const char* text, int16_t color,
                                       int16_t bong, uint8_t back, int X, int Y) {
  const std::vector<uint8_t> saved = screen();
  barcolor(x, y, int16_t(X), int16_t(Y), back, 0);
  outtextxyVN(x, y, text, color, bong, 80);
  std::vector<uint8_t> r = region(x, y, X, Y);
  std::copy(saved.begin(), saved.end(), vram().begin());
  return r;
}

// Puts every piece of the radar state back at its start value.
inline void reset_radar() {
  code = 0;
  CHAR = ' ';
  current = MT_current = BamSat = -1;
  m_CanhSong = 3;
  showQuet = 1;
  MultiShow = 1;
  LimitShow = 1;
  Ang1 = Ang2 = GiaTri = 0;
  const uint16_t pass[8] = {110, 120, 130, 140, 150, 160, 3, 80};
  const uint8_t colors[6] = {220, 110, 130, 140, 150, 160};
  std::memcpy(PASS, pass, sizeof PASS);
  std::memcpy(Q_color, colors, sizeof Q_color);
  for (int k = 0; k < 6; ++k) {
    c_muctieu[k] = C_MUCTIEU();
    fill[k] = FILL(50, 50, 1, 0);
    fil[k] = FILL(50, 50, 1, 0);
  }
  for (int i = 0; i < 22; ++i) {
    LINE[i] = POINT();
    t_p[i] = T_POINT();
  }
  ResetQuyDao();
}

class Radar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(machine_.start("wait 6000000\n"));
    CurrentBank = 0;
    Setviewport(0, 0, 639, 479);
    initGRAPH(0x101);
    reset_radar();
  }

  // A target of the given colour standing still at (x, y) from its next show().
  static void place(int k, int16_t x, int16_t y, uint8_t color = 150) {
    C_MUCTIEU& t = c_muctieu[k];
    t.QuyDao = still;
    t.x0 = x;
    t.y0 = y;
    t.num = uint8_t(k);
    t.color = color;
    t.s = 1;
  }

  pc::HeadlessHost& host() const { return machine_.host(); }

 private:
  support::ScopedMachine machine_;
  static POINT still(int16_t X, int16_t Y, int16_t) {
    POINT p;
    p.moveto(X, Y);
    return p;
  }
};

}  // namespace radar_test
