// A fresh machine in mode 0x101 for the graphics toolkit's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"
#include "svga/ms_vbe.h"
#include "svga/vbe_list.h"
#include "svga/vbe_svga.h"

// Starts host on script, with the toolkit's globals back at their start values.
inline void boot_gui(const std::string& script, std::unique_ptr<pc::HeadlessHost>& host) {
  std::string error;
  host = pc::HeadlessHost::from_script(script, error);
  ASSERT_TRUE(host) << error;
  pc::reset_machine(host.get());
  mouse_setup = 1;
  must_show_mouse = 0;
  kel_getmessage = DefaultMessage;
  shape_cursor = 10;
  initGRAPH(0x101);
  CurrentBank = 0;
}
