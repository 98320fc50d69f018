// The test program run whole under the headless host, in a scratch directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "svga/vbe_svga.h"
#include "tests/support/program_run.h"

int pixen_main(int argc, char** argv);

namespace pixen_test {
namespace {

class Pixen : public ::testing::Test {
 protected:
  // The whole program with the library's bank and viewport as a program finds them.
  int run(const std::string& script) {
    CurrentBank = 0;
    Setviewport(0, 0, 639, 479);
    return program_.run(script);
  }
  // Three keys 100 ms apart with a dump before each, one during the pan
  // (display start near (300, 300)), then the palette 1.5 s into the fade.
  int run() {
    return run(
        "wait 50\ndump d1\nwait 50\nkey a\nwait 100\ndump d2\nkey b\nwait 100\n"
        "dump d3\nkey c\nwait 1502\ndump pan\nwait 10000\npalette fade\nwait 30000\n");
  }
  static std::vector<uint8_t> rows(const std::vector<uint8_t>& d, int y1, int y2) {
    return std::vector<uint8_t>(d.begin() + y1 * 640, d.begin() + (y2 + 1) * 640);
  }

  std::vector<uint8_t> read_file(const std::string& name) const { return program_.bytes(name); }
  std::string file(const std::string& name) const { return program_.file(name); }
  static pc::HugeBytes& vram() { return pc::machine().video.vram; }

  support::ProgramRun program_{pixen_main};
};

TEST_F(Pixen, RunsItsSequence) {
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(pc::machine().video.mode, 3);

  const std::vector<uint8_t> kel = read_file("kel.img");
  const std::vector<uint8_t> d1 = read_file("d1"), d2 = read_file("d2"), d3 = read_file("d3");
  ASSERT_EQ(kel.size(), 160801u);
  ASSERT_EQ(d1.size(), 307200u);
  ASSERT_EQ(d2.size(), 307200u);
  ASSERT_EQ(d3.size(), 307200u);

  // First picture: the box file is its top-left square.
  for (int y = 0; y <= 400; ++y)
    ASSERT_TRUE(
        std::equal(kel.begin() + y * 401, kel.begin() + y * 401 + 401, d1.begin() + y * 640));
  EXPECT_EQ(d1[150 * 640 + 120], 4);      // first bar
  EXPECT_EQ(d1[350 * 640 + 300], 1);      // XOR bar over the background
  EXPECT_EQ(d1[250 * 640 + 300], 4 ^ 1);  // ... and over the first bar

  // Second picture on colour 9; the third has the square over it at (200, 50).
  EXPECT_EQ(d2[10 * 640 + 600], 9);
  EXPECT_EQ(d2[300 * 640 + 30], 12);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool in_square = x >= 200 && x <= 600 && y >= 50 && y <= 450;
      const uint8_t want = in_square ? kel[(y - 50) * 401 + (x - 200)] : d2[y * 640 + x];
      ASSERT_EQ(d3[y * 640 + x], want) << x << "," << y;
    }

  // Swatch strip along the bottom, x 60 to 570.
  auto& v = vram();
  EXPECT_EQ(v[470 * 640 + 60], 0);
  EXPECT_EQ(v[470 * 640 + 62], 1);
  EXPECT_EQ(v[457 * 640 + 570], 254);
  EXPECT_EQ(v[477 * 640 + 571], d3[477 * 640 + 571]);
  EXPECT_EQ(v[456 * 640 + 300], d3[456 * 640 + 300]);

  // The pan shows memory past the screen: the rest of bank 4 (colour 9),
  // then untouched memory (0).
  const std::vector<uint8_t> pan = read_file("pan");
  ASSERT_EQ(pan.size(), 307200u);
  EXPECT_EQ(rows(pan, 190, 200), std::vector<uint8_t>(11 * 640, 9));
  EXPECT_EQ(rows(pan, 230, 479), std::vector<uint8_t>(250 * 640, 0));

  // About 14 of the fade's 21 steps of 3 have run; the mode set at the end
  // reloads the default table.
  const std::vector<uint8_t> fade = read_file("fade");
  ASSERT_EQ(fade.size(), 768u);
  EXPECT_GE(fade[15 * 3], 63 - 3 * 16);
  EXPECT_LE(fade[15 * 3], 63 - 3 * 12);
  EXPECT_EQ(fade[15 * 3], fade[15 * 3 + 2]);
  EXPECT_EQ(fade[0], 0);
  EXPECT_EQ(pc::machine().dac.rgb, pc::vga_default_palette());
}

TEST_F(Pixen, RunsOnWhenBoxFileCannotBeCreated) {
  std::filesystem::create_directory(file("kel.img"));
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(read_file("d3"), read_file("d2"));  // nothing restored
  EXPECT_TRUE(std::filesystem::is_directory(file("kel.img")));
}

TEST_F(Pixen, KeyDuringFadeStopsItAndRestoresMode) {
  // The pan takes 10 s after the third key and the fade about 2.2 s more; a
  // key 0.6 s into the fade ends the program before the next palette dump.
  const int status =
      run("wait 10\nkey a\nwait 10\nkey b\nwait 10\nkey c\nwait 10600\n"
          "key x\nwait 1000\npalette later\nwait 60000\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pc::machine().video.mode, 3);
  ASSERT_EQ(pc::machine().keyboard.bytes.size(), 1u);  // the key stays unread
  EXPECT_EQ(pc::machine().keyboard.bytes.front().value, 'x');
  EXPECT_FALSE(std::filesystem::exists(file("later")));
}

TEST_F(Pixen, EndOfInputRestoresMode) {
  EXPECT_EQ(run("wait 10\nkey a\nwait 10\n"), 124);
  EXPECT_EQ(pc::machine().video.mode, 3);
}

}  // namespace
}  // namespace pixen_test
