// The command bar inside the running program: the main loop hands its keys to the bar, and
// Enter on the two limit fields edits them in place.
#include <gtest/gtest.h>

#include <string>

#include "svga/vbe_list.h"
#include "svga/vbe_svga.h"
#include "tests/support/machine.h"
#include "tests/support/program_run.h"
#include "tests/veko/skip_splash.h"
#include "veko/struct.h"
#include "veko/veko_1.h"

namespace {

TEST(VekoRun, EnterOnTheLimitFieldsEditsThemAndTheBarKeepsItsLook) {
  support::ProgramRun veko(VEKO_EXE);
  const std::string script = std::string(kSkipSplash) +
                             "wait 2000\n"
                             "key ShiftTab ShiftTab ShiftTab ShiftTab ShiftTab\n"
                             "wait 200\n"
                             "key Enter\n"
                             "wait 200\n"
                             "key Backspace Backspace Backspace 3 0 Enter\n"
                             "wait 300\n"
                             "key Space\n"
                             "wait 300\n"
                             "key Tab Tab\n"
                             "wait 200\n"
                             "key Enter\n"
                             "wait 200\n"
                             "key Backspace Backspace Backspace 9 0 Enter\n"
                             "wait 300\n"
                             "key Space\n"
                             "wait 1000\n"
                             "dump screen.bin\n"
                             "key Esc\n"
                             "wait 500\n";
  ASSERT_EQ(veko.run(script), 0);
  const std::string shown = veko.read("screen.bin");
  ASSERT_EQ(shown.size(), 640u * 480u);
  const std::string& end = veko.state();
  EXPECT_NE(end.find("status 0"), std::string::npos) << end;
  EXPECT_NE(end.find("vector1C default"), std::string::npos) << end;

  // The same bar drawn here: items 0 to 5 had the highlight on the way, item 5 holds 30 and
  // item 3 holds 90 and keeps the highlight.
  const support::ScopedMachine machine("wait 1000\n");
  initGRAPH(0x101);
  CurrentBank = 0;
  MENU bar[20];
  Sysmenu(bar, 0, 19);
  bar[5].setstr("30");
  bar[3].setstr("90");
  for (int i = 0; i < 19; ++i) {
    bar[i].show(1, 0);
    if (i <= 5) bar[i].visible(1);
    if (i <= 5 && i != 3) bar[i].visible(0);
  }
  for (int i = 0; i < 19; ++i)
    for (int y = bar[i].y - 2; y <= bar[i].Y + 2; ++y)
      for (int x = bar[i].x - 2; x <= bar[i].X + 2; ++x)
        ASSERT_EQ(uint8_t(shown[size_t(y) * 640 + x]),
                  pc::machine().video.vram[size_t(y) * 640 + x])
            << "item " << i << " at " << x << "," << y;
}

}  // namespace
