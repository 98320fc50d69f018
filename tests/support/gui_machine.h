// A fresh machine in mode 0x101 for the graphics toolkit's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "svga/ms_vbe.h"
#include "svga/vbe_list.h"
#include "svga/vbe_svga.h"
#include "tests/support/machine.h"

namespace support {

// Starts the machine on script, with the toolkit's globals back at their start values.
inline void start_gui(ScopedMachine& machine, const std::string& script) {
  ASSERT_NO_FATAL_FAILURE(machine.start(script));
  mouse_setup = 1;
  must_show_mouse = 0;
  kel_getmessage = DefaultMessage;
  shape_cursor = 10;
  initGRAPH(0x101);
  CurrentBank = 0;
}

}  // namespace support
