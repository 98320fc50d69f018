// Lines, the line hit test, outlines, bars, ellipses, discs and swatches.
#include <algorithm>
#include <cmath>
#include <map>

#include "screen.h"

namespace svga_test {
namespace {

// Tests the drawing calls by what they change in video memory. SetUp keeps a copy of the fresh
// screen in blank, and drawn() returns the set of pixels that now differ from it, so a test that
// draws several cases copies blank back before each one. The XOR tests instead start from a
// pattern and expect a second identical call to restore it. The last two tests start the machine
// anew for each run, draw the same thing through two pixel writers and compare memory, bank and
// window.
class Draw : public Screen {
 protected:
  // The base SetUp has to come first, since blank must be a copy of the screen it leaves.
  void SetUp() override {
    Screen::SetUp();
    blank = vram();
  }
  // A pixel painted in the colour it already had is not reported, so colour 0 on the blank screen
  // goes unseen.
  Pixels drawn() const { return changed(blank); }
  pc::HugeBytes blank;
};

TEST_F(Draw, XorLineTwiceLeavesScreenAsBefore) {
  fill_pattern();
  const pc::HugeBytes before = vram();
  linecolor(0, 440, 640, 0, 15, 1);
  const Pixels once = changed(before);
  EXPECT_EQ(once.size(), 640u);  // 641 pixels, the one at x = 640 clipped
  EXPECT_TRUE(once.count({0, 440}));
  // At x = 639 the exact height is 440 - 639 * 440 / 640 = 0.69, so the row may be 1 or 0 and both
  // are accepted.
  EXPECT_TRUE(once.count({639, 1}) || once.count({639, 0}));
  linecolor(0, 440, 640, 0, 15, 1);
  EXPECT_EQ(vram(), before);
}

TEST_F(Draw, LinePixels) {
  struct Case {
    int16_t x1, y1, x2, y2;
    Pixels want;
  };
  // A line and its reverse must give the same set, so a tie goes to the same pixel from either
  // end. From (0, 0) to (4, 2) the exact y at x = 1 is 0.5 and row 1 is taken; at x = 3 it is 1.5
  // and row 2 is taken.
  const Case cases[] = {
      {5, 5, 5, 5, {{5, 5}}},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // ties step diagonally
      {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {10, 10, 12, 16, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {11, 14}, {12, 15}, {12, 16}}},
      {12, 16, 10, 10, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {11, 14}, {12, 15}, {12, 16}}},
      {3, 8, 6, 5, {{3, 8}, {4, 7}, {5, 6}, {6, 5}}},
      {7, 3, 7, 0, {{7, 0}, {7, 1}, {7, 2}, {7, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    vram() = blank;
    linecolor(c.x1, c.y1, c.x2, c.y2, 9, 0);
    EXPECT_EQ(drawn(), c.want);
  }
}

TEST_F(Draw, LineIsSameBothWaysWithOnePixelPerMajorStep) {
  // All ends lie on the screen, so nothing is clipped and the pixel count below can be exact.
  const int16_t lines[][4] = {{0, 0, 639, 479},
                              {100, 0, 540, 479},
                              {600, 13, 3, 400},
                              {320, 240, 321, 0},
                              {0, 479, 639, 478}};
  for (const auto& l : lines) {
    vram() = blank;
    linecolor(l[0], l[1], l[2], l[3], 1, 0);
    const Pixels forward = drawn();
    vram() = blank;
    linecolor(l[2], l[3], l[0], l[1], 1, 0);
    EXPECT_EQ(drawn(), forward);
    // One pixel for each step along the longer axis, plus the start: (600, 13) to (3, 400) is 597
    // across and 387 down, so 598 pixels.
    const size_t steps = size_t(std::max(std::abs(l[2] - l[0]), std::abs(l[3] - l[1])));
    EXPECT_EQ(forward.size(), steps + 1);
  }
}

TEST_F(Draw, LineColourIsSixteenBits) {
  // A line from a point to itself is one pixel. The colour argument is wider than a pixel, and the
  // byte in memory is its low half, 0x34.
  linecolor(1, 1, 1, 1, int16_t(0x1234), 0);
  EXPECT_EQ(at(1, 1), 0x34);
}

TEST(Inline, HitWithinTolerance) {
  struct Case {
    int16_t x1, y1, x2, y2, x, y, Z;
    int16_t want;
  };
  // Z bounds the vertical distance strictly: 3 rows away hits with Z 4 and misses with Z 3.
  // Sideways the slack is 2 columns whatever Z is: x = 102 hits past an end at 100 and 103 misses,
  // and 3 columns beside the upright line misses even with Z 9.
  const Case cases[] = {
      {0, 0, 100, 0, 50, 3, 4, 1},    {0, 0, 100, 0, 50, 3, 3, 0},
      {0, 0, 100, 0, 103, 0, 4, 0},   {0, 0, 100, 0, 102, 0, 4, 1},
      {0, 0, 100, 0, -2, -3, 4, 1},   {0, 0, 100, 0, 50, -4, 4, 0},
      {0, 0, 0, 100, 2, 100, 1, 1},   {0, 0, 0, 100, 3, 50, 9, 0},
      {10, 10, 10, 10, 10, 10, 0, 0},  // Z of 0 never hits
  };
  for (const Case& c : cases)
    EXPECT_EQ(Inlinecolor(c.x1, c.y1, c.x2, c.y2, c.x, c.y, c.Z), c.want)
        << c.x << "," << c.y << " Z " << c.Z;
}

TEST_F(Draw, DottedRectangleFollowsAbsoluteCoordinates) {
  rectcolor(10, 10, 20, 20, 3, 0, 2);
  // Dots fall where the coordinate itself is a multiple of the step, not counted from the corner.
  // The corners are even here, so this case alone does not show that they are drawn regardless.
  Pixels want = {{10, 10}, {10, 20}, {20, 10}, {20, 20}};
  for (int i = 12; i <= 18; i += 2) {
    want.insert({10, i});
    want.insert({20, i});
    want.insert({i, 10});
    want.insert({i, 20});
  }
  EXPECT_EQ(drawn(), want);

  vram() = blank;
  // The corners 11, 17 and 19 are not multiples of 3 and are still drawn; between them come 12, 15
  // and 18 across, and 12 and 15 down.
  rectcolor(11, 11, 19, 17, 3, 0, 3);
  EXPECT_EQ(drawn(), (Pixels{{11, 11},
                             {11, 17},
                             {19, 11},
                             {19, 17},
                             {11, 12},
                             {19, 12},
                             {11, 15},
                             {19, 15},
                             {12, 11},
                             {12, 17},
                             {15, 11},
                             {15, 17},
                             {18, 11},
                             {18, 17}}));
}

TEST_F(Draw, SolidRectangleAndStepZero) {
  // A step of 0 must give the same solid outline as 1: two rows of 5 and two side pixels, 12 in
  // all.
  for (int16_t step : {1, 0}) {
    vram() = blank;
    rectcolor(5, 6, 9, 8, 3, 0, step);
    EXPECT_EQ(drawn(), (Pixels{{5, 6},
                               {6, 6},
                               {7, 6},
                               {8, 6},
                               {9, 6},
                               {5, 7},
                               {9, 7},
                               {5, 8},
                               {6, 8},
                               {7, 8},
                               {8, 8},
                               {9, 8}}))
        << "step " << step;
  }
}

TEST_F(Draw, XorOutlineIsReversible) {
  fill_pattern();
  const pc::HugeBytes before = vram();
  rectcolor(30, 40, 300, 200, 0x33, 1, 4);
  // Without this check a call that draws nothing would pass the comparison after the second one.
  EXPECT_NE(vram(), before);
  rectcolor(30, 40, 300, 200, 0x33, 1, 4);
  EXPECT_EQ(vram(), before);
}

TEST_F(Draw, BarsAndRuns) {
  struct Case {
    const char* name;
    void (*draw)();
    Pixels want;
  };
  // Both ends of a run are included, and an end before its start draws nothing. The last argument
  // of lineXY and Putrow chooses a row (0) or a column (1). lineXY ignores the coordinate it has
  // no use for, such as Y = 9 in "row"; Putrow takes the two ends first and then the fixed
  // coordinate.
  const Case cases[] = {
      {"bar", [] { barcolor(3, 4, 5, 5, 7, 0); }, {{3, 4}, {4, 4}, {5, 4}, {3, 5}, {4, 5}, {5, 5}}},
      {"empty bar X < x", [] { barcolor(5, 4, 3, 5, 7, 0); }, {}},
      {"empty bar Y < y", [] { barcolor(3, 5, 5, 4, 7, 0); }, {}},
      {"row", [] { lineXY(3, 4, 5, 9, 7, 0, 0); }, {{3, 4}, {4, 4}, {5, 4}}},
      {"column", [] { lineXY(3, 4, 9, 6, 7, 0, 1); }, {{3, 4}, {3, 5}, {3, 6}}},
      {"empty row", [] { lineXY(5, 4, 3, 4, 7, 0, 0); }, {}},
      {"Putrow across", [] { Putrow(2, 4, 6, 7, 0); }, {{2, 6}, {3, 6}, {4, 6}}},
      {"Putrow down", [] { Putrow(2, 4, 6, 7, 1); }, {{6, 2}, {6, 3}, {6, 4}}},
      {"Putrow empty", [] { Putrow(4, 2, 6, 7, 0); }, {}},
      {"bar clipped",
       [] { barcolor(637, 478, 700, 500, 7, 0); },
       {{637, 478}, {638, 478}, {639, 478}, {637, 479}, {638, 479}, {639, 479}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vram() = blank;
    c.draw();
    EXPECT_EQ(drawn(), c.want);
  }
}

TEST_F(Draw, BarAcrossBanksAndXorBar) {
  barcolor(200, 100, 300, 104, 4, 0);  // rows 100-104 hold the bank end of row 102
  for (int y = 100; y <= 104; ++y)
    for (int x = 200; x <= 300; ++x) ASSERT_EQ(at(x, y), 4) << x << "," << y;
  // Row 102 starts at byte 65280, so the 64K bank ends after x = 255, inside this run. XOR with 1
  // turns the 4 of the first bar into 5 and the blank pixels into 1.
  barcolor(250, 102, 350, 102, 1, 1);
  EXPECT_EQ(at(250, 102), 5);
  EXPECT_EQ(at(301, 102), 1);
  // The first bar is 101 x 5 = 505 pixels; the second adds only columns 301 to 350, as its overlap
  // still differs from blank.
  EXPECT_EQ(drawn().size(), 101u * 5 + 50);
}

TEST_F(Draw, CirclefillRows) {
  circlefill(320, 240, 100, 6);
  std::map<int, std::pair<int, int>> rows;  // y -> leftmost, rightmost
  for (auto [x, y] : drawn()) {
    // The first pixel met in a row sets both ends of the span, and later ones can only widen it.
    auto [it, fresh] = rows.try_emplace(y, x, x);
    it->second.first = std::min(it->second.first, x);
    it->second.second = std::max(it->second.second, x);
  }
  ASSERT_EQ(rows.size(), 201u);
  EXPECT_EQ(rows.begin()->first, 140);
  EXPECT_EQ(rows.rbegin()->first, 340);
  size_t count = 0;
  for (auto [y, span] : rows) {
    // The centre is (320, 240), so the ends of a row add up to 640, and row y has its mirror at
    // 480 - y.
    EXPECT_EQ(span.first + span.second, 640) << "row " << y << " centred";
    EXPECT_EQ(rows.at(480 - y), span) << "row " << y << " mirrored";
    count += size_t(span.second - span.first + 1);
  }
  EXPECT_EQ(drawn().size(), count);  // every row is one run
  EXPECT_EQ(rows.at(240).second - rows.at(240).first, 200);
}

TEST_F(Draw, CirclefillSmallRadii) {
  struct Case {
    int16_t r;
    Pixels want;
  };
  const Case cases[] = {
      {-1, {}},
      {0, {{50, 60}}},
      {1, {{50, 59}, {49, 60}, {50, 60}, {51, 60}, {50, 61}}},
  };
  for (const Case& c : cases) {
    vram() = blank;
    circlefill(50, 60, c.r, 2);
    EXPECT_EQ(drawn(), c.want) << "R " << c.r;
  }
  // R = 3: half-widths of rows -3 to 3 from the rounded rotation.
  const int half[] = {1, 2, 3, 3, 3, 2, 1};
  Pixels disc;
  // half is indexed by row + 3: row -3 spans x 49 to 51 and row 0 spans 47 to 53.
  for (int row = -3; row <= 3; ++row)
    for (int x = -half[row + 3]; x <= half[row + 3]; ++x) disc.insert({50 + x, 60 + row});
  vram() = blank;
  circlefill(50, 60, 3, 2);
  EXPECT_EQ(drawn(), disc);
}

// The rows of the disc's rotation with the quotients taken by division, for
// every radius up to 300 and radii whose 16-bit terms wrap.
TEST_F(Draw, CirclefillQuotientsAreThoseOfDivision) {
  std::vector<int16_t> radii;
  for (int16_t r = 1; r <= 300; ++r) radii.push_back(r);
  // 1023 is the last radius whose R * 32 fits 16 bits (32736); 1024 already wraps to -32768.
  for (int16_t r : {1023, 1024, 1990, 5000, 20000, 32767}) radii.push_back(r);
  for (int16_t R : radii) {
    pc::HugeBytes want = blank;
    // Clips to the screen as the library is expected to. The arguments are 16 bits wide, so sums
    // such as 320 + A wrap before the clipping.
    auto row = [&](int16_t x1, int16_t x2, int16_t y) {
      if (x2 < x1 || y < 0 || y > 479) return;
      for (int x = std::max<int>(x1, 0); x <= std::min<int>(x2, 639); ++x) want[y * 640 + x] = 9;
    };
    // Coordinates are in 32nds of a pixel, starting at the top of the circle.
    int16_t X = 0, Y = int16_t(R * 32);
    // The cap ends the loop for radii whose wrapped terms might never reach the centre row.
    for (int32_t steps = 0; steps < 0x10000; ++steps) {
      const int16_t oX = X, oY = Y;
      X = int16_t(X + Y / R);
      // Uses the X just updated, not oX; with the old value the rows would come out differently.
      // For R = 3, (0, 96) becomes (32, 86) and then (60, 66).
      Y = int16_t(Y - X / R);
      if (Y != oY) {
        // Rounds the point before the step to whole pixels. For R = 3 the point (32, 86) gives A =
        // 48 / 32 = 1 and B = 102 / 32 = 3, so row 3 has half-width 1. A later, wider run may
        // cover the same row again, which does no harm in a solid colour.
        const int16_t A = int16_t(int16_t(oX + 16) / 32), B = int16_t(int16_t(oY + 16) / 32);
        row(int16_t(320 - A), int16_t(320 + A), int16_t(240 + B));
        row(int16_t(320 - A), int16_t(320 + A), int16_t(240 - B));
        if (B <= 0) break;
      }
    }
    vram() = blank;
    circlefill(320, 240, R, 9);
    ASSERT_TRUE(std::equal(want.begin(), want.begin() + 640 * 480, vram().begin())) << "R " << R;
  }
}

TEST_F(Draw, HugeRadiiEnd) {
  // R * 32 no longer fits 16 bits: the rotation may never reach the centre
  // row, and the 32-bit ellipse terms wrap.
  circlefill(320, 240, 1990, 7);
  ellipse(320, 240, 30000, 30000, 7);
  // Checks that both calls return and leave nothing but background and colour 7; the shape itself
  // is not tested here.
  for (uint32_t i = 0; i < 640 * 480; ++i) ASSERT_TRUE(vram()[i] == 0 || vram()[i] == 7);
}

TEST_F(Draw, DegenerateEllipseIsSegment) {
  // A horizontal radius of 0 leaves an upright segment of 2 * 5 + 1 = 11 pixels.
  ellipse(100, 200, 0, 5, 3);
  Pixels want;
  for (int y = 195; y <= 205; ++y) want.insert({100, y});
  EXPECT_EQ(drawn(), want);
  vram() = blank;
  ellipse(100, 200, 4, 0, 3);
  EXPECT_EQ(drawn(), (Pixels{{100, 200}}));  // b of 0: region 2 draws the centre only
}

TEST_F(Draw, CircleOutline) {
  circle(300, 250, 150, 5);
  const Pixels p = drawn();
  for (auto [x, y] : p) {
    const int dx = x - 300, dy = y - 250;
    const int d2 = dx * dx + dy * dy;
    // Squares are compared to stay in integers: each pixel lies within one pixel of radius 150.
    EXPECT_GE(d2, 149 * 149) << x << "," << y;
    EXPECT_LE(d2, 151 * 151) << x << "," << y;
    EXPECT_TRUE(p.count({600 - x, y}) && p.count({x, 500 - y})) << x << "," << y;
  }
  for (auto xy : {std::pair{300, 100}, {300, 400}, {150, 250}, {450, 250}})
    EXPECT_TRUE(p.count(xy));
  // No gaps: every column from 150 to 450 is touched.
  std::set<int> columns;
  for (auto [x, y] : p) columns.insert(x);
  EXPECT_EQ(columns.size(), 301u);
}

TEST_F(Draw, ColourTableSwatches) {
  colortable(60, 457, 477);
  const Pixels p = drawn();  // colour 0 at x 60-61 matches the blank screen
  int minx = 640, maxx = 0, miny = 480, maxy = 0;
  for (auto [x, y] : p) {
    minx = std::min(minx, x), maxx = std::max(maxx, x);
    miny = std::min(miny, y), maxy = std::max(maxy, y);
  }
  EXPECT_EQ(minx, 62);
  EXPECT_EQ(maxx, 570);
  EXPECT_EQ(miny, 457);
  EXPECT_EQ(maxy, 477);
  // Colour i takes the two columns from 60 + 2 * i. Colour 254 is checked apart because it is
  // three columns wide, 568 to 570.
  for (int i = 0; i < 254; ++i) {
    EXPECT_EQ(at(60 + 2 * i, 470), i);
    EXPECT_EQ(at(61 + 2 * i, 470), i);
  }
  EXPECT_EQ(at(568, 457), 254);
  EXPECT_EQ(at(569, 457), 254);
  EXPECT_EQ(at(570, 477), 254);
  // Columns 60 to 570 are 511, less the two of colour 0 that cannot be seen, over 21 rows.
  EXPECT_EQ(p.size(), 21u * (511 - 2));
}

TEST(Shapes, RectMoves) {
  RECT r;
  EXPECT_EQ((std::vector<int>{r.x, r.y, r.X, r.Y}), (std::vector<int>{0, 0, 639, 479}));
  // With 1 the point becomes the bottom-right corner, with 0 the top-left one. The extent is kept:
  // 100 - 639 = -539 here, and 5 + 639 = 644 below.
  r.moveto(100, 100, uint8_t(1));
  EXPECT_EQ((std::vector<int>{r.x, r.y, r.X, r.Y}), (std::vector<int>{-539, -379, 100, 100}));
  r.moveto(5, 6, uint8_t(0));
  EXPECT_EQ((std::vector<int>{r.x, r.y, r.X, r.Y}), (std::vector<int>{5, 6, 644, 485}));
}

TEST_F(Draw, XorBarMovesAsCursor) {
  fill_pattern();
  const pc::HugeBytes before = vram();
  BARCOLOR bar(0, 0, 9, 1, 0xFF);
  bar.settype(1);
  bar.show(100, 50, 0);
  // XOR with 0xFF inverts every bit, so the result can be foretold from the background.
  EXPECT_EQ(at(100, 50), uint8_t(~before[50 * 640 + 100]));
  EXPECT_EQ(at(109, 51), uint8_t(~before[51 * 640 + 109]));
  EXPECT_EQ(changed(before).size(), 20u);
  bar.show();  // erase in place
  EXPECT_EQ(vram(), before);
  // The colour and type change only after the erase, since an XOR bar is removed only by the same
  // colour in the same place.
  bar.setcolor(3);
  bar.settype(0);
  bar.show(20, 30, 1);  // bottom-right corner at (20, 30)
  EXPECT_EQ(at(11, 29), 3);
  EXPECT_EQ(at(20, 30), 3);
  // The bar covers x 11 to 20 and y 29 to 30. The count of 20 also relies on no background pixel
  // there being 3 already.
  EXPECT_EQ(changed(before).size(), 20u);
}

// Writes the same pixels as PutPixel640x480x256 but has another address, so drawing code that
// looks at Putpixel does not find the library's own writer there.
void one_by_one(int16_t x, int16_t y, int32_t color, uint8_t XOR) {
  PutPixel640x480x256(x, y, color, XOR);
}

TEST_F(Draw, RunsMatchThePixelByPixelWriter) {
  struct Case {
    const char* name;
    uint16_t mode;
    int16_t clip[4];
    void (*draw)();
  };
  const Case cases[] = {
      {"whole screen", 0x101, {0, 0, 639, 479}, [] { barcolor(0, 0, 639, 479, 0x1234, 0); }},
      {"xor across a bank end",
       0x101,
       {0, 0, 639, 479},
       [] { barcolor(-20, 95, 700, 110, 0x5A, 1); }},
      {"viewport", 0x101, {100, 50, 300, 200}, [] { barcolor(0, 0, 639, 479, 9, 0); }},
      {"outside the viewport",
       0x101,
       {100, 50, 300, 200},
       [] { barcolor(301, 0, 639, 479, 9, 0); }},
      {"viewport off the screen",
       0x101,
       {-5, -5, 700, 500},
       [] { barcolor(-3, -2, 645, 3, 4, 1); }},
      {"rows and lines",
       0x101,
       {0, 0, 639, 479},
       [] {
         // The reversed ends make this run and the lineXY below empty. The other two cross bank
         // ends: row 102 after x = 255, and row 307 after x = 127, the latter drawn from right to
         // left.
         Putrow(600, 10, 102, 3, 0);
         Putrow(10, 600, 102, 3, 0);
         lineXY(630, 204, 20, 0, 6, 1, 0);
         linecolor(500, 307, 2, 307, 8, 0);
       }},
      {"short rows of every length, solid and xor",
       0x101,
       {0, 0, 639, 479},
       [] {
         // Lengths 1 to 20 are drawn once with a fixed left end and once with a fixed right end,
         // so both the start and the finish of a run fall at varying offsets.
         for (int16_t n = 1; n <= 20; ++n) {
           put_run(100, int16_t(99 + n), int16_t(10 + n), n, 0);
           put_run(int16_t(300 - n), 299, int16_t(10 + n), 0x77, 1);
         }
         // 65535 % 640 is 255, the last column of the bank in row 102, so this run covers x 252 to
         // 260 on both sides of the boundary.
         put_run(int16_t(65535 % 640 - 3), int16_t(65535 % 640 + 5), 102, 6, 0);
       }},
      {"mode 103h rows split by banks",
       0x103,
       {0, 0, 799, 599},
       [] { barcolor(0, 70, 799, 90, 0xC3, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct After {
      pc::HugeBytes vram;
      uint16_t bank;
      uint32_t window;
    };
    auto run = [&](PutPixelFn writer) {
      start(c.mode);
      // Fills all of video memory, not only the visible part, so that a stray write beyond the
      // screen shows up too.
      for (uint32_t i = 0; i < pc::Video::kVramBytes; ++i) vram()[i] = uint8_t(i * 7 + i / 640);
      Setviewport(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
      // Both pointers are switched together, after the mode and viewport are set, and put back
      // after drawing because they are global and outlive the run.
      Putpixel = putpixel = writer;
      c.draw();
      Putpixel = putpixel = PutPixel640x480x256;
      // The bank and window are compared as well, since a faster path must leave the same bank
      // selected for whatever draws next.
      return After{vram(), CurrentBank, pc::machine().video.window_pos[0]};
    };
    const After want = run(one_by_one);
    const After got = run(PutPixel640x480x256);
    EXPECT_TRUE(got.vram == want.vram);
    EXPECT_EQ(got.bank, want.bank);
    EXPECT_EQ(got.window, want.window);
  }
}

// The shapes through the inline 640 x 480 pen against the same shapes a
// pixel at a time through Putpixel: the same VRAM, written marks, bank and
// window, on any clip box, across bank ends, in XOR, at any radius.
TEST_F(Draw, ShapesMatchThePixelByPixelWriter) {
  struct Clip {
    const char* name;
    int16_t box[4];
  };
  // At 640 bytes a row the 64K banks end within rows 102, 204 and 307, which the third box takes
  // in.
  const Clip clips[] = {
      {"whole screen", {0, 0, 639, 479}},
      {"viewport", {100, 50, 300, 200}},
      {"viewport across bank ends", {0, 95, 639, 310}},
      {"viewport off the screen", {-5, -5, 700, 500}},
  };
  struct Shape {
    const char* name;
    void (*draw)();
  };
  const Shape shapes[] = {
      {"range rings across two bank ends",
       [] {
         // The ring of radius 100 spans rows 70 to 270 and so meets the bank ends in rows 102 and
         // 204.
         for (int16_t r : {100, 75, 50, 25, 101, 102}) circle(488, 170, r, 8);
       }},
      {"ellipses cut by each side",
       [] {
         ellipse(5, 240, 40, 30, 3);
         ellipse(635, 240, 40, 30, 4);
         ellipse(320, 3, 60, 25, 5);
         ellipse(320, 476, 60, 25, 6);
         // Spans x 80 to 140 and y 30 to 90, so the corner of the viewport at (100, 50) cuts it.
         ellipse(110, 60, 30, 30, 7);
       }},
      {"radii 0, 1, 2",
       [] {
         for (int16_t r = 0; r <= 2; ++r) {
           circle(int16_t(200 + 10 * r), 102, r, 9);
           // The radii run through (0, 2), (1, 1) and (2, 0), which takes in both degenerate
           // forms.
           ellipse(int16_t(300 + 10 * r), 204, r, int16_t(2 - r), 9);
           circlefill(int16_t(400 + 10 * r), 307, r, 10);
         }
       }},
      {"huge radii",
       [] {
         ellipse(320, 240, 30000, 30000, 11);
         ellipse(320, 240, 700, 20, 12);
         // The centre is off the screen, but the arc still crosses it: the top-left corner is
         // about 360 away and the bottom-right about 1160.
         circle(-300, -200, 900, 13);
       }},
      {"lines every way across bank ends",
       [] {
         for (int i = 0; i < 24; ++i) {
           // The factor is 15 degrees in radians, so 24 spokes make a full turn; many of them end
           // outside the screen.
           const double a = i * 0.2617993878;
           linecolor(320, 204, int16_t(320 + 400 * std::cos(a)), int16_t(204 + 300 * std::sin(a)),
                     int16_t(14 + i), 0);
         }
         linecolor(-50, 100, 700, 110, 1, 0);
       }},
      {"xor lines and outlines",
       [] {
         // In XOR a pixel written twice goes back to its old colour, so these shapes reveal a
         // pixel that one writer touches more often than the other.
         linecolor(0, 0, 639, 479, 0x5A, 1);
         linecolor(639, 0, 0, 479, 0x5A, 1);
         linecolor(10, 300, 20, 90, 0x33, 1);
         rectcolor(50, 90, 600, 320, 0x0F, 1, 3);
         lineXY(300, 80, 300, 330, 0x21, 1, 1);
       }},
      {"discs and marks",
       [] {
         circlefill(488, 170, 100, 2);
         circlefill(630, 470, 30, 3);
         set4pixels(7, 9, 320, 102, 4);
       }},
  };
  for (const Clip& clip : clips)
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(std::string(clip.name) + ", " + shape.name);
      struct After {
        pc::HugeBytes vram;
        // Compared beside vram because a write that stores the value already there leaves no trace
        // in the pixels.
        std::vector<uint8_t> written;
        uint16_t bank;
        uint32_t window;
      };
      auto run = [&](PutPixelFn writer) {
        start(0x101);
        fill_pattern();
        Setviewport(clip.box[0], clip.box[1], clip.box[2], clip.box[3]);
        Putpixel = putpixel = writer;
        shape.draw();
        Putpixel = putpixel = PutPixel640x480x256;
        const pc::Video& v = pc::machine().video;
        // The results are copied before reset_library, so that the reset cannot affect what is
        // compared.
        After after{v.vram, v.written, CurrentBank, v.window_pos[0]};
        reset_library();
        return after;
      };
      const After want = run(one_by_one);
      const After got = run(PutPixel640x480x256);
      EXPECT_TRUE(got.vram == want.vram);
      EXPECT_TRUE(got.written == want.written);
      EXPECT_EQ(got.bank, want.bank);
      EXPECT_EQ(got.window, want.window);
    }
}

}  // namespace
}  // namespace svga_test
