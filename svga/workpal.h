// The working palette of the radar program and the dark tint.
#pragma once

#include <cstdint>

// Fourteen ten-step ramps in entries 101-239, then the dark ramp 240-254.
void setRGBpalette();
// ORs the low 8 bits of color into every pixel of the rectangle, unclipped.
void setcolorbarxor(int16_t x, int16_t y, int16_t X, int16_t Y, int16_t color);
