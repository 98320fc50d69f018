// Mode set-up, the banked pixel routines, bank clears, retrace and the tick.
#include "screen.h"
#include "tests/support/case_name.h"
#include "tests/support/program_run.h"

namespace svga_test {
namespace {

// maxx and maxy hold the highest valid coordinates, not sizes, so a mode 640 pixels wide has maxx
// 639. The same numbers also give the expected bytesperline, as maxx + 1.
struct SetupCase {
  uint16_t request;
  uint16_t adapter_mode;  // mode the adapter is in afterwards
  int16_t maxx, maxy;
};

class InitGraph : public ::testing::TestWithParam<SetupCase> {};

TEST_P(InitGraph, InstallsRoutinesAndLimits) {
  const SetupCase c = GetParam();
  const support::ScopedMachine machine("wait 1000\n");
  // Cleared beforehand, so the pointer checks at the end can pass only if initGRAPH installs the
  // routines itself.
  Putpixel = putpixel = nullptr;
  Getpixel = getpixel = nullptr;
  initGRAPH(c.request);
  EXPECT_EQ(pc::machine().video.mode, c.adapter_mode);
  EXPECT_EQ(getmaxx, c.maxx);
  EXPECT_EQ(getmaxy, c.maxy);
  EXPECT_EQ(oldMode, 3);
  EXPECT_EQ(bytesperline, c.maxx + 1);
  // setBank skips the window call when the bank asked for equals curBank. Starting from 255 keeps
  // a first setBank(0) from being taken for a repeat.
  EXPECT_EQ(curBank, 255);
  EXPECT_EQ(bankSwitch, pc::kWindowFunction);
  EXPECT_EQ(BankShifter, 1);
  EXPECT_EQ(bankShift, 0);
  EXPECT_EQ(Putpixel, &PutPixel640x480x256);
  EXPECT_EQ(Getpixel, &GetPixel640x480x256);
  EXPECT_EQ(putpixel, Putpixel);
  EXPECT_EQ(getpixel, Getpixel);
}

// The last argument names each case by its request. GoogleTest needs these names unique and made
// of letters, digits and underscores, so two rows with the same request would clash.
INSTANTIATE_TEST_SUITE_P(Modes, InitGraph,
                         ::testing::Values(SetupCase{0x101, 0x101, 639, 479},
                                           SetupCase{0x103, 0x103, 799, 599},
                                           // 0: the 640 x 480 routines, no mode change
                                           SetupCase{0, 0x03, 639, 479}),
                         [](const auto& info) { return "mode_" + case_hex(info.param.request); });

// One program run for each row: body stands in for main, script feeds the machine, and the other
// fields hold what must be seen afterwards. A body whose set-up fails does not reach its own
// return, so status 1 comes from the library and not from the lambda.
struct FailureCase {
  const char* name;
  int (*body)(int, char**);
  const char* script;
  int status;
  const char* printed;
  uint16_t final_mode;
};

const FailureCase kFailures[] = {
    {"mode 105h is set, undone, no message",
     [](int, char**) {
       initGRAPH(0x105);
       return 0;
     },
     "wait 1000\n", 1, "", 0x03},
    {"mode without information",
     [](int, char**) {
       initGRAPH(0x107);
       return 0;
     },
     "wait 1000\n", 1, "Valid video mode not found\n", 0x03},
    {"no mode of that resolution, key taken",
     [](int, char**) {
       // The script has a key at 10, so the wait after the message ends and the program leaves
       // with status 1. The row after this one gives no key and gets 124, because the script runs
       // out while the program is still waiting.
       initgraphics(320, 200);
       return 0;
     },
     "wait 10\nkey a\nwait 1000\n", 1, "Valid video mode not found\n", 0x03},
    {"no mode of that resolution waits for the key",
     [](int, char**) {
       initgraphics(320, 200);
       return 0;
     },
     "wait 1000\n", 124, "Valid video mode not found\n", 0x03},
    {"first mode of the resolution is set",
     [](int, char**) {
       initgraphics(1024, 768);
       // Status 2 marks wrong limits, so that it can't be confused with the library's own 1. Mode
       // 105h stays set here, although initGRAPH undoes the same mode in the first row.
       return getmaxx == 1023 && getmaxy == 767 && oldMode == 3 && curBank == 255 ? 0 : 2;
     },
     "wait 1000\n", 0, "", 0x105},
};

TEST(SetupFailures, ExitCodeMessageAndMode) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    support::ProgramRun program(c.body);
    reset_library();
    EXPECT_EQ(program.run(c.script), c.status);
    EXPECT_EQ(program.printed(), c.printed);
    EXPECT_EQ(pc::machine().video.mode, c.final_mode);
  }
}

