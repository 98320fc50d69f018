// A fresh machine in mode 101h for the dialogs, driven by a script of timed input and dumps.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"
#include "svga/font.h"
#include "svga/ms_vbe.h"
#include "svga/vbe_list.h"
#include "svga/vbe_pop.h"
#include "svga/vbe_svga.h"
#include "tests/support/gui_machine.h"

namespace dialogs_test {

namespace fs = std::filesystem;

using Screen = std::vector<uint8_t>;

struct Box {
  int x, y, X, Y;
  bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "(" << b.x << ", " << b.y << ")-(" << b.X << ", " << b.Y << ")";
}

inline uint8_t& px(int x, int y) {
  return pc::machine().video.vram[size_t(y) * 640 + size_t(x)];
}

inline Screen screen() {
  const auto& v = pc::machine().video.vram;
  return {v.begin(), v.begin() + 640 * 480};
}

// Every pixel a value that depends on its place, below 100.
inline void pattern() {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) px(x, y) = uint8_t((x * 7 + y * 13) % 97 + 1);
}

// Bounding box of the pixels that differ between two screens; x = 640 when none do.
inline Box changed(const Screen& a, const Screen& b) {
  Box r{640, 480, -1, -1};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (a[size_t(y) * 640 + size_t(x)] != b[size_t(y) * 640 + size_t(x)]) {
        r.x = std::min(r.x, x);
        r.y = std::min(r.y, y);
        r.X = std::max(r.X, x);
        r.Y = std::max(r.Y, y);
      }
  return r;
}

inline Screen region(const Screen& s, int x, int y, int X, int Y) {
  Screen r;
  for (int j = y; j <= Y; ++j)
    for (int i = x; i <= X; ++i) r.push_back(s[size_t(j) * 640 + size_t(i)]);
  return r;
}

inline std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// The files in the private temporary directory of the screen files.
inline std::vector<std::string> temp_files() {
  std::vector<std::string> names;
  const fs::path dir = fs::path(pc::temp_path("x")).parent_path();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    names.push_back(e.path().filename().string());
  return names;
}

// Script lines: each key after a pause, so that keys discarded after a scroll are not lost.
inline std::string keys(std::initializer_list<const char*> ks, int gap_ms = 20) {
  std::string s;
  for (const char* k : ks) s += "wait " + std::to_string(gap_ms) + "\nkey " + k + "\n";
  return s;
}

class DialogTest : public ::testing::Test {
 protected:
  // The script runs from time 0; a long wait at its end keeps the machine alive.
  void boot(const std::string& script) {
    boot_gui(script + "wait 600000\n", host_);
    if (HasFatalFailure()) return;
    Setviewport(0, 0, 639, 479);
  }
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = fs::temp_directory_path() / ("veko_dialogs_" + std::to_string(getpid()) + "_" + name);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (pc::machine().host) {
      EXPECT_TRUE(temp_files().empty()) << "left behind: " << temp_files().front();
    }
    pc::machine().host = nullptr;
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A script line that dumps the screen to a file of this test.
  std::string dump(const std::string& name) const {
    return "dump " + (dir_ / name).string() + "\n";
  }
  Screen dumped(const std::string& name) const {
    const std::string s = read_file(dir_ / name);
    EXPECT_EQ(s.size(), 640u * 480u) << name;
    return {s.begin(), s.end()};
  }

  fs::path dir_;
  std::unique_ptr<pc::HeadlessHost> host_;
};

}  // namespace dialogs_test
