// FIRE: a flickering fire in a rectangle of the screen.
#pragma once

#include <cstdint>

constexpr int kFireW = 300, kFireH = 50;
extern uint8_t FirePos[kFireW * kFireH];  // cell (x, y) is byte 50 x + y
extern int16_t FireStatus;                // nonzero: every call starts from a cold buffer

// Burns for about time_fire / 0.1 steps in dx columns and dy rows from (posx, posy), with the
// palette entries pal to pal + 11; returns early while a key is waiting.
void FIRE_XEL(float time_fire, int16_t posx, int16_t posy, int16_t dx, int16_t dy, int16_t pal,
              int16_t color);
