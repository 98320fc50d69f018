// A fresh virtual PC in mode 101h for the graphics library tests.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "svga/vbe_svga.h"
#include "tests/support/files.h"
#include "tests/support/machine.h"
#include "tests/support/temp_folder.h"

namespace svga_test {

using Pixels = std::set<std::pair<int, int>>;

inline pc::HugeBytes& vram() {
  return pc::machine().video.vram;
}
inline uint8_t& at(int x, int y) {
  return vram()[uint32_t(y) * 640 + uint32_t(x)];
}

// Every visible pixel that differs from `before`.
inline Pixels changed(const pc::HugeBytes& before) {
  Pixels p;
  for (uint32_t i = 0; i < 640 * 480; ++i)
    if (vram()[i] != before[i]) p.insert({int(i % 640), int(i / 640)});
  return p;
}

// A screen where neighbouring pixels and rows differ.
inline void fill_pattern() {
  for (uint32_t i = 0; i < 640 * 480; ++i) vram()[i] = uint8_t(i * 7 + i / 640);
}

// The library's bank and viewport as a program finds them.
inline void reset_library() {
  CurrentBank = 0;
  Setviewport(0, 0, 639, 479);
}

class Screen : public ::testing::Test {
 protected:
  void SetUp() override { start(0x101); }

  // Power-on machine and library state, then initGRAPH(mode).
  void start(uint16_t mode, const char* script = "wait 600000\n") {
    ASSERT_NO_FATAL_FAILURE(machine_.start(script));
    reset_library();
    oldhandler = nullptr;
    initGRAPH(mode);
  }

 private:
  support::ScopedMachine machine_;
};

using support::read_bytes;
using support::write_file;

}  // namespace svga_test
