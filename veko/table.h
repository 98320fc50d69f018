// The table of target parameters below the scan display.
#pragma once

#include <cstdint>

// The empty table with its top-left corner at (x, y).
void showTABLE(int16_t x, int16_t y);
// Writes and highlights the row of MT_current.
void runTABLE(int16_t xxxx, int16_t yyyy);
