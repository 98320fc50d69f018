// The working palette and the dark tint.
#include "svga/workpal.h"

#include <array>

#include "screen.h"

namespace svga_test {
namespace {

using WorkPalette = Screen;

TEST_F(WorkPalette, RampsAndDarkRamp) {
  // A copy, taken before setRGBpalette changes the DAC; d below is a reference and shows the new
  // values.
  const auto def = pc::machine().dac.rgb;
  setRGBpalette();
  const auto& d = pc::machine().dac.rgb;
  auto entry = [&](int i) { return std::array<int, 3>{d[i * 3], d[i * 3 + 1], d[i * 3 + 2]}; };
  struct Case {
    int index;
    std::array<int, 3> rgb;
  };
  const Case cases[] = {
      {101, {9, 9, 9}},    {110, {63, 63, 63}}, {111, {0, 0, 9}},    {125, {0, 33, 0}},
      {140, {0, 63, 63}},  {141, {9, 0, 0}},    {156, {39, 0, 39}},  {161, {9, 4, 1}},
      {170, {63, 40, 10}}, {175, {33, 33, 0}},  {181, {3, 4, 3}},    {195, {5, 20, 33}},
      {208, {0, 51, 32}},  {211, {11, 1, 27}},  {220, {20, 10, 63}}, {221, {9, 2, 2}},
      {231, {45, 2, 9}},   {239, {61, 18, 57}}, {240, {0, 0, 0}},    {241, {3, 1, 2}},
      {254, {42, 14, 28}},
  };
  for (const Case& c : cases) EXPECT_EQ(entry(c.index), c.rgb) << "entry " << c.index;
  // Greys rise by 6 for each entry, from 9 at 101 to 63 at 110. Entry 100 is not part of the ramp
  // and keeps its default.
  for (int i = 100; i <= 110; ++i) EXPECT_EQ(entry(i)[0], i == 100 ? def[300] : 6 * (i - 100) + 3);
  for (int i : {0, 15, 100, 255})
    EXPECT_EQ(entry(i), (std::array<int, 3>{def[i * 3], def[i * 3 + 1], def[i * 3 + 2]}));
}

TEST_F(WorkPalette, DarkTintOrsIntoPixelsUnclipped) {
  at(5, 5) = 5;
  at(6, 5) = 250;
  at(7, 5) = 5;
  Setviewport(100, 100, 200, 200);
  // The colour is ORed in: 5 | 240 is 245, and 250 already has those bits. A second call therefore
  // changes nothing, where an XOR would undo the first. The viewport set above excludes these
  // pixels but has no effect.
  setcolorbarxor(5, 5, 6, 6, 240);
  EXPECT_EQ(at(5, 5), 245);
  EXPECT_EQ(at(6, 5), 250);
  EXPECT_EQ(at(5, 6), 240);
  EXPECT_EQ(at(7, 5), 5);
  EXPECT_EQ(at(5, 7), 0);
  setcolorbarxor(5, 5, 6, 6, 240);
  EXPECT_EQ(at(5, 5), 245);
  setcolorbarxor(630, 470, 700, 700, 0x1F1);  // low 8 bits, off-screen part skipped
  EXPECT_EQ(at(639, 479), 0xF1);
}

}  // namespace
}  // namespace svga_test
