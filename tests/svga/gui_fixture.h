// A fresh machine in mode 0x101 with the toolkit's globals back at their start values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "svga/ms_vbe.h"
#include "svga/vbe_list.h"
#include "svga/vbe_svga.h"
#include "tests/support/gui_machine.h"

class GuiTest : public ::testing::Test {
 public:
  static uint8_t& px(int x, int y) { return pc::machine().video.vram[size_t(y) * 640 + x]; }
  static std::vector<uint8_t> screen() {
    const auto& v = pc::machine().video.vram;
    return {v.begin(), v.begin() + 640 * 480};
  }

 protected:
  void boot(const std::string& script = "wait 100000\n") { support::start_gui(machine_, script); }
  void SetUp() override { boot(); }

  // Every pixel gets a value that depends on its place.
  static void pattern() {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) px(x, y) = uint8_t(x * 7 + y * 13 + 1);
  }
  static void fill(int x, int y, int X, int Y, uint8_t c) {
    for (int j = y; j <= Y; ++j)
      for (int i = x; i <= X; ++i) px(i, j) = c;
  }
  static void type(const std::string& bytes) {
    for (unsigned char c : bytes) pc::machine().press_key(c, 0);
  }
  static void ext(uint8_t scan) { pc::machine().press_extended(scan); }

  support::ScopedMachine machine_;
};
