// The working palette: ten-step colour ramps and the dark ramp.
#include "svga/workpal.h"

#include "svga/vbe_svga.h"

namespace {
// One ramp: component = a * i + c for i = 1 to steps.
struct Ramp {
  uint8_t first, steps;
  uint8_t ra, rc, ga, gc, ba, bc;
};
constexpr Ramp kRamps[] = {
    {101, 10, 6, 3, 6, 3, 6, 3},    // grey
    {111, 10, 0, 0, 0, 0, 6, 3},    // blue
    {121, 10, 0, 0, 6, 3, 0, 0},    // green
    {131, 10, 0, 0, 6, 3, 6, 3},    // cyan
    {141, 10, 6, 3, 0, 0, 0, 0},    // red
    {151, 10, 6, 3, 0, 0, 6, 3},    // magenta
    {161, 10, 6, 3, 4, 0, 1, 0},    // orange
    {171, 10, 6, 3, 6, 3, 0, 0},    // yellow
    {181, 10, 3, 0, 4, 0, 3, 0},    // dull green
    {191, 10, 1, 0, 4, 0, 6, 3},    // sky blue
    {201, 10, 0, 0, 6, 3, 4, 0},    // sea green
    {211, 10, 1, 10, 1, 0, 4, 23},  // violet
    {221, 10, 6, 3, 2, 0, 2, 0},    // rose
    {231, 9, 2, 43, 2, 0, 6, 3},    // pink-violet
};
}  // namespace

void setRGBpalette() {
  for (const Ramp& r : kRamps)
    for (int i = 1; i <= r.steps; ++i)
      setrgbpalette(uint8_t(r.first + i - 1), uint8_t(r.ra * i + r.rc), uint8_t(r.ga * i + r.gc),
                    uint8_t(r.ba * i + r.bc));
  for (int j = 0; j <= 14; ++j)
    setrgbpalette(uint8_t(240 + j), uint8_t(3 * j), uint8_t(j), uint8_t(2 * j));
}

void setcolorbarxor(int16_t x, int16_t y, int16_t X, int16_t Y, int16_t color) {
  for (int32_t j = y; j <= Y; ++j)
    for (int32_t i = x; i <= X; ++i)
      if (uint8_t* p = Getpointer640x480x256(int16_t(i), int16_t(j))) *p |= uint8_t(color);
}