using Pixel = Screen;

TEST_F(Pixel, WritesLandAtLineOffsetInEveryBank) {
  // The points reach banks 0 to 4. With 640 bytes a line, (255, 102) is offset 65535, the last
  // byte of bank 0, and (256, 102) is 65536, the first of bank 1. (17, 409) is 261777 in bank 3,
  // and (639, 479) is 307199 in bank 4.
  const std::pair<int, int> points[] = {{0, 0},     {639, 0},   {255, 102}, {256, 102},
                                        {100, 300}, {639, 479}, {17, 409}};
  for (auto [x, y] : points) {
    // The colour is wider than a pixel and just its low byte may be stored: for x = 639 the sum
    // 0x1234 + 0x27F ends in 0xB3.
    putpixel(int16_t(x), int16_t(y), 0x1234 + x, 0);
    EXPECT_EQ(vram()[uint32_t(y) * 640 + x], uint8_t(0x34 + x)) << x << "," << y;
  }
  // Reading in a second pass shows that no later write disturbed an earlier point, and makes the
  // window travel through the banks again.
  for (auto [x, y] : points) EXPECT_EQ(Getpixel(int16_t(x), int16_t(y)), uint8_t(0x34 + x));
}

TEST_F(Pixel, XorTwiceRestores) {
  fill_pattern();
  const uint8_t before = at(300, 200);
  Putpixel(300, 200, 0x5A, 1);
  EXPECT_EQ(at(300, 200), before ^ 0x5A);
  // The fourth argument selects XOR for 7 as well as for 1, so it acts as a flag rather than an
  // exact code. XOR with the same colour cancels the first write.
  Putpixel(300, 200, 0x5A, 7);
  EXPECT_EQ(at(300, 200), before);
}

TEST_F(Pixel, ClipDropsWritesAndReadsOffScreenGiveZero) {
  fill_pattern();
  const pc::HugeBytes before = vram();
  Putpixel(640, 10, 1, 0);
  Putpixel(-1, 10, 1, 0);
  Putpixel(10, 480, 1, 0);
  EXPECT_EQ(vram(), before);

  Getpixel(0, 0);  // window at bank 0
  pc::machine().video.window_pos[0] = 3;
  CurrentBank = 3;
  EXPECT_EQ(Getpixel(-1, 10), 0);
  EXPECT_EQ(Getpixel(10, -1), 0);
  EXPECT_EQ(Getpixel(640, 10), 0);
  EXPECT_EQ(Getpixel(10, 480), 0);
  EXPECT_EQ(pc::machine().video.window_pos[0], 3u);
  EXPECT_EQ(Getpointer640x480x256(640, 0), nullptr);
  EXPECT_EQ(Getpointer640x480x256(0, -1), nullptr);
}

TEST_F(Pixel, ViewportLimitsWrites) {
  Setviewport(10, 20, 30, 40);
  // Both corners belong to the viewport: of the sixteen writes, the four with x of 10 or 30 and y
  // of 20 or 40 land.
  for (int16_t x : {9, 10, 30, 31})
    for (int16_t y : {19, 20, 40, 41}) Putpixel(x, y, 8, 0);
  EXPECT_EQ(changed(pc::HugeBytes(vram().size())),
            (Pixels{{10, 20}, {10, 40}, {30, 20}, {30, 40}}));
}

