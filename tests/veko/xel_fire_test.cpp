// Pictures, XEL files and the fire.
#include <cstdio>
#include <filesystem>

#include "radar.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "veko/fire.h"
#include "veko/xel.h"

namespace radar_test {
namespace {

class Xel : public Radar {
 protected:
  void SetUp() override {
    Radar::SetUp();
    // changed() counts the pixels that differ from this 3, so pictures counted with it need other
    // colours; the files written below use 9.
    barcolor(0, 0, 639, 479, 3, 0);
  }
  std::string file(const char* name) const { return dir_.file(name); }
  void write(const char* name, const std::vector<uint8_t>& bytes) const {
    support::write_file(file(name), bytes);
  }
  std::string read(const char* name) const { return support::read_file(file(name)); }

  static size_t changed() {
    size_t n = 0;
    for (uint32_t i = 0; i < 640 * 480; ++i) n += vram()[i] != 3;
    return n;
  }

  support::TempFolder dir_;
};

TEST_F(Xel, FirstPixelIsTheTransparentColour) {
  static unsigned char img[32][32];
  // img[0][0] is 7, which makes 7 the transparent colour. The other pixels hold 40 to 71 by row,
  // so none of them can be mistaken for 7 or for the background 3.
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 32; ++j) img[i][j] = uint8_t((i + j) % 3 == 0 ? 7 : 40 + i);
  outXEL(100, 50, img);
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 32; ++j) ASSERT_EQ(at(100 + j, 50 + i), img[i][j] == 7 ? 3 : img[i][j]);
  EXPECT_EQ(at(132, 50), 3);
  EXPECT_EQ(at(99, 50), 3);
}

TEST_F(Xel, BuiltInPicturesDrawTheirSizeAndClip) {
  EXPECT_EQ(XEL[0][0], 0);
  EXPECT_EQ(XEL35[0][0], 0);
  outXEL35(620, 470, XEL35);  // partly off the screen
  outXEL132x92(0, 0, XEL132x92);
  // The array has 132 rows of 92 columns, so drawn at (0, 0) its frame must end at x 91 and y 131.
  // The frame colour is sampled from the top row.
  const Box b = bbox(XEL132x92[0][3], 0, 0, 200, 200);  // the frame
  EXPECT_EQ(b.X, 91);
  EXPECT_EQ(b.Y, 131);
  EXPECT_GT(changed(), 92u * 132u / 2);
}

TEST_F(Xel, FileRoundTripAndSourceDump) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 21; ++j) at(200 + j, 100 + i) = uint8_t(10 * i + j);
  GETXEL(200, 100, 21, 4, file("a.xel").c_str());
  const std::string bytes = read("a.xel");
  // The file is a 4-byte header, width then height as 16-bit words with the low byte first,
  // followed by one byte a pixel: 4 + 21 * 4 = 88.
  ASSERT_EQ(bytes.size(), 4u + 21 * 4);
  // The length is passed explicitly because the header contains zero bytes, at which a plain C
  // string would end.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x15\0\x04\0", 4));
  barcolor(0, 0, 639, 479, 3, 0);
  LOADXEL(10, 20, file("a.xel").c_str());
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 21; ++j) ASSERT_EQ(at(10 + j, 20 + i), (10 * i + j) % 256);

  // Reads back the top row that LOADXEL has just drawn, which holds 0 to 20. The 21 values show
  // the line break after the twentieth.
  inXEL(10, 20, 21, 1, file("a.txt").c_str());
  EXPECT_EQ(read("a.txt"),
            "const unsigned char XEL[1][21]= // xel[1][21] \n{\n "
            "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,\n20\n};");
}

TEST_F(Xel, LoadDrawsAtMostWhatTheFileHolds) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // empty name: no file
    size_t drawn;
  };
  // The first four bytes are signed sizes: 0xFC 0xFF is a width of -4, and 0xFF 0x7F is 32767.
  // When the header promises more pixels than follow, the count drawn must equal the bytes
  // present, as with 5 bytes for a 3 x 3 picture.
  const Case cases[] = {
      {"missing", {}, 0},
      {"one byte", {5}, 0},
      {"header only", {4, 0, 4, 0}, 0},
      {"negative width", {0xFC, 0xFF, 2, 0, 9, 9, 9, 9}, 0},
      {"negative height", {2, 0, 0xFE, 0xFF, 9, 9, 9, 9}, 0},
      {"short rows", {3, 0, 3, 0, 9, 9, 9, 9, 9}, 5},
      {"huge", {0xFF, 0x7F, 0xFF, 0x7F, 9, 9, 9, 9, 9, 9, 9}, 7},
      {"whole", {2, 0, 2, 0, 9, 9, 9, 9}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    barcolor(0, 0, 639, 479, 3, 0);
    if (!c.bytes.empty()) write("x.xel", c.bytes);
    LOADXEL(300, 200, c.bytes.empty() ? file("none.xel").c_str() : file("x.xel").c_str());
    EXPECT_EQ(changed(), c.drawn);
    // Each case starts without the file; remove() also accepts that none was written.
    std::filesystem::remove(file("x.xel"));
  }
}

