// VEKO_0: the splash, the about and help screens and their texts.
#pragma once

#include <array>
#include <cstdint>

#include "common/list_veko.h"
#include "svga/vbe_svga.h"

constexpr int kHelpLines = 99;
constexpr int32_t kSplashBytes = 640 * 480;  // the picture at the end of the splash source

extern const char* help[kHelpLines];         // lines 0 to 95 set, 96 to 98 null
extern const unsigned char (&KEL_PAL)[768];  // splash palette: 6-bit red, green, blue
extern RGB_PALETTE pall[256];                // palette found when the splash starts
extern vk::LIST* HEAD;                       // lists of the about and help screens
extern vk::LIST* TAIL;

// The splash: the picture at the end of the file argv, three flights of the craft, the
// credit panel, a fire and the curtain. Ends with video memory cleared, display start 0 and
// the palette found at its start.
void LoadXEL(const char* argv);
// About screen with its window at (a, b); help screen at (a, b).
void GioiThieu(int16_t a, int16_t b);
void TroGiup(int16_t a, int16_t b);
// Gradient band: type 2 rows colour + (i - y), -2 rows colour + (Y - i), -1 columns colour +
// (X - i), any other columns colour + (i - x).
void TRU_COLOR(int16_t x, int16_t y, int16_t X, int16_t Y, uint8_t color, int16_t type);

namespace splash {

// KEL_PAL: 0-15 the sixteen text colours, 16-27 the fire ramp, 28-100 the picture's own
// colours, 101-254 the ramps of the working palette, 255 white.
constexpr int kSky = 28;     // 32 steps, night blue at the top to orange at the horizon
constexpr int kHill = 60;    // 8 steps, dark to lighter green-grey
constexpr int kMetal = 68;   // 8 steps of cool grey
constexpr int kScope = 76;   // 16 steps of phosphor green
constexpr int kWindow = 92;  // 4 lamp yellows
constexpr int kBeacon = 96;  // 2 reds
constexpr int kStar = 98;    // 2 star whites
constexpr int kBlack = 100;

constexpr std::array<uint8_t, 768> palette() {
  std::array<uint8_t, 768> p{};
  const auto set = [&p](int i, int r, int g, int b) {
    p[size_t(3 * i)] = uint8_t(r);
    p[size_t(3 * i + 1)] = uint8_t(g);
    p[size_t(3 * i + 2)] = uint8_t(b);
  };
  const uint8_t text[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                               {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                               {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                               {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) set(i, text[i][0], text[i][1], text[i][2]);
  for (int i = 1; i <= 12; ++i) set(15 + i, i <= 5 ? 11 * i : 5 * i, i, 0);
  // Sky: night blue, then violet, then orange at the horizon.
  for (int i = 0; i < 32; ++i) {
    if (i < 16)
      set(kSky + i, 1 + i / 2, 2 + i / 3, 10 + i);
    else
      set(kSky + i, 9 + 3 * (i - 16), 7 + (i - 16), 26 - (i - 16) / 2);
  }
  for (int i = 0; i < 8; ++i) set(kHill + i, 2 + i, 5 + 2 * i, 4 + i);
  for (int i = 0; i < 8; ++i) set(kMetal + i, 12 + 5 * i, 13 + 5 * i, 16 + 5 * i);
  for (int i = 0; i < 16; ++i) set(kScope + i, i, 4 + 59 * i / 15, 1 + 2 * i);
  set(kWindow, 63, 55, 20);
  set(kWindow + 1, 50, 40, 10);
  set(kWindow + 2, 30, 24, 6);
  set(kWindow + 3, 63, 63, 40);
  set(kBeacon, 63, 8, 4);
  set(kBeacon + 1, 40, 4, 2);
  set(kStar, 50, 55, 63);
  set(kStar + 1, 30, 32, 40);
  set(kBlack, 0, 0, 0);
  // The working palette's ramps, so that the built-in pictures keep their colours.
  struct Ramp {
    int first, steps, ra, rc, ga, gc, ba, bc;
  };
  const Ramp ramps[14] = {
      {101, 10, 6, 3, 6, 3, 6, 3}, {111, 10, 0, 0, 0, 0, 6, 3}, {121, 10, 0, 0, 6, 3, 0, 0},
      {131, 10, 0, 0, 6, 3, 6, 3}, {141, 10, 6, 3, 0, 0, 0, 0}, {151, 10, 6, 3, 0, 0, 6, 3},
      {161, 10, 6, 3, 4, 0, 1, 0}, {171, 10, 6, 3, 6, 3, 0, 0}, {181, 10, 3, 0, 4, 0, 3, 0},
      {191, 10, 1, 0, 4, 0, 6, 3}, {201, 10, 0, 0, 6, 3, 4, 0}, {211, 10, 1, 10, 1, 0, 4, 23},
      {221, 10, 6, 3, 2, 0, 2, 0}, {231, 9, 2, 43, 2, 0, 6, 3},
  };
  for (const Ramp& r : ramps)
    for (int i = 1; i <= r.steps; ++i)
      set(r.first + i - 1, r.ra * i + r.rc, r.ga * i + r.gc, r.ba * i + r.bc);
  for (int j = 0; j <= 14; ++j) set(240 + j, 3 * j, j, 2 * j);
  set(255, 63, 63, 63);
  return p;
}

}  // namespace splash
