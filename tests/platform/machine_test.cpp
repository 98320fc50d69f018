/*
 * Checks the virtual PC from a program's side: keys, random numbers, timer ticks, video and mouse
 * are driven through the library calls, interrupts and ports a DOS program would use, and the
 * results are compared with the machine's own state. Most tests start from a freshly booted
 * machine with a headless script, and some boot again with a script of their own. Input put into
 * the machine or an inbox reaches the program at service points, so tests that depend on it must
 * poll, wait or deliver in the right order. Time here is machine time, so the expected counts do
 * not depend on the real computer's speed.
 */
#include <cstring>
#include <sstream>

#include "fixture.h"
#include "platform/hosts/recorder.h"
#include "platform/pc.h"

namespace {

using namespace std::chrono_literals;
using MachineKeys = MachineTest;

// One extended key gives two reads, 0 and then the scan code, so a program that stops after the 0
// still has a byte waiting. Port 60h goes on showing the scan code after both bytes are taken.
TEST_F(MachineKeys, ExtendedKeyIsZeroThenScanAndKbhitHoldsBetween) {
  m().press_extended(pc::scan::kUp);
  EXPECT_TRUE(pc::kbhit());
  EXPECT_EQ(pc::getch(), 0);
  EXPECT_TRUE(pc::kbhit());
  EXPECT_EQ(pc::getch(), 72);
  EXPECT_EQ(pc::inportb(0x60), 72);
  EXPECT_FALSE(pc::kbhit());
}

TEST_F(MachineKeys, UngetchIsOneDeepAndComesFirst) {
  m().press_key('a', 30);
  EXPECT_EQ(pc::ungetch(27), 27);
  // The single push-back slot already holds 27, so this call fails with -1 and leaves it there.
  // The 27 then comes out ahead of the 'a' that was queued earlier.
  EXPECT_EQ(pc::ungetch('r'), -1);
  EXPECT_TRUE(pc::kbhit());
  EXPECT_EQ(pc::getch(), 27);
  EXPECT_EQ(pc::getch(), 'a');
}

TEST_F(MachineKeys, GetchWaitsForAScriptedKey) {
  // Replaces the long idle script that SetUp booted. Waiting in getch is what moves the clock to
  // the key at 300 ms, and the upper bound allows less than 1 ms of overshoot.
  boot("wait 300\nkey x\nwait 100\n");
  EXPECT_EQ(pc::getch(), 'x');
  EXPECT_GE(pc::clock_us(), 300000u);
  EXPECT_LT(pc::clock_us(), 301000u);
}

// A program waiting for a key that can no longer come is ended by an exception carrying status
// 124. It is thrown once: later waits must return, getch with 27, or clean-up code run after the
// catch would throw again or hang.
TEST_F(MachineKeys, ScriptEndStopsAWaitingProgramWith124) {
  boot("wait 10\n");
  try {
    pc::getch();
    FAIL() << "getch returned";
  } catch (const pc::Quit& q) {
    EXPECT_EQ(q.status, 124);
  }
  // Once thrown, waits return so clean-up can run.
  EXPECT_EQ(pc::getch(), 27);
  pc::delay(1000);
}

TEST_F(MachineKeys, TypematicCallIsAccepted) {
  pc::Regs r;
  // Function 3 of int 16h sets the keyboard repeat rate. It must leave the keyboard working: the
  // next function 0 read returns the scan code in the high byte and the character in the low one,
  // here 0x1071.
  r.ax = 0x0305;
  r.bx = 0x0000;
  pc::int86(0x16, r);
  m().press_key('q', 16);
  r.ax = 0x0000;
  pc::int86(0x16, r);
  EXPECT_EQ(r.ax, (16 << 8) | 'q');
}

// Runs without the fixture, so it resets the machine itself to get the starting seed.
TEST(Random, FixedUnseededSequence) {
  pc::reset_machine(nullptr);
  // next = next * 1103515245 + 12345 from 1; value = (next / 65536) % 32768.
  uint32_t next = 1;
  // First step: next becomes 1103527590, whose value is 16838, and 16838 * 640 / 32768 gives 328.
  // The state is unsigned so that its overflow wraps, as the generator needs.
  for (int i = 0; i < 1000; ++i) {
    next = next * 1103515245u + 12345u;
    const int32_t r = int32_t((next / 65536u) % 32768u);
    ASSERT_EQ(pc::random(640), int16_t(r * 640 / 32768)) << i;
  }
  // A reset goes back to the same seed, so the first value is 16838 again.
  pc::reset_machine(nullptr);
  EXPECT_EQ(pc::random(32767), 16838 * 32767 / 32768);
}

using MachineTimer = MachineTest;

// These are globals because an interrupt handler takes no arguments. They outlive a test, so each
// test that uses them sets them again, and the saved vector must be filled in before the handler
// that calls it is installed.
int g_user_ticks = 0;
pc::isr g_saved = nullptr;
void user_tick() {
  ++g_user_ticks;
  g_saved();
}

TEST_F(MachineTimer, TickRunsEighteenTimesASecondThroughTheUserVector) {
  g_user_ticks = 0;
  g_saved = pc::getvect(0x1C);
  pc::setvect(0x1C, user_tick);
  pc::delay(1000);
  // The PC timer ticks about 18.2 times a second, so one second holds 18 whole ticks. The BIOS
  // tick count at 0040:006C must agree, since the hook chains on to the old handler.
  EXPECT_EQ(g_user_ticks, 18);
  const uint8_t* bda = pc::MK_FP(0x0040, 0x6C);
  EXPECT_EQ(bda[0], 18);
  pc::setvect(0x1C, g_saved);
  EXPECT_TRUE(pc::timer_vector_is_default(0x1C));
}

int g_hw_ticks = 0;
pc::isr g_saved8 = nullptr;
// Sits in front of the old interrupt 8 handler and must call it, because on a PC that handler is
// what raises 1Ch.
void hw_tick() {
  ++g_hw_ticks;
  g_saved8();
}

TEST_F(MachineTimer, HardwareTickChainsAndRunsWhileGetchWaits) {
  boot("wait 2000\nkey a\nwait 10\n");
  g_hw_ticks = 0;
  g_user_ticks = 0;
  g_saved8 = pc::getvect(8);
  pc::setvect(8, hw_tick);
  g_saved = pc::getvect(0x1C);
  pc::setvect(0x1C, user_tick);
  EXPECT_EQ(pc::getch(), 'a');
  // Two seconds at about 18.2 ticks a second is 36.4, so 36 whole ticks. Equal counts show that
  // both hooks ran on each tick while getch was waiting.
  EXPECT_EQ(g_hw_ticks, 36);
  EXPECT_EQ(g_user_ticks, 36);
}

using MachineVideo = MachineTest;

TEST_F(MachineVideo, ModeSetClearsUnlessBit15) {
  pc::Regs r;
  r.ax = 0x4F02;
  r.bx = 0x101;
  pc::int86(0x10, r);
  ASSERT_EQ(r.ax, 0x004F);
  m().video.vram[5] = 9;
  m().video.vram[900000] = 9;
  r.ax = 0x4F02;
  // 0x8101 is mode 0x101 with bit 15 set, which asks for memory to be kept. Byte 900000 lies
  // beyond the 307200 bytes of one 640x480 screen, so the later plain mode set is shown to clear
  // off-screen memory too.
  r.bx = 0x8101;
  pc::int86(0x10, r);
  EXPECT_EQ(m().video.vram[5], 9);
  r.ax = 0x4F02;
  r.bx = 0x101;
  pc::int86(0x10, r);
  EXPECT_EQ(m().video.vram[5], 0);
  EXPECT_EQ(m().video.vram[900000], 0);
  r.ax = 0x0003;
  pc::int86(0x10, r);
  EXPECT_EQ(m().video.mode, 3);
  EXPECT_EQ(m().video.text[0], ' ');
  // Byte 3999 is the attribute of the last of the 80 x 25 cells, two bytes each; 7 is light grey
  // on black.
  EXPECT_EQ(m().video.text[3999], 7);
  r.ax = 0x4F02;
  r.bx = 0x1234;
  pc::int86(0x10, r);
  EXPECT_NE(r.ax, 0x004F);
}

// A refused mode must fail before it touches anything: the mode, the picture and the selected bank
// all stay as they were, so a program can try a mode and carry on in the old one.
TEST_F(MachineVideo, AModeTheAdapterLacksChangesNothing) {
  ASSERT_TRUE(pc::video_set_mode(m(), 0x101, true));
  m().video.vram[5] = 9;
  m().video.window_pos[0] = 3;
  for (const uint16_t mode : {0x102, 0x107, 0x13, 0x1FF}) {
    EXPECT_FALSE(pc::video_set_mode(m(), mode, true)) << mode;
    EXPECT_EQ(m().video.mode, 0x101) << mode;
    EXPECT_EQ(m().video.width, 640) << mode;
    EXPECT_EQ(m().video.vram[5], 9) << mode;
    EXPECT_EQ(m().video.window_pos[0], 3u) << mode;
  }
}

TEST_F(MachineVideo, ControllerAndModeBlocks) {
  uint8_t info[256];
  pc::Regs r;
  r.ax = 0x4F00;
  r.es_ptr = info;
  pc::int86(0x10, r);
  ASSERT_EQ(r.ax, 0x004F);
  EXPECT_EQ(std::memcmp(info, "VESA", 4), 0);
  // The mode list is given as a little-endian far pointer at offset 14, put together byte by byte
  // and then turned into a host pointer. The list ends at 0xFFFF.
  uint32_t modes = info[14] | info[15] << 8 | uint32_t(info[16]) << 16 | uint32_t(info[17]) << 24;
  const uint8_t* list = pc::far_ptr(modes);
  ASSERT_NE(list, nullptr);
  std::vector<uint16_t> got;
  for (int i = 0; list[i * 2] | list[i * 2 + 1] << 8; ++i) {
    const uint16_t mode = uint16_t(list[i * 2] | list[i * 2 + 1] << 8);
    if (mode == 0xFFFF) break;
    got.push_back(mode);
  }
  EXPECT_EQ(got, (std::vector<uint16_t>{0x101, 0x103, 0x105}));

  uint8_t mi[256];
  r = {};
  r.ax = 0x4F01;
  r.cx = 0x101;
  r.es_ptr = mi;
  pc::int86(0x10, r);
  ASSERT_EQ(r.ax, 0x004F);
  EXPECT_EQ(mi[4] | mi[5] << 8, 64);     // granularity
  EXPECT_EQ(mi[16] | mi[17] << 8, 640);  // bytes per line
  EXPECT_EQ(mi[20] | mi[21] << 8, 480);
  // Offset 12 holds the far address of the bank switching routine, which programs call directly
  // instead of going through int 10h. DX counts in units of the 64 KB granularity, so bank 3 puts
  // A000:0010 at video byte 196624.
  const uint32_t fn = mi[12] | mi[13] << 8 | uint32_t(mi[14]) << 16 | uint32_t(mi[15]) << 24;
  r = {};
  r.ax = 0x4F05;
  r.bx = 0;
  r.dx = 3;
  pc::callfar(fn, r);
  EXPECT_EQ(m().video.window_pos[0], 3u);
  pc::MK_FP(0xA000, 0x10)[0] = 77;
  EXPECT_EQ(m().video.vram[3 * 65536 + 0x10], 77);

  r = {};
  r.ax = 0x4F01;
  r.cx = 0x100;
  r.es_ptr = mi;
  pc::int86(0x10, r);
  EXPECT_NE(r.ax, 0x004F);
}

TEST_F(MachineVideo, DisplayStartAndTextBounds) {
  pc::Regs r;
  r.ax = 0x4F07;
  // BX picks the direction: 0 sets the display start from CX and DX, 1 reads it back into them.
  r.bx = 0;
  r.cx = 8;
  r.dx = 480;
  pc::int86(0x10, r);
  EXPECT_EQ(m().video.start_x, 8);
  EXPECT_EQ(m().video.start_y, 480);
  r = {};
  r.ax = 0x4F07;
  r.bx = 1;
  pc::int86(0x10, r);
  EXPECT_EQ(r.cx, 8);
  EXPECT_EQ(r.dx, 480);
  // Text memory: any offset is safe; the cells are the first 4000 bytes.
  pc::MK_FP(0xB800, 0xFFFF)[0] = 'x';
  pc::MK_FP(0xB800, 3998)[0] = 'y';
  EXPECT_EQ(m().video.text[3998], 'y');
}

TEST_F(MachineVideo, DacAutoIncrementAndDefaultPalette) {
  // Each third byte moves the index on by one, so the first three values fill entry 255 and the
  // next three entry 0. Only six bits are kept: 70 is stored as 6.
  pc::outportb(0x3C8, 255);
  for (uint8_t v : {1, 2, 3, 4, 5, 70}) pc::outportb(0x3C9, v);
  EXPECT_EQ(m().dac.rgb[255 * 3], 1);
  EXPECT_EQ(m().dac.rgb[0], 4);  // wrapped to entry 0
  EXPECT_EQ(m().dac.rgb[2], 70 & 63);
  pc::outportb(0x3C7, 15);
  EXPECT_EQ(pc::inportb(0x3C9), 63);
  EXPECT_EQ(pc::inportb(0x3C9), 63);
  EXPECT_EQ(pc::inportb(0x3C9), 63);
  EXPECT_EQ(pc::inportb(0x3C9), 0);  // entry 16: black of the grey ramp
  const auto& p = pc::vga_default_palette();
  EXPECT_EQ(p[1 * 3 + 2], 42);   // blue
  EXPECT_EQ(p[31 * 3], 63);      // white end of the grey ramp
  EXPECT_EQ(p[32 * 3 + 2], 63);  // hue wheel starts at blue
  EXPECT_EQ(p[40 * 3], 63);      // red
  EXPECT_EQ(p[248 * 3], 0);
}

TEST_F(MachineVideo, DacTrafficCostsMachineTime) {
  const uint64_t t0 = pc::clock_us();
  pc::outportb(0x3C8, 0);
  for (int i = 0; i < 768 * 10; ++i) pc::outportb(0x3C9, 0);
  // 7680 data writes at half a microsecond each make 3840.
  EXPECT_EQ(pc::clock_us() - t0, 3840u);
}

// Counts the moments the retrace bit goes on, not the polls that find it on, since one retrace
// spans several polls. The loop ends because polling itself moves machine time. One more or less
// is allowed for where the second begins and ends.
TEST_F(MachineVideo, RetraceBitFollows70Hz) {
  int rising = 0;
  bool last = pc::inportb(0x3DA) & 8;
  const uint64_t t0 = pc::clock_us();
  while (pc::clock_us() - t0 < 1000000) {
    const bool now = pc::inportb(0x3DA) & 8;
    rising += now && !last;
    last = now;
  }
  EXPECT_NEAR(rising, 70, 1);
}

TEST_F(MachineVideo, CharacterGeneratorLoadsAndMaps) {
  static uint8_t glyphs[256 * 16];
  static char32_t map[256];
  for (int i = 0; i < 256; ++i) map[i] = char32_t(0x100 + i);
  std::memset(glyphs, 0xAA, sizeof glyphs);
  pc::register_glyph_map(glyphs, map);
  pc::Regs r;
  r.ax = 0x1110;
  r.bx = 0x1000;  // 16 rows
  r.cx = 2;
  r.dx = 0x41;
  // The pointer starts at glyph 0x41 of the registered table, and the same place in the map names
  // the characters. Two are loaded, so 0x41 becomes U+0141 while 0x43 keeps its own. Each
  // character takes 32 bytes in the generator though its glyph has 16 rows.
  r.es_ptr = glyphs + 16 * 0x41;
  pc::int86(0x10, r);
  EXPECT_EQ(m().video.chargen[0x41 * 32], 0xAA);
  EXPECT_EQ(m().video.unicode[0x41], char32_t(0x141));
  EXPECT_EQ(m().video.unicode[0x43], U'C');
  // Loading the built-in 16-row font brings the usual characters back.
  r.ax = 0x1104;
  pc::int86(0x10, r);
  EXPECT_EQ(m().video.unicode[0x41], U'A');
}

using MachineMouse = MachineTest;

std::vector<pc::Regs> g_events;
void on_mouse(pc::Regs& r) {
  g_events.push_back(r);
}

TEST_F(MachineMouse, EventRoutineRunsAtServicePointsForMaskedEvents) {
  g_events.clear();
  pc::Regs r;
  r.ax = 0;
  pc::int86(0x33, r);
  EXPECT_EQ(r.ax, 0xFFFF);
  r = {};
  r.ax = 0x0C;
  r.cx = 0x03;  // move and left down
  r.es_routine = on_mouse;
  pc::int86(0x33, r);
  m().mouse_move(100, 50);
  m().mouse_button(0, true);
  m().mouse_button(1, true);  // masked out
  EXPECT_TRUE(g_events.empty());
  pc::kbhit();
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0].ax, 1);
  EXPECT_EQ(g_events[0].cx, 100);
  EXPECT_EQ(g_events[0].dx, 50);
  EXPECT_EQ(g_events[1].ax, 2);
  // BX is 1, not 3: an event keeps the buttons as they were when it happened, although the second
  // button was down too by the time the routine ran.
  EXPECT_EQ(g_events[1].bx, 1);  // buttons when the left one went down
  r = {};
  r.ax = 0x0B;
  pc::int86(0x33, r);
  // The pointer starts at column 320, so moving to 100 is -220, read as signed. Asking clears the
  // count, so the second call gives zero.
  EXPECT_EQ(int16_t(r.cx), 100 - 320);
  pc::int86(0x33, r);
  EXPECT_EQ(r.cx | r.dx, 0);
}

