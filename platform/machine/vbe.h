// The VESA BIOS Extension of the video adapter, for the video BIOS.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace pc {

struct VbeMode {
  uint16_t number, width, height;
};
// A 256-colour mode of the adapter; null for one it lacks.
const VbeMode* find_mode(uint16_t number);

// int 10h with AH = 4Fh.
void vbe_bios(Machine& m, Regs& r);

}  // namespace pc
