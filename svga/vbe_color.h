// The colour picker of the graphics toolkit (vbe_list_color.cpp).
#pragma once

#include <cstdint>

// Colour picker at (x, y) over the palette entries dcol to 249, sample starting at COLOR.
// Returns the chosen entry or -1; the screen is restored and the cursor left hidden.
int16_t getcolortable(int16_t COLOR, int16_t x, int16_t y, int16_t dcol);
// One step of the fire in the picker's 20 x 20 top-left corner at (x, y), run while the
// pointer is near it; null draws nothing. The radar program sets it.
extern void (*getcolortable_fire)(int16_t x, int16_t y);
