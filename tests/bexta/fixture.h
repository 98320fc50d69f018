// A fresh virtual PC in text mode, an empty record list, a scratch folder, and
// a driver that presses keys from the user tick while the code under test
// waits, taking the screen before each group of keys.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bexta/bexta.h"
#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"
#include "tests/support/text_screen.h"

constexpr int kUpKey = ext(72), kDownKey = ext(80), kHomeKey = ext(71), kEndKey = ext(79),
              kDelKey = ext(83);

using Keys = std::vector<int>;

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The private temporary folder of this test process goes at exit.
struct TempFolderCleanup {
  ~TempFolderCleanup() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(pc::temp_path("x")).parent_path(), ec);
  }
};
inline TempFolderCleanup temp_folder_cleanup;

class BextaTest : public TextScreenTest {
 protected:
  void SetUp() override {
    std::string error;
    host_ = pc::HeadlessHost::from_script("wait 900000\n", error);
    ASSERT_TRUE(host_) << error;
    pc::reset_machine(host_.get());
    bx::freeLIST(&DATA);
    CHANGED = false;
    char tmpl[] = "/tmp/bexta-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    stop_driving();
    bx::freeLIST(&DATA);
    pc::machine().host = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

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
  std::string dir_;

 private:
  std::unique_ptr<pc::HeadlessHost> host_;
  size_t hook_step_ = 0;
  std::function<void()> hook_;
  static inline BextaTest* hooked_ = nullptr;
  static inline pc::isr chained_ = nullptr;
};
