// The whole program under the headless host: the splash, and the about, help and customize
// screens opened from the main loop.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/svga/dialog_fixture.h"
#include "tests/veko/skip_splash.h"
#include "veko/veko_0.h"

namespace dialogs_test {
namespace {

// Keys that end the first flight, the second flight and the curtain; the main loop runs
// from about 1.6 s on.
// Past the splash and the scroll-in, into the main loop.
const std::string kIntoMainLoop = std::string(kSkipSplash) + "wait 2500\n";

// The parts of the main screen that change from one pass of the loop to the next: the fire
// in the corner, the plan-position display, and the scan display and table, where a catch
// moves marks and rows.
bool animated(int x, int y) {
  const bool fire = x < 30 && y < 22;
  const bool plan = x >= 386 && x <= 590 && y >= 60 && y <= 280;
  const bool scan = x >= 10 && x <= 340 && y >= 32 && y <= 310;
  const bool table = x >= 6 && x <= 333 && y >= 322 && y <= 475;
  return fire || plan || scan || table;
}

// The burning corners of the customize dialog at (150, 130).
bool dialog_fire(int x, int y) {
  return y >= 134 && y <= 159 && ((x >= 153 && x <= 179) || (x >= 445 && x <= 471));
}

// Pixels outside the animated parts that differ, as a box.
Box differs(const Screen& a, const Screen& b, bool (*also)(int, int) = nullptr) {
  Screen aa = a, bb = b;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (animated(x, y) || (also && also(x, y)))
        aa[size_t(y) * 640 + size_t(x)] = bb[size_t(y) * 640 + size_t(x)] = 0;
  return changed(aa, bb);
}

constexpr Box kSame{640, 480, -1, -1};

class Run : public DialogTest {
 protected:
  // Runs veko in a folder of its own; returns the state file's text.
  std::string veko(const std::string& script, const std::string& arg = "") {
    program_.run(script, arg.empty() ? std::vector<std::string>{} : std::vector{arg});
    // No screen file is left behind, in the current directory or in the temporary one.
    for (const std::string& n : program_.folder().names()) {
      EXPECT_TRUE(n.rfind("d_", 0) == 0 || n.rfind("p_", 0) == 0) << "left behind: " << n;
    }
    EXPECT_TRUE(program_.left_in_temp().empty());
    return program_.state();
  }
  std::string dump(const std::string& name) const { return "dump d_" + name + "\n"; }
  Screen dumped(const std::string& name) const { return read_screen(file("d_" + name)); }
  std::string file(const std::string& name) const { return program_.file(name); }