TEST_F(Pixel, ReadOfNeighbouringBanksMovesWindow) {
  at(255, 102) = 11;
  at(256, 102) = 22;
  EXPECT_EQ(Getpixel(255, 102), 11);
  EXPECT_EQ(pc::machine().video.window_pos[0], 0u);
  EXPECT_EQ(CurrentBank, 0);
  EXPECT_EQ(Getpixel(256, 102), 22);
  EXPECT_EQ(pc::machine().video.window_pos[0], 1u);
  EXPECT_EQ(CurrentBank, 1);
  // Asking for a pointer selects the bank as a read does, so the window goes back from 1 to 0. The
  // pointer refers to video memory itself and is good for access only while that bank stays
  // selected.
  uint8_t* p = Getpointer640x480x256(255, 102);
  EXPECT_EQ(pc::machine().video.window_pos[0], 0u);
  EXPECT_EQ(p, &at(255, 102));
}

TEST_F(Pixel, Mode103KeepsDefaultClipUntilViewportSet) {
  // The mode change leaves the clip at 639 by 479, so (700, 10) and (10, 500) are dropped although
  // both are on the 800 x 600 screen. Code that uses the larger mode has to call Setviewport
  // first.
  start(0x103);
  auto& v = vram();
  const auto at800 = [&](int x, int y) { return v[uint32_t(y) * 800 + x]; };
  Putpixel(700, 10, 5, 0);
  Putpixel(10, 500, 5, 0);
  EXPECT_EQ(at800(700, 10), 0);
  EXPECT_EQ(at800(10, 500), 0);
  Setviewport(0, 0, 799, 599);
  Putpixel(700, 10, 5, 0);
  Putpixel(799, 599, 6, 0);
  EXPECT_EQ(at800(700, 10), 5);
  EXPECT_EQ(at800(799, 599), 6);
  EXPECT_EQ(Getpixel(799, 599), 6);
}

using Banks = Screen;

// setBank records the bank in curBank, while the pixel routines use CurrentBank. Neither follows
// the other, so mixing the two families leaves one record out of step with the window.
TEST_F(Banks, SetBankMovesBothWindowsAndKeepsItsOwnRecord) {
  auto& w = pc::machine().video.window_pos;
  setBank(3);
  EXPECT_EQ(curBank, 3);
  EXPECT_EQ(w[0], 3u);
  EXPECT_EQ(w[1], 3u);
  EXPECT_EQ(CurrentBank, 0);
  // Moved by hand, so that a window call for bank 3 would be visible as a change from 7.
  w[0] = w[1] = 7;
  setBank(3);  // same bank: no window call
  EXPECT_EQ(w[0], 7u);
}

TEST_F(Banks, NextbankStepsFromCache) {
  Getpixel(0, 200);  // bank 1
  nextbank();
  EXPECT_EQ(CurrentBank, 2);
  EXPECT_EQ(pc::machine().video.window_pos[0], 2u);
}

