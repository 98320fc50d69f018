/*
 * Animates a small fire held as palette indexes in one shared buffer and paints it cell by cell.
 * Each step lights random embers near the bottom, then lets cells copy or average their
 * neighbours, so the glow wanders upwards. Since callers share the buffer, a nonzero FireStatus
 * resets it per call and keeps one fire from showing up in another.
 */
#include "veko/fire.h"

#include <algorithm>

#include "platform/pc.h"
#include "svga/vbe_svga.h"

uint8_t FirePos[kFireW * kFireH];
int16_t FireStatus = 1;

namespace {
// Neighbours outside the area being burnt read as the reset colour; nothing outside the
// buffer is ever read.
struct Area {
  int16_t dx, dy;
  uint8_t cold;
  // A column always takes 50 bytes, however small dy is, so dy must not exceed kFireH or columns
  // would overlap.
  uint8_t& at(int16_t x, int16_t y) const { return FirePos[50 * x + y]; }
  int16_t get(int16_t x, int16_t y) const {
    if (x < 0 || y < 0 || x >= dx || y >= dy) return cold;
    return at(x, y);
  }
};
}  // namespace

void FIRE_XEL(float time_fire, int16_t posx, int16_t posy, int16_t dx, int16_t dy, int16_t pal,
              int16_t color) {
  if (dx > kFireW) dx = kFireW;
  if (dy > kFireH) dy = kFireH;
  const Area a{dx, dy, uint8_t(color)};
  // Two random draws and a banked write per cell took the PC about a
  // microsecond each; without this a long fire is over before it shows.
  const int32_t cells_per_step =
      std::max<int32_t>(dx - dx / 3, 0) * std::max<int32_t>(dy - 1 - dy / 3, 0);
  float t = 0;
  if (FireStatus) {
    for (int16_t x = 0; x < dx; ++x)
      for (int16_t y = 0; y < dy; ++y) a.at(x, y) = uint8_t(color);
    // The index is written once; the DAC moves on by itself after three colour values. Red climbs
    // to 55 at i = 5, drops to 30 and ends at 60.
    pc::outportb(0x3C8, uint8_t(pal));
    for (int i = 1; i <= 12; ++i) {
      pc::outportb(0x3C9, uint8_t(i <= 5 ? 11 * i : 5 * i));
      pc::outportb(0x3C9, uint8_t(i));
      pc::outportb(0x3C9, 0);
    }
  }
  while (t < time_fire) {
    t += 0.1f;
    if (pc::kbhit()) return;
    pc::charge_us(uint32_t(cells_per_step));
    // The test on y matters for areas under five rows, where dy - 5 is negative.
    for (int16_t y = int16_t(dy - 5); y <= dy - 2; ++y)
      for (int16_t x = int16_t(dx / 5); x < dx; ++x)
        if (y >= 0) a.at(x, y) = uint8_t(pal + pc::random(8));
    // With dx = dy = 20 this covers columns 6 to 19 and rows 19 up to 7.
    for (int16_t y = int16_t(dy - 1); y >= dy / 3 + 1; --y) {
      for (int16_t x = int16_t(dx / 3); x < dx; ++x) {
        uint8_t& cell = a.at(x, y);
        // Draws of 6 to 8 leave the cell alone, which slows the flicker.
        switch (pc::random(8) + 1) {
          case 1:
            cell = uint8_t(a.get(int16_t(x - 1), int16_t(y + 1)));
            break;
          case 2:
            cell = uint8_t(a.get(int16_t(x + 1), int16_t(y + 1)));
            break;
          case 3:
            cell = uint8_t(a.get(x, int16_t(y + 1)));
            break;
          case 4:
            cell = uint8_t(a.get(int16_t(x + 1), int16_t(y - 1)));
            break;
          case 5: {
            const int16_t avg = int16_t(
                (a.get(int16_t(x + 1), y) + a.get(int16_t(x - 1), y) + a.get(x, int16_t(y + 1))) /
                3);
            // An average below the fire's palette range goes cold: with pal 16 and colour 1,
            // neighbours 1, 1 and 17 give 6, so the cell becomes 1.
            cell = uint8_t(avg < pal ? color : avg);
            break;
          }
          default:
            break;
        }
        putpixel(int16_t(posx + x), int16_t(posy + y), cell, 0);
      }
    }
  }
}
