// A fresh virtual PC in text mode, an empty record list, a scratch folder, and
// a driver that presses keys from the user tick while the code under test
// waits, taking the screen before each group of keys.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bexta/bexta.h"
#include "platform/machine/scan_codes.h"
#include "tests/support/files.h"
#include "tests/support/machine.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_screen.h"

constexpr int kUpKey = ext(pc::scan::kUp), kDownKey = ext(pc::scan::kDown),
              kLeftKey = ext(pc::scan::kLeft), kRightKey = ext(pc::scan::kRight),
              kHomeKey = ext(pc::scan::kHome), kEndKey = ext(pc::scan::kEnd),
              kDelKey = ext(pc::scan::kDel);

using Keys = std::vector<int>;
using support::read_file;
using support::write_file;

class BextaTest : public TextScreenTest {
 protected:
  void SetUp() override {
    machine_.start("wait 900000\n");
    bx::freeLIST(&DATA);
    CHANGED = false;
  }
  void TearDown() override {
    stop_driving();
    bx::freeLIST(&DATA);
  }

  std::string path(const std::string& name) const { return folder_.file(name); }

  // Appends a record after the last one; DATA is left on it.
  static bx::LIST* add(const char* name, const char* address = "", const char* notes = "",
                       int day = 0, int month = 0, int year = 0) {
    bx::tailLIST(&DATA);
    EXPECT_EQ(bx::pushLIST(&DATA, name, 0), 1);
    std::strcpy(DATA->name, address);
    std::strcpy(DATA->U, notes);
    DATA->key[0] = char(day);
    DATA->key[1] = char(month);
    DATA->code = int16_t(year);
    return DATA;
  }
  // Names of the records in list order.
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    bx::LIST* r = DATA;
    bx::headLIST(&r);
    for (; r; r = r->next) out.push_back(r->str);
    return out;
  }
  static bx::LIST* first() {
    bx::LIST* r = DATA;
    bx::headLIST(&r);
    return r;
  }

  // The text written at (x, y), up to its length.
  static std::string at(const Screen& s, int x, int y, const std::string& like) {
    return row(s, y, x, x + int(like.size()) - 1);
  }

  static Keys typed(const std::string& text) {
    Keys k;
    for (char c : text) k.push_back(uint8_t(c));
    return k;
  }

  // Runs fn while the tick presses the groups of keys one after another;
  // shots[i] is the screen before group i, the last one after the last
  // group. A run that would wait past the machine time ends in pc::Quit.
  template <class F>
  void drive(std::vector<Keys> steps, F fn) {
    TextScreenTest::drive(std::move(steps));
    try {
      fn();
    } catch (const pc::Quit&) {
      ADD_FAILURE() << "still waiting for keys after " << shots.size() << " shots";
    }
    stop_driving();
  }
  // Inside a drive: calls `change` once, from the tick that presses group
  // `step`, before the program reads those keys.
  void at_step(size_t step, std::function<void()> change) {
    hook_step_ = step;
    hook_ = std::move(change);
    hooked_ = this;
    chained_ = pc::getvect(0x1C);
    pc::setvect(0x1C, [] {
      chained_();
      if (hooked_->hook_ && hooked_->shots.size() == hooked_->hook_step_ + 1) {
        const std::function<void()> f = std::move(hooked_->hook_);
        hooked_->hook_ = nullptr;
        f();
      }
    });
  }
  support::TempFolder folder_;

 private:
  support::ScopedMachine machine_;
  size_t hook_step_ = 0;
  std::function<void()> hook_;
  static inline BextaTest* hooked_ = nullptr;
  static inline pc::isr chained_ = nullptr;
};
