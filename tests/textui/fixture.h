// A fresh virtual PC in text mode, with helpers to read cells and to drive
// the widgets from the user tick.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/machine.h"
#include "tests/support/text_screen.h"
#include "textui/vd_ega.h"

class TextTest : public TextScreenTest {
 protected:
  // Machine time long enough for any widget test; a widget left waiting
  // ends in pc::Quit once it is over.
  void boot(const std::string& script = "wait 600000\n") {
    machine_.start(script);
    stop_driving();
  }
  void SetUp() override { boot(); }
  void TearDown() override { stop_driving(); }

  // The cells as they are now.
  using TextScreenTest::attr;
  using TextScreenTest::ch;
  using TextScreenTest::row;
  static uint8_t ch(int x, int y) { return pc::machine().video.text[160 * y + 2 * x]; }
  static uint8_t attr(int x, int y) { return pc::machine().video.text[160 * y + 2 * x + 1]; }
  static std::string row(int y, int x0 = 0, int x1 = 79) { return row(screen(), y, x0, x1); }

  // Every visible cell gets a distinct mix of character and attribute.
  static void fill_pattern() {
    auto& t = pc::machine().video.text;
    for (int i = 0; i < 4000; ++i) t[i] = uint8_t(i * 7 + i / 160);
  }

  static void type(const std::string& text) {
    for (char c : text) press(std::vector<int>{uint8_t(c)});
  }

 private:
  support::ScopedMachine machine_;
};
