/*
 * Checks how the emulated picture gets to the window: choosing a scale, placing the picture,
 * mapping window points back to it, scaling pixels and painting only what changed. The geometry
 * and pixel tests call plain functions on small tables. The damage tests need a running machine:
 * they set a mode, call take_damage() once to get a baseline, change something, and call it again.
 * Each call compares with the one before and leaves its areas and palette indices in
 * machine().damage, so the order of looks and changes decides the result.
 */
#include "platform/hosts/view.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "platform/machine/machine.h"
#include "tests/support/machine.h"

namespace pc {
namespace {

TEST(View, ScaleFitsTheUsableArea) {
  struct Case {
    int avail_w, avail_h, want;
  };
  // The scale is the largest whole number that fits both ways: 2560x1440 allows 4 across but 3
  // down, so 3. One pixel short of 1280 or 960 drops it to 1, which is also the floor when nothing
  // fits.
  const Case cases[] = {
      {1920, 1050, 2}, {1280, 960, 2}, {1279, 960, 1}, {1280, 959, 1},
      {2560, 1440, 3}, {800, 400, 1},  {0, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fit_scale(640, 480, c.avail_w, c.avail_h), c.want) << c.avail_w << "x" << c.avail_h;
}

TEST(View, ScreenIsCentredAtAWholeScaleOrShrunkToFit) {
  struct Case {
    int w, h, out_w, out_h;
    ViewRect want;
  };
  // The smaller of the two ratios counts, cut to a whole number when it is at least 1. For 640x400
  // in 1280x960 that is 2, giving 800 rows and a bar of (960 - 800) / 2 = 80. In 1000x300 it is
  // 300 / 480 = 0.625, kept as a fraction, giving 400x300 at x = 300.
  const Case cases[] = {
      {640, 480, 1280, 960, {0, 0, 1280, 960}},
      {640, 400, 1280, 960, {0, 80, 1280, 800}},  // text mode in a graphics-sized window
      {640, 480, 1920, 1080, {320, 60, 1280, 960}},
      {640, 480, 1000, 500, {180, 10, 640, 480}},  // 1.04: whole scale 1, black bars
      {640, 480, 320, 480, {0, 120, 320, 240}},    // too narrow: shrunk, aspect kept
      {640, 480, 1000, 300, {300, 0, 400, 300}},   // too low
  };
  for (const Case& c : cases)
    EXPECT_EQ(place_screen(c.w, c.h, c.out_w, c.out_h), c.want) << c.out_w << "x" << c.out_h;
}

TEST(View, WindowPointsMapToScreenPixels) {
  struct Case {
    ViewRect r;
    int w, h, x, y, want_x, want_y;
  };
  // Points in the bars are clamped to the nearest edge of the picture. Inside, the offset is
  // scaled and rounded down: y = 481 gives (481 - 80) * 400 / 800 = 200. Shrunk to half, the last
  // window column 319 maps to 638, not 639.
  const Case cases[] = {
      {{0, 80, 1280, 800}, 640, 400, 0, 80, 0, 0},
      {{0, 80, 1280, 800}, 640, 400, 1279, 879, 639, 399},
      {{0, 80, 1280, 800}, 640, 400, 641, 481, 320, 200},
      {{0, 80, 1280, 800}, 640, 400, 5, 10, 2, 0},          // in the bar above
      {{0, 80, 1280, 800}, 640, 400, 1279, 959, 639, 399},  // in the bar below
      {{320, 60, 1280, 960}, 640, 480, 319, 59, 0, 0},      // left of and above it
      {{0, 120, 320, 240}, 640, 480, 319, 359, 638, 478},   // shrunk
  };
  for (const Case& c : cases) {
    // No case expects -1, so an output left unwritten fails.
    int sx = -1, sy = -1;
    screen_point(c.r, c.w, c.h, c.x, c.y, sx, sy);
    EXPECT_EQ(sx, c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(sy, c.want_y) << c.x << "," << c.y;
  }
}

TEST(View, ScalingRepeatsEachPixelAndLeavesTheRestAlone) {
  // A 3 x 2 picture into a 12 x 8 target, at several places and sizes, all
  // of it or some of its rows.
  const uint32_t src[6] = {1, 2, 3, 4, 5, 6};
  struct Case {
    ViewRect r;
    int first, last;
    std::vector<const char*> want;  // '.' untouched, digits the source pixel
    // The target rows that source rows first to last cover, as rows_shown must report them; height
    // 0 when scaling skips them all.
    int band_y, band_h;
  };
  // Each target pixel takes source index offset * source size / target size, rounded down. With 3
  // columns over 10, offsets 0-3 take the first, 4-6 the second and 7-9 the third. With 2 rows
  // over 3, the second source row gets only the last target row.
  const Case cases[] = {
      {{0, 0, 3, 2}, 0, 1, {"123.........", "456.........", "............"}, 0, 2},
      {{1, 1, 6, 4},
       0,
       1,
       {"............", ".112233.....", ".112233.....", ".445566.....", ".445566.....",
        "............"},
       1,
       4},
      {{0, 0, 9, 4}, 0, 1, {"111222333...", "111222333...", "444555666...", "444555666..."}, 0, 4},
      {{2, 0, 12 - 2, 2}, 0, 1, {"..1111222333", "..4444555666"}, 0, 2},  // 3.33 across
      {{0, 0, 2, 1}, 0, 1, {"12..........", "............"}, 0, 1},       // shrunk
      // Only the second row.
      {{0, 0, 9, 4}, 1, 1, {"............", "............", "444555666...", "444555666..."}, 2, 2},
      {{0, 1, 3, 3},
       1,
       1,
       {"............", "............", "............", "456.........", "............"},
       3,
       1},                                           // 1.5 down
      {{0, 0, 2, 1}, 1, 1, {"............"}, 1, 0},  // shrunk away
  };
  for (const Case& c : cases) {
    // Source pixels run from 1 to 6, so a 0 left here proves the pixel was not written.
    std::vector<uint32_t> dst(12 * 8, 0);
    scale_pixels(src, 3, 2, c.r, dst.data(), 12, c.first, c.last);
    const std::string where = "rect " + std::to_string(c.r.x) + "," + std::to_string(c.r.y) + " " +
                              std::to_string(c.r.w) + "x" + std::to_string(c.r.h) + " rows " +
                              std::to_string(c.first) + "-" + std::to_string(c.last);
    for (size_t y = 0; y < c.want.size(); ++y)
      for (int x = 0; x < 12; ++x) {
        const char w = c.want[y][x];
        EXPECT_EQ(dst[y * 12 + x], w == '.' ? 0u : uint32_t(w - '0'))
            << where << " at " << x << "," << y;
      }
    const ViewRect band = rows_shown(c.r, 2, c.first, c.last);
    EXPECT_EQ(band.y, c.band_y) << where;
    EXPECT_EQ(band.h, c.band_h) << where;
  }
}

class DamageTest : public ::testing::Test {
 protected:
  void SetUp() override { machine_.start(""); }
  void set_mode(uint16_t mode) {
    Regs r;
    r.ax = 0x4F02;
    r.bx = mode;
    int86(0x10, r);
  }
  // A VRAM write as programs make it: through window A moved to its bank.
  static void poke(uint32_t offset, uint8_t value) {
    // VBE function 4F05h with BX = 0 moves window A to the 64 KB bank in DX. Offset 307199, the
    // last pixel on screen, becomes bank 4 and offset 0xAFFF.
    Regs r;
    r.ax = 0x4F05;
    r.bx = 0;
    r.dx = uint16_t(offset >> 16);
    int86(0x10, r);
    *MK_FP(0xA000, uint16_t(offset)) = value;
  }
  // The rows the last damage reaches.
  static int first_row() { return machine().damage.areas().front().y; }
  // Inclusive, hence the -1. Both helpers rely on areas running from top to bottom and need at
  // least one, so call them only after a look that found a change.
  static int last_row() {
    const ViewRect& a = machine().damage.areas().back();
    return a.y + a.h - 1;
  }
  support::ScopedMachine machine_;
};

TEST_F(DamageTest, SeesEveryChangeOfWhatIsShownAndWhere) {
  struct Case {
    const char* what;
    uint16_t mode;
    std::function<void(Machine&)> change;
    int first, last;  // rows of the picture; last -1: no change
  };
  const uint32_t last = 640 * 479 + 639;
  // Text rows are 16 pixels high: byte 3999 is the attribute of cell 1999, in row 24, so pixel
  // rows 384-399 change. Moving the cursor from row 0 to row 10 touches both places, 0 to 10 * 16
  // + 15 = 175. Entry 0 colours the rest of the cleared screen, so changing it reaches rows 0 to
  // 479.
  const Case cases[] = {
      {"nothing", 0x101, [](Machine&) {}, 0, -1},
      {"first pixel", 0x101, [](Machine&) { poke(0, 5); }, 0, 0},
      {"last pixel", 0x101, [&](Machine&) { poke(last, 5); }, 479, 479},
      {"two rows", 0x101,
       [](Machine&) {
         poke(640 * 100 + 3, 1);
         poke(640 * 200, 1);
       },
       100, 200},
      {"below the screen", 0x101, [&](Machine&) { poke(last + 1, 5); }, 0, -1},
      {"a bank never handed out", 0x101, [&](Machine& m) { m.video.vram[last] = 5; }, 0, -1},
      {"a DAC entry shown on row 300", 0x101, [](Machine& m) { m.dac.rgb[3 * 200 + 2] ^= 1; }, 300,
       300},
      {"a DAC entry shown nowhere", 0x101, [](Machine& m) { m.dac.rgb[3 * 201] ^= 1; }, 0, -1},
      {"two DAC entries", 0x101,
       [](Machine& m) {
         m.dac.rgb[3 * 200] ^= 1;
         m.dac.rgb[3 * 0] ^= 1;
       },
       0, 479},
      {"a DAC entry in text mode", 0x03, [](Machine& m) { m.dac.rgb[3 * 7] ^= 1; }, 0, -1},
      {"display start", 0x101, [](Machine& m) { m.video.start_y = 1; }, 0, 479},
      {"to text mode", 0x101, [](Machine& m) { video_set_mode(m, 3, true); }, 0, 399},
      {"last cell", 0x03, [](Machine& m) { m.video.text[3999] = 0x1F; }, 384, 399},
      {"past the cells", 0x03, [](Machine& m) { m.video.text[4000] = 'x'; }, 0, -1},
      {"a glyph row", 0x03, [](Machine& m) { m.video.chargen['A' * 32 + 15] ^= 1; }, 0, 399},
      {"cursor along its row", 0x03, [](Machine& m) { m.video.cursor_col = 7; }, 0, 15},
      {"cursor down", 0x03, [](Machine& m) { m.video.cursor_row = 10; }, 0, 175},
      {"to graphics", 0x03, [](Machine& m) { video_set_mode(m, 0x101, true); }, 0, 479},
  };
  for (const Case& c : cases) {
    reset_machine(&machine_.host());
    set_mode(c.mode);
    // Gives DAC entry 200 its only pixel. It is written straight to VRAM, which works because the
    // first look after a mode set takes in the whole screen.
    if (c.mode == 0x101) machine().video.vram[640 * 300 + 9] = 200;
    EXPECT_TRUE(machine().take_damage()) << c.what;
    c.change(machine());
    EXPECT_EQ(machine().take_damage(), c.last >= 0) << c.what;
    if (c.last >= 0) {
      EXPECT_EQ(first_row(), c.first) << c.what;
      EXPECT_EQ(last_row(), c.last) << c.what;
    }
    // A look uses up the damage, so a second one without a change must find none.
    EXPECT_FALSE(machine().take_damage()) << c.what << ", looked at again";
  }
}

TEST_F(DamageTest, AreasAreRunsOfChangedRowsAsWideAsTheirChanges) {
  set_mode(0x101);
  Machine& m = machine();
  m.video.vram[640 * 300 + 9] = 200;
  m.video.vram[640 * 300 + 600] = 200;
  m.take_damage();
  ASSERT_EQ(machine().damage.areas().size(), 1u);
  EXPECT_EQ(machine().damage.areas()[0], (ViewRect{0, 0, 640, 480}));
  poke(640 * 10 + 5, 1);
  poke(640 * 11 + 50, 1);
  poke(640 * 11 + 20, 1);
  poke(640 * 400 + 639, 1);
  // Adjacent rows changed far apart: one area would be mostly unchanged.
  poke(640 * 200 + 0, 1);
  poke(640 * 201 + 600, 1);
  m.dac.rgb[3 * 200] ^= 1;
  ASSERT_TRUE(m.take_damage());
  // Rows 10 and 11 join into columns 5 to 50, a width of 46. Entry 200 shows at columns 9 and 600
  // of row 300, so its area is 600 - 9 + 1 = 592 wide, including the unchanged pixels between.
  EXPECT_EQ(
      machine().damage.areas(),
      (std::vector<ViewRect>{
          {5, 10, 46, 2}, {0, 200, 1, 1}, {600, 201, 1, 1}, {9, 300, 592, 1}, {639, 400, 1, 1}}));
  EXPECT_EQ(machine().damage.indices()[640 * 400 + 639], 1);
}

// The tick pulses one DAC entry at almost every look; where it shows is kept
// from look to look, and must follow the pixels as they change.
TEST_F(DamageTest, APulsedEntryIsFoundWhereverItIsShown) {
  set_mode(0x101);
  Machine& m = machine();
  m.video.vram[640 * 300 + 9] = 200;
  m.take_damage();
  // Flipping one bit makes every pulse differ from the look before, even when it restores an
  // earlier colour.
  auto pulse = [&m](int entry) { m.dac.rgb[3 * entry] ^= 1; };
  struct Step {
    const char* what;
    std::function<void()> change;
    std::set<int> rows;  // empty: no change
    bool every_row = false;
  };
  // The steps build on each other and cannot be reordered. Erasing the pixel on row 300 still
  // reports that row once, because its index changed; later pulses reach only row 100. With the
  // display start at 1, that row is shown as 99.
  const Step steps[] = {
      {"pulse", [&] { pulse(200); }, {300}},
      {"pulse again", [&] { pulse(200); }, {300}},
      {"a pixel of it drawn, no pulse", [] { poke(640 * 100 + 7, 200); }, {100}},
      {"pulse after the drawing", [&] { pulse(200); }, {100, 300}},
      {"the first pixel gone, and a pulse",
       [&] {
         poke(640 * 300 + 9, 0);
         pulse(200);
       },
       {100, 300}},
      {"pulse where it is left", [&] { pulse(200); }, {100}},
      {"another entry, shown nowhere", [&] { pulse(201); }, {}},
      {"two entries", [&] { pulse(200), pulse(0); }, {}, true},  // 0 is everywhere else
      {"back to the one", [&] { pulse(200); }, {100}},
      {"display start", [&] { m.video.start_y = 1; }, {}, true},
      {"pulse after the move", [&] { pulse(200); }, {99}},
  };
  for (const Step& s : steps) {
    s.change();
    const bool changed = m.take_damage();
    std::set<int> rows;
    // A look without changes must also leave areas() empty, or rows from the previous look would
    // turn up here.
    for (const ViewRect& a : machine().damage.areas())
      for (int y = a.y; y < a.y + a.h; ++y) rows.insert(y);
    EXPECT_EQ(changed, s.every_row || !s.rows.empty()) << s.what;
    if (s.every_row)
      EXPECT_EQ(rows.size(), 480u) << s.what;
    else
      EXPECT_EQ(rows, s.rows) << s.what;
  }
}

// A program may keep a pointer into window A across looks at the screen.
TEST_F(DamageTest, WritesThroughAKeptPointerAreSeen) {
  set_mode(0x101);
  Machine& m = machine();
  poke(640 * 150, 0);  // window A on bank 1
  // 640 * 150 is 96000, which lies in bank 1, so the pointer's offset is what remains after
  // 0x10000. It is taken once, before the first look, and no later bank call announces the writes.
  uint8_t* p = MK_FP(0xA000, uint16_t(640 * 150 + 4 - 0x10000));
  m.take_damage();
  for (uint8_t v : {7, 8, 9}) {
    *p = v;
    ASSERT_TRUE(m.take_damage()) << int(v);
    EXPECT_EQ(first_row(), 150);
    EXPECT_EQ(machine().damage.indices()[640 * 150 + 4], v);
  }
}

TEST(DrawIndexed, PaintsTheAreaAtTheWholeScaleOnly) {
  // A 3 x 2 picture at scale 1, 2 and 3 in a 12-wide output with a margin of 1.
  const uint8_t indices[6] = {1, 2, 3, 4, 5, 6};
  std::array<uint32_t, 256> lut{};
  // Colours are multiples of 0x10, so none can be mistaken for the 0xEE that marks untouched
  // output.
  for (int i = 0; i < 256; ++i) lut[i] = uint32_t(i) * 0x10;
  for (int k : {1, 2, 3}) {
    SCOPED_TRACE(k);
    std::vector<uint32_t> out(12 * 8, 0xEE);
    const ViewRect r{1, 1, 3 * k, 2 * k};
    // The area is in picture pixels: columns 1-2 of row 1, the values 5 and 6. At scale 2 with the
    // margin of 1 it covers output columns 3-6 and rows 3-4.
    draw_indexed(indices, 3, lut, r, {1, 1, 2, 1}, out.data(), 12);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x) {
        // These are used only inside the area; in the margin px or py can be -1.
        const int px = (x - 1) / k, py = (y - 1) / k;
        const bool in = x >= 1 + k && x < 1 + 3 * k && y >= 1 + k && y < 1 + 2 * k;
        EXPECT_EQ(out[y * 12 + x], in ? lut[indices[py * 3 + px]] : 0xEEu) << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace pc