TEST_F(Xel, LoadClipsAtTheScreenEdge) {
  write("x.xel", {4, 0, 1, 0, 9, 9, 9, 9});
  // Only columns 637 to 639 are left on the row, so three of the four bytes show.
  LOADXEL(637, 479, file("x.xel").c_str());
  EXPECT_EQ(changed(), 3u);
  // This picture lies wholly off the screen, so the count stays at the 3 pixels from the load
  // before.
  LOADXEL(-32768, -32768, file("x.xel").c_str());
  EXPECT_EQ(changed(), 3u);
}

// ---- Fire ----

class Fire : public Radar {
 protected:
  void SetUp() override {
    Radar::SetUp();
    barcolor(0, 0, 639, 479, 5, 0);
    FireStatus = 1;
  }

  static Box burnt() { return bbox_not(5); }
  // The box starts inside out, so a screen wholly of colour c returns X = -1 below x = 640 and
  // empty() is true.
  static Box bbox_not(uint8_t c) {
    Box b{640, 480, -1, -1};
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (at(x, y) != c) {
          b.x = std::min(b.x, x);
          b.y = std::min(b.y, y);
          b.X = std::max(b.X, x);
          b.Y = std::max(b.Y, y);
        }
    return b;
  }
};

// For a width of 30 the drawn part starts 10 columns in, so x = -3 gives columns -3 + 10 = 7 to -3
// + 29 = 26. The last row is 20 - 1 = 19.
TEST_F(Fire, MainLoopFireBurnsInTheCorner) {
  FIRE_XEL(0.2f, -3, 0, 30, 20, 16, 1);
  const Box b = burnt();
  EXPECT_EQ(b.x, 7);
  EXPECT_EQ(b.X, 26);
  EXPECT_EQ(b.y, 7);
  EXPECT_EQ(b.Y, 19);
  for (int y = 7; y <= 19; ++y)
    for (int x = 7; x <= 26; ++x) {
      const uint8_t c = at(x, y);
      ASSERT_TRUE(c == 1 || (c >= 16 && c <= 23)) << x << "," << y << ": " << int(c);
    }
}

TEST_F(Fire, PaletteOfTheFire) {
  FIRE_XEL(0.2f, 0, 0, 30, 20, 100, 1);
  const auto& dac = pc::machine().dac.rgb;
  // Twelve entries start at the base colour 100, three bytes each. Red climbs from 11 to 55 over
  // the first five, drops to 30 at the sixth and climbs again to 60 at the twelfth.
  for (int i = 1; i <= 12; ++i) {
    const int e = 100 + i - 1;
    EXPECT_EQ(dac[3 * e], i <= 5 ? 11 * i : 5 * i) << e;
    EXPECT_EQ(dac[3 * e + 1], i) << e;
    EXPECT_EQ(dac[3 * e + 2], 0) << e;
  }
}

TEST_F(Fire, WaitingKeyStopsItBeforeDrawing) {
  pc::machine().press_key('a', 0x1E);
  // A marker value, so that the 1 found afterwards proves the buffer was reset even though nothing
  // was drawn.
  FirePos[0] = 77;
  FIRE_XEL(1.0f, 0, 0, 30, 20, 16, 1);
  EXPECT_TRUE(burnt().empty());
  EXPECT_EQ(FirePos[0], 1);  // the buffer was reset first
  // The fire only checks for the key and leaves it queued for the next reader.
  EXPECT_EQ(pc::getch(), 'a');
}

// The 400 x 80 request burns as a 300 x 50 one would: the last column is 299, the last row 49, and
// the left third, 100 columns, stays blank.
TEST_F(Fire, AreaIsLimitedToTheBuffer) {
  FIRE_XEL(0.3f, 0, 0, 400, 80, 16, 1);
  const Box b = burnt();
  EXPECT_EQ(b.x, 100);
  EXPECT_EQ(b.X, 299);
  EXPECT_EQ(b.y, 17);
  EXPECT_EQ(b.Y, 49);
}

TEST_F(Fire, NarrowAndTinyAreasStayInside) {
  struct Case {
    int16_t dx, dy;
  };
  for (const Case c :
       {Case{1, 1}, Case{2, 5}, Case{1, 50}, Case{300, 2}, Case{0, 0}, Case{-5, 9}}) {
    SCOPED_TRACE(c.dx * 1000 + c.dy);
    barcolor(0, 0, 639, 479, 5, 0);
    FIRE_XEL(0.5f, 100, 100, c.dx, c.dy, 16, 1);
    const Box b = burnt();
    // Drawing nothing is accepted for any size. For a width of 0 or less it is the only way to
    // pass, since no column is both at least 100 and below 100 + dx.
    if (b.empty()) continue;
    EXPECT_GE(b.x, 100);
    EXPECT_LT(b.X, 100 + c.dx);
    EXPECT_GE(b.y, 100);
    EXPECT_LT(b.Y, 100 + c.dy);
  }
}

TEST_F(Fire, FireRisesFromTheFuel) {
  FIRE_XEL(3.0f, 0, 0, 60, 50, 16, 1);
  // After 30 steps the heat has climbed above the fuel rows 45 to 48.
  int hot = 0;
  // Columns start at 20, a third of the width 60, where the drawn part begins. Colours 16 to 27
  // are the twelve fire entries from base 16, so background pixels of colour 5 do not count.
  for (int x = 20; x < 60; ++x) hot += at(x, 30) >= 16 && at(x, 30) <= 27;
  EXPECT_GT(hot, 0);
}

}  // namespace
}  // namespace radar_test