TEST_F(Banks, ClearsFillWholeBanksDownward) {
  struct Case {
    const char* name;
    void (*clear)();
    // Inclusive range; a last below first means that no bank is filled, as for clearscreen 0.
    int first, last;  // banks filled with 0x5C
    uint16_t bank_left;
  };
  // The banks are filled from the highest down, which is why bank_left is the lowest one filled.
  // The highest is filled before the limits are compared, so clrscr with 3 and 1 still clears bank
  // 1. The argument of clearscreen is a count: 3 fills banks 0 to 2, and 0 leaves the window in
  // bank 4.
  const Case cases[] = {
      {"clrscr 0..9", [] { clrscr(0x5C, 0, 9); }, 0, 9, 0},
      {"clrscr 2..4", [] { clrscr(0x5C, 2, 4); }, 2, 4, 2},
      {"clrscr Y below y: bank Y only", [] { clrscr(0x5C, 3, 1); }, 1, 1, 1},
      {"clearscreen 3", [] { clearscreen(0x5C, 3); }, 0, 2, 0},
      {"clearscreen 0", [] { clearscreen(0x5C, 0); }, 0, -1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(vram().begin(), vram().end(), 0xEE);
    // Offset 268800 is in bank 4, which none of the filling cases ends in, so a stale CurrentBank
    // can't pass for a correct one.
    Getpixel(0, 420);  // bank 4
    c.clear();
    for (int bank = 0; bank < 16; ++bank) {
      const uint8_t want = bank >= c.first && bank <= c.last ? 0x5C : 0xEE;
      const auto b = vram().begin() + bank * 0x10000;
      EXPECT_EQ(std::count(b, b + 0x10000, want), 0x10000) << "bank " << bank;
    }
    EXPECT_EQ(CurrentBank, c.bank_left);
    EXPECT_EQ(pc::machine().video.window_pos[0], c.bank_left);
  }
}

TEST_F(Banks, PixelAfterClearNeedsNoWindowMove) {
  clrscr(0, 0, 9);
  // Move the window behind the cache's back: a write that trusts the cache
  // lands in the bank the window shows.
  pc::machine().video.window_pos[0] = 5;
  Putpixel(1, 0, 9, 0);
  EXPECT_EQ(vram()[5 * 0x10000 + 1], 9);
}

TEST_F(Banks, DisplayStart) {
  setdisplaystart(123, 45);
  EXPECT_EQ(pc::machine().video.start_x, 123);
  EXPECT_EQ(pc::machine().video.start_y, 45);
}

TEST_F(Banks, CloseGraphStopsMouseRoutineAndSetsMode) {
  pc::Regs r;
  r.ax = 0x0C;
  // Mask 7Fh asks the mouse driver for movement and for the press and release of three buttons.
  r.cx = 0x7F;
  r.es_routine = [](pc::Regs&) {};
  pc::int86(0x33, r);
  ASSERT_NE(pc::machine().mouse.routine, nullptr);
  // The driver must forget the routine when graphics end, or it would go on calling into the
  // program on mouse events.
  closeGRAPH(uint16_t(oldMode));
  EXPECT_EQ(pc::machine().mouse.routine, nullptr);
  EXPECT_EQ(pc::machine().mouse.event_mask, 0);
  EXPECT_EQ(pc::machine().video.mode, 3);
}

TEST_F(Banks, RetraceWaits) {
  // At power-on the first retrace is in progress.
  Retrace();
  // Retrace returns at once when a retrace is already running, so hardly any time has passed.
  EXPECT_LT(pc::clock_us(), 1400u);
  WAIT();
  // WAIT doesn't accept the retrace in progress but waits for the next one to begin. 14286
  // microseconds is one frame at 70 Hz, and the upper limit keeps the return inside the retrace.
  // Bit 3 of port 3DAh is the vertical retrace flag.
  EXPECT_GE(pc::clock_us(), 14286u);
  EXPECT_LT(pc::clock_us(), 14286u + 1400u);
  EXPECT_TRUE(pc::inportb(0x3DA) & 0x08);
}

// At namespace scope, so the lambda given to oldhandler can count without a capture.
int chained = 0;

TEST(Tick, PulsesEntry30AndChains) {
  const support::ScopedMachine machine("wait 1000\n");
  chained = 0;
  oldhandler = [] { ++chained; };
  auto entry30 = [] {
    const auto& d = pc::machine().dac.rgb;
    return std::vector<int>{d[90], d[91], d[92]};
  };
  // The phase lives inside the routine: step until it is where a program
  // starts it (tick 1 gives red), which is at once in a fresh process.
  int ticks = 0;
  // The limit of 200 ends the loop if red never appears. A full cycle takes 126 ticks, from red
  // through cyan back to red, so the phase must be found within 126.
  do {
    handler();
    ++ticks;
  } while (entry30() != std::vector<int>{63, 0, 0} && ticks < 200);
  ASSERT_LE(ticks, 126);
  EXPECT_EQ(chained, ticks);
  for (int tick = 2; tick <= 127; ++tick) {
    handler();
    // m climbs from 1 at tick 2 to 63 at tick 64, where the entry is {0, 63, 63}, then falls to 0
    // at tick 127, which is red again.
    const int m = tick <= 64 ? tick - 1 : 127 - tick;
    ASSERT_EQ(entry30(), (std::vector<int>{63 - m, m, m})) << "tick " << tick;
  }
  handler();
  EXPECT_EQ(entry30(), (std::vector<int>{62, 1, 1}));
  // The loop made 126 calls and the line above one more. Each of them must have passed the tick on
  // to the old handler.
  EXPECT_EQ(chained, ticks + 127);
}

}  // namespace
}  // namespace svga_test
