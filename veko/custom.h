// The customize dialog: target colours and speed factors, beam width, several-target display,
// help and the program title.
#pragma once

#include <cstdint>

// Runs the dialog with its top-left corner at (x, y) until it is closed.
void Custom(int16_t x, int16_t y);