  support::ProgramRun program_{VEKO_EXE};
};

// ---- Splash ----

// Away from the craft's first frames and the mouse cursor at (320, 240).
bool craft_or_cursor(int x, int y) {
  return (x < 80 && y < 160) || (x >= 320 && x < 336 && y >= 240 && y < 256);
}

TEST_F(Run, SplashShowsThePictureNamedOnTheCommandLine) {
  std::string picture(size_t(kSplashBytes), '\0');
  for (size_t i = 0; i < picture.size(); ++i)
    picture[i] = char((i % 640 / 4 + i / 640) % 100 + 101);
  support::write_file(file("p_picture.raw"), picture);
  const std::string state =
      veko("wait 30\n" + dump("first") + "palette p_pal\nquit\n", "p_picture.raw");
  EXPECT_NE(state.find("status 0"), std::string::npos) << state;
  const Screen first = dumped("first");
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (!craft_or_cursor(x, y)) {
        ASSERT_EQ(first[size_t(y) * 640 + x], uint8_t(picture[size_t(y) * 640 + x]))
            << x << "," << y;
      }
  EXPECT_EQ(program_.read("p_pal"), std::string(reinterpret_cast<const char*>(KEL_PAL), 768));
}

TEST_F(Run, SplashWithoutArgumentShowsThePictureAtTheEndOfTheProgram) {
  const std::string cmd = std::string(SPLASHGEN_EXE) + " " + file("p_own.raw");
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string own = program_.read("p_own.raw");
  ASSERT_EQ(own.size(), size_t(kSplashBytes));
  veko("wait 30\n" + dump("first") + "quit\n");
  const Screen first = dumped("first");
  size_t differing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (!craft_or_cursor(x, y))
        differing += first[size_t(y) * 640 + x] != uint8_t(own[size_t(y) * 640 + x]);
  EXPECT_EQ(differing, 0u);
}

TEST_F(Run, KeysSkipTheSplashIntoTheMainLoop) {
  struct Case {
    const char* name;
    std::string keys;
    bool main_loop;  // at 3 s
  } cases[] = {{"no key", "", false},
               {"three keys", "wait 100\nkey b\nwait 200\nkey b\nwait 200\nkey b\n", true},
               {"a key held down",
                "wait 100\nkey b\nwait 50\nkey b\nwait 50\nkey b\nwait 50\nkey b\nwait 50\nkey "
                "b\nwait 50\nkey b\nwait 50\nkey b\nwait 50\nkey b\n",
                true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string state = veko(c.keys + "wait 3000\n" + dump("at3s") + "key Esc\nwait 200\n");
    // The main window's title bar, colour 1, left of its caption.
    const Screen at3s = dumped("at3s");
    EXPECT_EQ(at3s[12 * 640 + 3] == 1 && at3s[4 * 640 + 300] == 1, c.main_loop);
    if (c.main_loop) {
      EXPECT_NE(state.find("status 0"), std::string::npos) << state;
    }
  }
}

// ---- About ----

TEST_F(Run, AboutListAndItsSubListCloseWithEscapeAndLeaveTheScreenAsItWas) {
  veko(kIntoMainLoop + dump("before") + "key G\nwait 300\n" + dump("open") +
       keys({"End", "Up", "Up", "Up", "Up", "Up", "Up", "Up"}) + keys({"Right"}) + "wait 100\n" +
       dump("sub") + "key Esc\nwait 3\n" + dump("after") + "key Esc\nwait 200\n");
  const Screen before = dumped("before");
  // The about window with its bands, and the sub-list on the left of it.
  EXPECT_EQ(dumped("open")[200 * 640 + 120], 121);
  EXPECT_EQ(dumped("sub")[300 * 640 + 1], 0);  // the sub-list's outline
  EXPECT_EQ(differs(before, dumped("after")), kSame);
}

// ---- Help ----

TEST_F(Run, HelpScrollsAndLeavesTheScreenAsItWas) {
  veko(kIntoMainLoop + "key U\nwait 300\nkey Esc\nwait 300\n" + dump("before") +
       "key U\nwait 300\n" + dump("initial") + keys({"Down"}) + "wait 50\n" + dump("down") +
       keys({"Home"}) + "wait 50\n" + dump("home") + keys({"PgDn", "PgDn", "PgDn"}) + "wait 50\n" +
       dump("pages") + keys({"End"}) + "wait 50\n" + dump("end") + "key Esc\nwait 3\n" +
       dump("after") + "key Esc\nwait 200\n");
  // Inside the window (150, 100)-(535, 350), away from the mouse cursor at (320, 240).
  const auto lines = [&](const std::string& name, int first, int count) {
    Screen r;
    const Screen s = dumped(name);
    for (int y = 110 + 16 * first; y < 110 + 16 * (first + count); ++y)
      for (int x = 152; x <= 533; ++x)
        if (!(x >= 320 && x < 336 && y >= 240 && y < 256)) r.push_back(s[size_t(y) * 640 + x]);
    return r;
  };
  EXPECT_EQ(lines("down", 0, 7), lines("initial", 1, 7));  // one line up
  EXPECT_NE(lines("down", 0, 7), lines("initial", 0, 7));
  EXPECT_EQ(lines("home", 0, 14), lines("initial", 0, 14));
  EXPECT_EQ(lines("end", 0, 14), lines("pages", 0, 14));  // the third page stops at the end
  EXPECT_NE(lines("end", 0, 14), lines("initial", 0, 14));
  EXPECT_EQ(differs(dumped("before"), dumped("after")), kSame);
}

// ---- Customize ----

// Bounding box of the dialog's face: pixels tinted into 240 to 255 that were not so before.
Box tinted(const Screen& before, const Screen& s) {
  Box r{640, 480, -1, -1};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (s[size_t(y) * 640 + x] >= 240 && before[size_t(y) * 640 + x] < 240 && !animated(x, y)) {
        r.x = std::min(r.x, x);
        r.y = std::min(r.y, y);
        r.X = std::max(r.X, x);
        r.Y = std::max(r.Y, y);
      }
  return r;
}

TEST_F(Run, CustomizeDialog) {
  const std::string drag_up =
      "mouse 300 140\ndown left\nwait 30\nmouse 300 60\nwait 30\nmouse 300 0\n"
      "wait 30\nup left\nwait 100\n";
  const std::string drag_left =
      "mouse 300 10\ndown left\nwait 30\nmouse 100 10\nwait 30\nmouse 0 10\n"
      "wait 30\nup left\nwait 100\n";
  veko(kIntoMainLoop + "key C\nwait 300\nkey Esc\nwait 300\n" + dump("before") +
       // Swatch 3's picker, cancelled.
       "key C\nwait 300\n" + dump("open") + "key 3\nwait 300\n" + dump("picker") +
       "key Esc\nwait 200\n" + dump("cancelled") +
       // A speed factor of 0 for target 1: the notice, and the old value stays.
       keys({"Tab", "Tab", "Tab", "Tab", "Enter", "Backspace", "Backspace", "Backspace", "0",
             "Enter"}) +
       "wait 100\n" + dump("notice") + "key x\nwait 100\n" + dump("kept") +
       // Dragged up to the top and then left as far as the pointer goes.
       drag_up + dump("top") + drag_left + dump("left") + "mouse 600 470\nwait 50\n" +
       "key Esc\nwait 3\n" + dump("escape") + "wait 300\n" + dump("before_dash") +
       "key C\nwait 300\nkey -\nwait 3\n" + dump("dash") + "wait 300\n" + dump("before_corner") +
       "key C\nwait 300\nmouse 140 120\ndown left\nwait 3\n" + dump("corner") + "up left\n" +
       "mouse 600 470\nkey Esc\nwait 200\n");
  const Screen before = dumped("before");
  EXPECT_EQ(tinted(before, dumped("open")), (Box{150, 130, 475, 365}));
  // The picker at (125, 290), 100 left of and 30 below swatch 3 at (225, 260).
  EXPECT_EQ(differs(dumped("cancelled"), dumped("picker"), dialog_fire), (Box{125, 290, 425, 390}));
  EXPECT_EQ(region(dumped("notice"), 151, 201, 153, 203), Screen(9, 14));
  EXPECT_EQ(region(dumped("kept"), 292, 210, 328, 230), region(dumped("open"), 292, 210, 328, 230));
  EXPECT_EQ(tinted(before, dumped("top")), (Box{150, 0, 475, 235}));
  EXPECT_EQ(tinted(before, dumped("left")), (Box{0, 0, 175, 235}));
  EXPECT_EQ(differs(before, dumped("escape")), kSame);
  EXPECT_EQ(differs(dumped("before_dash"), dumped("dash")), kSame);
  EXPECT_EQ(differs(dumped("before_corner"), dumped("corner")), kSame);
}

}  // namespace
}  // namespace dialogs_test
