// A fresh machine in mode 101h for the toolkit's dialogs, driven by a script of timed input and
// dumps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "svga/font.h"
#include "svga/ms_vbe.h"
#include "svga/vbe_color.h"
#include "svga/vbe_list.h"
#include "svga/vbe_pop.h"
#include "svga/vbe_svga.h"
#include "tests/support/files.h"
#include "tests/support/gui_machine.h"
#include "tests/support/temp_folder.h"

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

using support::read_file;

// A dumped screen.
inline Screen read_screen(const std::string& path) {
  const std::string s = read_file(path);
  EXPECT_EQ(s.size(), 640u * 480u) << path;
  return {s.begin(), s.end()};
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
    support::start_gui(machine_, script + "wait 600000\n");
    if (HasFatalFailure()) return;
    Setviewport(0, 0, 639, 479);
  }
  void TearDown() override {
    if (machine_) {
      const std::vector<std::string> left = support::platform_temp_files();
      EXPECT_TRUE(left.empty()) << "left behind: " << left.front();
    }
  }

  // A script line that dumps the screen to a file of this test.
  std::string dump(const std::string& name) const {
    return "dump " + (dir_ / name).string() + "\n";
  }
  Screen dumped(const std::string& name) const { return read_screen(dir_ / name); }
  pc::HeadlessHost& host() const { return machine_.host(); }

  support::TempFolder folder_;
  const fs::path& dir_ = folder_.path();

 private:
  support::ScopedMachine machine_;
};

}  // namespace dialogs_test
