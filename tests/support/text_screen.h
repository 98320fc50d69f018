// The text-mode fixtures' common part: the visible cells, key lists, and a
// driver that presses groups of keys from the user tick while the code under
// test waits, taking the screen before each group.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/pc.h"

// An extended key in a key list: ext(72) is 0 then 72.
constexpr int ext(int scan) {
  return 0x100 | scan;
}

using Screen = std::vector<uint8_t>;  // the 4000 visible cell bytes

class TextScreenTest : public ::testing::Test {
 protected:
  static Screen screen() {
    const auto& t = pc::machine().video.text;
    return Screen(t.begin(), t.begin() + 4000);
  }
  static uint8_t ch(const Screen& s, int x, int y) { return s[160 * y + 2 * x]; }
  static uint8_t attr(const Screen& s, int x, int y) { return s[160 * y + 2 * x + 1]; }
  // Characters x0..x1 of row y.
  static std::string row(const Screen& s, int y, int x0 = 0, int x1 = 79) {
    std::string out;
    for (int x = x0; x <= x1; ++x) out += char(ch(s, x, y));
    return out;
  }

  static void press(const std::vector<int>& keys) {
    for (int k : keys)
      if (k & 0x100)
        pc::machine().press_extended(uint8_t(k));
      else
        pc::machine().press_key(uint8_t(k), pc::scan_code_of(uint8_t(k)));
  }

  // From now on, every few ticks the screen is taken into shots, then the
  // next group of keys is pressed. shots[i] is what was on the screen before
  // group i; the last shot follows the last group.
  void drive(std::vector<std::vector<int>> steps) {
    steps_ = std::move(steps);
    shots.clear();
    tick_ = 0;
    driver_ = this;
    pc::setvect(0x1C, [] {
      if (driver_) driver_->on_tick();
    });
  }
  static void stop_driving() { driver_ = nullptr; }
  std::vector<Screen> shots;

 private:
  void on_tick() {
    if (++tick_ % 3 != 0 || shots.size() > steps_.size()) return;
    shots.push_back(screen());
    if (shots.size() <= steps_.size()) press(steps_[shots.size() - 1]);
  }

  std::vector<std::vector<int>> steps_;
  int tick_ = 0;
  static inline TextScreenTest* driver_ = nullptr;
};
