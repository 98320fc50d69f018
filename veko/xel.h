// XEL: pictures as rows of palette indices, drawn with one transparent colour (the value of
// the first pixel); XEL files (16-bit width and height, then the pixels) and source dumps.
#pragma once

#include <cstdint>

extern const unsigned char (&XEL)[32][32];         // icon of the scan displays
extern const unsigned char (&XEL35)[35][35];       // flying craft of the splash
extern const unsigned char (&XEL132x92)[132][92];  // picture sliding across the splash

void outXEL(int16_t x, int16_t y, const unsigned char xel[][32]);
void outXEL35(int16_t x, int16_t y, const unsigned char xel[][35]);
void outXEL132x92(int16_t x, int16_t y, const unsigned char xel[][92]);

void LOADXEL(int16_t x, int16_t y, const char* filename);
void GETXEL(int16_t x, int16_t y, int16_t dX, int16_t dY, const char* filename);
void inXEL(int16_t x, int16_t y, int16_t dX, int16_t dY, const char* filename);
