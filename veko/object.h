// OBJECT: the rotating beam lines, the six targets with their trajectories, the grid of the
// plan-position display and the beam test.
#pragma once

#include <cstdint>

#include "svga/vbe_svga.h"

// A point turning round the centre (x, y) at radius r. w is in screen degrees (0 east,
// growing clockwise); roll subtracts rol from it.
class T_POINT : public POINT {
 public:
  float w;
  float rol;
  int16_t r;

  T_POINT();
  T_POINT(int16_t a, int16_t b, int16_t R);
  void getXY(POINT& p) const;
  void roll(POINT& po);
};

// A dot or disc: a trail point of a trajectory or a mark of the scan display.
class FILL : public POINT {
 public:
  int16_t r;
  uint8_t color;

  FILL(int16_t X, int16_t Y, int16_t R, uint8_t C);
  void setxy(int16_t X, int16_t Y) { moveto(X, Y); }
  void show();  // outline
  void Show();  // filled disc
};

using QUYDAO = POINT (*)(int16_t X, int16_t Y, int16_t count);

// A target: (x, y) its place on the screen.
class C_MUCTIEU : public POINT {
 public:
  double d_new;  // change of d_old per pass, pixels
  double d_old;  // distance from the radar centre, pixels
  int16_t x0, y0;
  uint8_t DIE;
  uint8_t color;
  uint8_t num;
  uint8_t s;  // blip radius
  float p;    // bearing from north, anticlockwise, degrees
  double d;   // range, km
  QUYDAO QuyDao;

  C_MUCTIEU();
  void show();
};

// Trajectories of targets 1 to 6: count one call, draw the trail, return the place of the
// step reached (count 0) or of the next one (count 1).
POINT QuyDao1(int16_t X, int16_t Y, int16_t count);
POINT QuyDao2(int16_t X, int16_t Y, int16_t count);
POINT QuyDao3(int16_t X, int16_t Y, int16_t count);
POINT QuyDao4(int16_t X, int16_t Y, int16_t count);
POINT QuyDao5(int16_t X, int16_t Y, int16_t count);
POINT QuyDao6(int16_t X, int16_t Y, int16_t count);
// Puts every trajectory back at step 0 (the counters otherwise run for the whole program).
void ResetQuyDao();

// Beam palette, beam lines and compass labels round (X0, Y0).
void Initroll(int16_t X0, int16_t Y0, int16_t radius);
// Range rings and bearing lines.
void ToaDo(int16_t X0, int16_t Y0);
// Grid, then the beam one step further.
void effect(int16_t X0, int16_t Y0);
// Beam test against the targets, tracking and the sector limits.
void OnRoll();
// What the beam catching target k (0 to 5) shows: its table row and the marks of the scan
// display in use.
void show_caught(int16_t k);
// Reverses the beam.
void DOI_CHIEU();
// Sweep one step slower / faster (commands 6 and 8).
void GiamToc();
void TangToc();
// Tracks target t (0 to 5); BoBamSat stops tracking (commands 12 to 17 and 18).
void BAMSAT(int16_t t);
void BoBamSat();
