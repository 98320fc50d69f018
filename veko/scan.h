// The range indicator left of the plan-position display, in three modes: straight (1),
// circular (2) and spiral (3). The init functions draw a scale and all marks; the show
// functions move the marks of the targets caught.
#pragma once

#include <cstdint>

void initThang(int16_t x, int16_t y);
void showThang(int16_t x, int16_t y);
void initTron(int16_t x, int16_t y);
void showTron(int16_t x, int16_t y);
void initXoan(int16_t x, int16_t y);
void showXoan(int16_t x, int16_t y);

// Length measure of spiral step j.
double XoanS(int16_t j);

// Commands 9, 10 and 11: switches the display to mode m (3, 2, 1).
void DoiQuet(uint8_t m);
