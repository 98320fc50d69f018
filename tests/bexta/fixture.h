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
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bexta/bexta.h"
#include "platform/headless.h"
#include "platform/machine.h"

// An extended key in a key list: ext(72) is 0 then 72.
constexpr int ext(int scan) {
  return 0x100 | scan;
}
constexpr int kUpKey = ext(72), kDownKey = ext(80), kHomeKey = ext(71), kEndKey = ext(79),
              kDelKey = ext(83);

using Screen = std::vector<uint8_t>;  // the 4000 visible cell bytes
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

class BextaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    host_ = pc::HeadlessHost::from_script("wait 900000\n", error);
    ASSERT_TRUE(host_) << error;
    pc::reset_machine(host_.get());
    bx::freeLIST(&DATA);
    char tmpl[] = "/tmp/bexta-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    driver_ = nullptr;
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
  // The text written at (x, y), up to its length.
  static std::string at(const Screen& s, int x, int y, const std::string& like) {
    return row(s, y, x, x + int(like.size()) - 1);
  }

  static void press(const Keys& keys) {
    for (int k : keys)
      if (k & 0x100)
        pc::machine().press_extended(uint8_t(k));
      else
        pc::machine().press_key(uint8_t(k), pc::scan_code_of(uint8_t(k)));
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
    steps_ = std::move(steps);
    shots.clear();
    tick_ = 0;
    driver_ = this;
    pc::setvect(0x1C, [] {
      if (driver_) driver_->on_tick();
    });
    try {
      fn();
    } catch (const pc::Quit&) {
      ADD_FAILURE() << "still waiting for keys after " << shots.size() << " shots";
    }
    driver_ = nullptr;
  }
  std::vector<Screen> shots;
  std::string dir_;

 private:
  void on_tick() {
    if (++tick_ % 3 != 0 || shots.size() > steps_.size()) return;
    shots.push_back(screen());
    if (shots.size() <= steps_.size()) press(steps_[shots.size() - 1]);
  }

  std::unique_ptr<pc::HeadlessHost> host_;
  std::vector<Keys> steps_;
  int tick_ = 0;
  static inline BextaTest* driver_ = nullptr;
};
