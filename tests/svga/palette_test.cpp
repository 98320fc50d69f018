// DAC entries, whole tables, the component step-down and the fade.
#include <array>

#include "screen.h"

namespace svga_test {
namespace {

using Palette = Screen;

// The DAC table is flat, with three bytes for each entry, so entry 7 is at bytes 21 to 23.
std::array<uint8_t, 3> dac(int i) {
  const auto& d = pc::machine().dac.rgb;
  return {d[i * 3], d[i * 3 + 1], d[i * 3 + 2]};
}

TEST_F(Palette, SingleEntries) {
  setrgbpalette(7, 1, 2, 63);
  EXPECT_EQ(dac(7), (std::array<uint8_t, 3>{1, 2, 63}));
  uint8_t r, g, b;
  getrgbpalete(7, r, g, b);
  EXPECT_EQ((std::array<uint8_t, 3>{r, g, b}), (std::array<uint8_t, 3>{1, 2, 63}));

  // This pair of calls takes components of 0 to 255, while the DAC holds 0 to 63. Dividing by 4
  // turns 255 into 63 and 128 into 32; reading back multiplies by 4, so 255 returns as 252 and 128
  // exactly.
  setrgbcolor(5, 255, 128, 0);
  EXPECT_EQ(dac(5), (std::array<uint8_t, 3>{63, 32, 0}));
  getrgbcolor(5, r, g, b);
  EXPECT_EQ((std::array<uint8_t, 3>{r, g, b}), (std::array<uint8_t, 3>{252, 128, 0}));
  EXPECT_EQ(dac(6), (std::array<uint8_t, 3>{42, 21, 0}));  // neighbours untouched
}

TEST_F(Palette, WholeTableRoundTrip) {
  uint8_t table[768], back[768] = {};
  // The remainder keeps every value within the six bits of a DAC component, so the round trip can
  // be exact.
  for (int i = 0; i < 768; ++i) table[i] = uint8_t((i * 37 + i / 3) % 64);
  setfullpalette(table);
  EXPECT_TRUE(std::equal(table, table + 768, pc::machine().dac.rgb.begin()));
  getfullpalette(back);
  EXPECT_TRUE(std::equal(table, table + 768, back));

  RGB_PALETTE pal[256];
  getpalette(pal);
  EXPECT_EQ(pal[255].b, table[767]);
  // The rest of the array still holds what getpalette() read, so writing it all back changes entry
  // 1 alone.
  pal[1] = {9, 8, 7};
  setallpalette(pal);
  EXPECT_EQ(dac(1), (std::array<uint8_t, 3>{9, 8, 7}));
}

// A component equal to count stays: with count 3, {2, 3, 10} becomes {2, 3, 7}.
TEST(PaletteDown, LowersOnlyComponentsAboveCount) {
  struct Case {
    RGB_PALETTE in;
    int16_t count;
    RGB_PALETTE out;
  };
  const Case cases[] = {{{2, 3, 10}, 3, {2, 3, 7}},
                        {{63, 1, 0}, 1, {62, 1, 0}},
                        {{4, 5, 63}, 4, {4, 1, 59}},
                        {{0, 0, 0}, 0, {0, 0, 0}}};
  for (const Case& c : cases) {
    RGB_PALETTE p = c.in;
    p.down(c.count);
    EXPECT_EQ((std::array<uint8_t, 3>{p.r, p.g, p.b}),
              (std::array<uint8_t, 3>{c.out.r, c.out.g, c.out.b}))
        << "count " << c.count;
  }
}

// DARK() makes 63 / count steps, each lowering just the components above count. With 31 there are
// two: 63 goes to 32 and then 1, while 40 goes to 9 and stays. Counts of 64, 0 and below 0 change
// nothing.
TEST_F(Palette, DarkFadesToStepRemainder) {
  struct Case {
    int16_t count;
    std::array<uint8_t, 3> from_63_5_2, from_40_1_0;
  };
  const Case cases[] = {
      {1, {1, 1, 1}, {1, 1, 0}},    {3, {3, 2, 2}, {1, 1, 0}},    {32, {31, 5, 2}, {8, 1, 0}},
      {31, {1, 5, 2}, {9, 1, 0}},   {64, {63, 5, 2}, {40, 1, 0}}, {0, {63, 5, 2}, {40, 1, 0}},
      {-3, {63, 5, 2}, {40, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    for (int i = 0; i < 256; ++i) setrgbpalette(uint8_t(i), 63, 5, 2);
    setrgbpalette(200, 40, 1, 0);
    DARK(c.count);
    EXPECT_EQ(dac(0), c.from_63_5_2);
    EXPECT_EQ(dac(255), c.from_63_5_2);
    EXPECT_EQ(dac(200), c.from_40_1_0);
  }
}

TEST_F(Palette, DarkStepsRewriteTheTable) {
  // One step writes the whole table once per entry: 256 x 768 data writes
  // of half a microsecond each. 63 / 64 is no step at all.
  const uint64_t t0 = pc::clock_us();
  DARK(64);
  const uint64_t none = pc::clock_us() - t0;
  const uint64_t t1 = pc::clock_us();
  DARK(63);
  const uint64_t one = pc::clock_us() - t1;
  EXPECT_LT(none, 1000u);
  EXPECT_GE(one, 256u * 768 / 2);
  // The writes take 98304 microseconds; the margin allows 100 more for each of the 256 table
  // writes.
  EXPECT_LT(one, 256u * 768 / 2 + 256u * 100);
}

TEST_F(Palette, WaitingKeyStopsDarkAfterEntryZero) {
  for (int i = 0; i < 256; ++i) setrgbpalette(uint8_t(i), 30, 30, 30);
  // The key is queued before the fade begins, so DARK() stops in its first step with only entry 0
  // lowered, from 30 to 27.
  pc::machine().press_key('x', 45);
  DARK(3);
  EXPECT_EQ(dac(0), (std::array<uint8_t, 3>{27, 27, 27}));
  EXPECT_EQ(dac(1), (std::array<uint8_t, 3>{30, 30, 30}));
  EXPECT_EQ(dac(255), (std::array<uint8_t, 3>{30, 30, 30}));
  EXPECT_TRUE(pc::kbhit());
  EXPECT_EQ(pc::getch(), 'x');  // the key stays for the caller
}

// This call changes the attribute controller's register, not a colour, so the DAC must stay the
// same.
TEST_F(Palette, SetpaletteWritesAttributeRegister) {
  const auto dac_before = pc::machine().dac.rgb;
  setpalette(3, 0x3A);
  EXPECT_EQ(pc::machine().video.attr_palette[3], 0x3A);
  EXPECT_EQ(pc::machine().dac.rgb, dac_before);
}

}  // namespace
}  // namespace svga_test
