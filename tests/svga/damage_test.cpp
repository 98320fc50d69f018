// The screen's damage takes in every drawing, whichever bank window A is
// left in: each writer either marks its bank or records its bytes.
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/machine/machine.h"
#include "screen.h"

namespace svga_test {
namespace {

class Damaged : public Screen {};

// Each case starts from a picture already in step with video memory, draws once, and then compares
// the whole 640 by 480 picture, so a write that left no damage shows up as a stale byte.
TEST_F(Damaged, EveryDrawingReachesThePresentedPicture) {
  struct Case {
    const char* what;
    std::function<void()> draw;
  };
  const support::TempFolder dir;
  const std::string box = (dir.path() / "box.img").string();
  // A pixel's offset is y * 640 + x and a bank is 64 KiB: row 102 covers 65280 to 65919 and enters
  // bank 1 at x = 256.
  const Case cases[] = {
      {"a pixel in another bank", [] { PutPixel640x480x256(600, 400, 9, 0); }},
      {"an XOR pixel", [] { PutPixel640x480x256(3, 2, 0x55, 1); }},
      {"a line across every bank", [] { linecolor(0, 0, 639, 479, 12, 0); }},
      {"an XOR line", [] { linecolor(639, 0, 0, 479, 7, 1); }},
      {"a circle", [] { circle(320, 205, 40, 14); }},
      {"an ellipse cut by the edge", [] { ellipse(630, 300, 50, 20, 3); }},
      {"a disc", [] { circlefill(100, 300, 30, 5); }},
      {"a bar across a bank end", [] { barcolor(10, 95, 600, 110, 4, 0); }},
      {"an XOR bar", [] { barcolor(0, 200, 639, 210, 0xF0, 1); }},
      {"a row straddling a bank", [] { Putrow(0, 639, 102, 8, 0); }},
      {"a cleared band", [] { clrscr(2, 150, 260); }},
      {"a box put back",
       [&] {
         // Both boxes are 100 by 50; the target's row 409 crosses into bank 4 at x = 384.
         getbox(0, 0, 99, 49, box.c_str());
         putbox(300, 380, 399, 429, box.c_str());
       }},
      {"a viewport",
       [] {
         Setviewport(50, 50, 60, 60);
         barcolor(0, 0, 639, 479, 1, 0);
         reset_library();
       }},
  };
  for (const Case& c : cases) {
    fill_pattern();
    pc::Machine& m = pc::machine();
    m.video.touched_banks = ~0u;  // the pattern went in behind window A
    // Takes in the pattern first, so that a later mismatch comes from the drawing alone.
    m.take_damage();
    // Every case starts from the same bank, whatever the one before left selected.
    switch_bank(0);
    c.draw();
    m.take_damage();
    EXPECT_EQ(std::memcmp(m.damage.indices(), vram().data(), 640 * 480), 0) << c.what;
  }
}

}  // namespace
}  // namespace svga_test