// Functions 7 and 8 set the horizontal and vertical range. A position outside is pulled to the
// nearest edge: 700 to 638, -5 to 0.
TEST_F(MachineMouse, RangesClampThePointer) {
  pc::Regs r;
  r.ax = 7;
  r.cx = 0;
  r.dx = 638;
  pc::int86(0x33, r);
  r.ax = 8;
  r.cx = 0;
  r.dx = 478;
  pc::int86(0x33, r);
  m().mouse_move(700, -5);
  r = {};
  r.ax = 3;
  pc::int86(0x33, r);
  EXPECT_EQ(r.cx, 638);
  EXPECT_EQ(r.dx, 0);
}

// Button changes queued in the inbox, then service points 10 ms of machine
// time apart, each reading the left button through int 33h fn 3.
struct Batch {
  const char* events;  // L/l left down/up, each at the host time after it (ms)
  const char* seen;    // the left button at each service point
  const char* why;
};

// GoogleTest finds this by its name and argument type, so it must stay in the same namespace as
// Batch.
void PrintTo(const Batch& b, std::ostream* os) {
  *os << b.events << " (" << b.why << ")";
}

class MouseInbox : public MachineTest, public ::testing::WithParamInterface<Batch> {};

TEST_P(MouseInbox, ButtonIsDownAsLongAsItWasHeld) {
  pc::Inbox inbox;
  pc::Recorder no_recording;
  std::istringstream events(GetParam().events);
  for (std::string e; events >> e;)
    inbox.button(0, e[0] == 'L', std::chrono::milliseconds(std::stoul(e.substr(1))));
  std::string seen;
  for (size_t i = 0; i < std::strlen(GetParam().seen); ++i) {
    // Each round is a new service point, so the count goes up before the delivery. With "L0 l25"
    // the points at 0, 10 and 20 ms read the button down and the one at 30 ms is the first late
    // enough to release it.
    ++m().services;
    inbox.deliver(m(), i * 10ms, no_recording);
    pc::Regs r;
    r.ax = 3;
    pc::int86(0x33, r);
    seen += char('0' + (r.bx & 1));
  }
  EXPECT_EQ(seen, GetParam().seen);
  EXPECT_TRUE(inbox.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MouseInbox,
                         ::testing::Values(Batch{"L0 l0", "100", "press and release in one batch"},
                                           Batch{"L0 l25", "11100", "held 25 ms: released at 30"},
                                           Batch{"L0 l0 L5 l5", "10100",
                                                 "a double click in one batch"},
                                           Batch{"l0", "00", "a release alone goes at once"},
                                           Batch{"L0", "111", "held on"}));

TEST_F(MachineMouse, AReleaseThatWaitsHoldsBackWhatCameAfterIt) {
  pc::Inbox inbox;
  pc::Recorder no_recording;
  inbox.button(0, true, 0ms);
  inbox.button(0, false, 40ms);
  inbox.key('a', 30);
  ++m().services;
  inbox.deliver(m(), 0ms, no_recording);
  EXPECT_EQ(inbox.due_at(), 40ms);
  // A host that means to sleep until 100 ms must wake at 40 ms, when the held-back release falls
  // due.
  EXPECT_EQ(inbox.wait_until(100ms), 40ms);
  ++m().services;
  inbox.deliver(m(), 39'999'999ns, no_recording);
  EXPECT_FALSE(pc::kbhit()) << "the key came after the release";
  ++m().services;
  inbox.deliver(m(), 40ms, no_recording);
  EXPECT_TRUE(inbox.empty());
  EXPECT_EQ(pc::getch(), 'a');
}

// A press that went in late: on a host's own clock the release waits as
// long as the button was held; on a script's, whose clock is machine time,
// it goes at its own time.
TEST_F(MachineMouse, ALatePressHoldsTheReleaseOnlyOnAHostsOwnClock) {
  for (const bool machine_clock : {false, true}) {
    SCOPED_TRACE(machine_clock ? "script" : "host");
    pc::Inbox inbox(machine_clock);
    pc::Recorder no_recording;
    inbox.button(0, true, 0ms);
    inbox.button(0, false, 25ms);
    ++m().services;
    inbox.deliver(m(), 20ms, no_recording);
    // The button was held 25 ms but its press went in at 20 ms: a host's release is due at 20 + 25
    // = 45 ms, a script's at its own 25 ms.
    EXPECT_EQ(inbox.due_at(), machine_clock ? 25ms : 45ms);
  }
}

// The headless host keeps the same rules: a script's press and release on
// one line's time reach a polling program at two service points.
TEST_F(MachineMouse, ScriptedPressAndReleaseAreSeenByAPollingLoop) {
  boot("wait 5\ndown left\nup left\nwait 100\n");
  int downs = 0;
  for (int i = 0; i < 2000; ++i) {
    pc::Regs r;
    r.ax = 3;
    pc::int86(0x33, r);
    downs += r.bx & 1;
    // The service point that lets the next event in. The release comes one point after the press,
    // so exactly one poll sees the button down.
    pc::kbhit();
  }
  EXPECT_EQ(downs, 1);
}

TEST_F(MachineMouse, PressAndReleaseCountsSinceLastAsked) {
  m().mouse_move(30, 40);
  m().mouse_button(0, true);
  m().mouse_button(0, false);
  m().mouse_move(31, 41);
  m().mouse_button(0, true);
  m().mouse_button(0, false);
  // Function 5 reports presses and 6 releases, with the position of the last one. BX names the
  // button going in and holds the count coming out, so it is set again before each call. Reading a
  // count clears it.
  for (const uint16_t fn : {5, 6}) {
    SCOPED_TRACE(fn);
    pc::Regs r;
    r.ax = fn;
    r.bx = 0;
    pc::int86(0x33, r);
    EXPECT_EQ(r.ax, 0);  // the button is up
    EXPECT_EQ(r.bx, 2);
    EXPECT_EQ(r.cx, 31);
    EXPECT_EQ(r.dx, 41);
    r.ax = fn;
    r.bx = 0;
    pc::int86(0x33, r);
    EXPECT_EQ(r.bx, 0);
    r.ax = fn;
    r.bx = 1;
    pc::int86(0x33, r);
    EXPECT_EQ(r.bx, 0);
  }
  pc::kbhit();
  pc::Regs r;
  r.ax = 3;
  pc::int86(0x33, r);
  EXPECT_EQ(r.bx, 0);
}

}  // namespace
