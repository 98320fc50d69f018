// A fresh virtual PC in text mode, with helpers to read cells and to drive
// the widgets from the user tick.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/machine.h"
#include "textui/vd_ega.h"

// An extended key in a key list: ext(72) is 0 then 72.
constexpr int ext(int scan) {
  return 0x100 | scan;
}

using Screen = std::vector<uint8_t>;  // the 4000 visible cell bytes

class TextTest : public ::testing::Test {
 protected:
  // Machine time long enough for any widget test; a widget left waiting
  // ends in pc::Quit once it is over.
  void boot(const std::string& script = "wait 600000\n") {
    std::string error;
    host_ = pc::HeadlessHost::from_script(script, error);
    ASSERT_TRUE(host_) << error;
    pc::reset_machine(host_.get());
    driver_ = nullptr;
  }
  void SetUp() override { boot(); }
  void TearDown() override {
    driver_ = nullptr;
    pc::machine().host = nullptr;
  }

  static uint8_t ch(int x, int y) { return pc::machine().video.text[160 * y + 2 * x]; }
  static uint8_t attr(int x, int y) { return pc::machine().video.text[160 * y + 2 * x + 1]; }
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
  static std::string row(int y, int x0 = 0, int x1 = 79) { return row(screen(), y, x0, x1); }

  // Every visible cell gets a distinct mix of character and attribute.
  static void fill_pattern() {
    auto& t = pc::machine().video.text;
    for (int i = 0; i < 4000; ++i) t[i] = uint8_t(i * 7 + i / 160);
  }

  static void press(const std::vector<int>& keys) {
    for (int k : keys)
      if (k & 0x100)
        pc::machine().press_extended(uint8_t(k));
      else
        pc::machine().press_key(uint8_t(k), pc::scan_code_of(uint8_t(k)));
  }
  static void type(const std::string& text) {
    for (char c : text) press(std::vector<int>{uint8_t(c)});
  }

  // Drives a widget from the user tick: every few ticks the screen is taken
  // into shots, then the next group of keys is pressed. shots[i] is what was
  // on the screen before group i; the last shot follows the last group.
  void drive(std::vector<std::vector<int>> steps) {
    steps_ = std::move(steps);
    shots.clear();
    tick_ = 0;
    driver_ = this;
    pc::setvect(0x1C, [] {
      if (driver_) driver_->on_tick();
    });
  }
  std::vector<Screen> shots;

 private:
  void on_tick() {
    if (++tick_ % 3 != 0 || shots.size() > steps_.size()) return;
    shots.push_back(screen());
    if (shots.size() <= steps_.size()) press(steps_[shots.size() - 1]);
  }

  std::unique_ptr<pc::HeadlessHost> host_;
  std::vector<std::vector<int>> steps_;
  int tick_ = 0;
  static inline TextTest* driver_ = nullptr;
};
