// The colour picker: a window at (100, 100)-(400, 200) over entries 102 to 249.
#include <string>

#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

// Runs the dialog from a script and checks after every run that the screen is restored and the
// cursor hidden.
class Picker : public DialogTest {
 protected:
  // Runs the picker on the pattern; the screen must come back as it was.
  int16_t pick(const std::string& script, bool mouse = false, int16_t x = 100, int16_t y = 100) {
    // The script has to be in place before getcolortable() is called, because the call returns
    // only once a scripted key or click closes the window.
    boot(script);
    pattern();
    before_ = screen();
    if (mouse) Msinit();
    // Entry 150 is the colour selected at the start and 102 the first entry on the strip.
    const int16_t r = getcolortable(150, x, y, 102);
    EXPECT_EQ(screen(), before_);
    EXPECT_EQ(must_show_mouse, 0);
    return r;
  }
  // The screen before the picker opened, kept so that a test can compare it with a dump taken
  // while the window is up.
  Screen before_;
};

TEST_F(Picker, StripOfEntriesAndTheSample) {
  // The dump comes before the closing key, since the window is gone once pick() returns.
  pick("wait 5\n" + dump("open") + "key o\n");
  const Screen open = dumped("open");
  const auto at = [&](int x, int y) { return open[size_t(y) * 640 + size_t(x)]; };
  for (int c = 102; c <= 249; ++c) {
    // Each entry is one column wide: entry 102 is at x = 115 and entry 249 at x = 262, so 263 is
    // already outside the strip.
    ASSERT_EQ(at(115 + c - 102, 130), c);
    ASSERT_EQ(at(115 + c - 102, 190), c);
  }
  EXPECT_EQ(at(263, 150), 7);  // 148 columns, then the face
  EXPECT_EQ(at(115, 129), 7);
  // The sample is 14 columns by 52 rows, both ends included, filled with the colour selected at
  // the start.
  EXPECT_EQ(region(open, 281, 136, 294, 187), Screen(14 * 52, 150));
}

struct Outcome {
  const char* name;
  std::string script;
  int16_t result;
};

class PickerResult : public Picker, public ::testing::WithParamInterface<Outcome> {};

// Accepting returns the selected entry, and each way of cancelling returns -1.
TEST_P(PickerResult, Returns) {
  EXPECT_EQ(pick(GetParam().script, true), GetParam().result);
}

// Column 213 is 98 to the right of the strip's start at 115, and 102 + 98 = 200. Dragging on to
// column 220 gives 207 in the same way.
const std::string kOnStrip = "wait 5\nclick 213 150\nwait 20\n";  // entry 200

INSTANTIATE_TEST_SUITE_P(
    Ways, PickerResult,
    ::testing::Values(Outcome{"O", keys({"O"}), 150}, Outcome{"o", keys({"o"}), 150},
                      Outcome{"escape", keys({"Esc"}), -1}, Outcome{"dash", keys({"-"}), -1},
                      Outcome{"C", keys({"C"}), -1}, Outcome{"c", keys({"c"}), -1},
                      Outcome{"click_ok", "wait 5\nclick 340 145\n", 150},
                      Outcome{"click_cancel", "wait 5\nclick 340 175\n", -1},
                      Outcome{"click_close_box", "wait 5\nclick 387 112\n", -1},
                      Outcome{"picked", kOnStrip + "click 340 145\n", 200},
                      Outcome{"picked_by_key", kOnStrip + keys({"o"}), 200},
                      Outcome{"held_along_the_strip",
                              "wait 5\nmouse 213 150\ndown left\nwait 20\nmouse 220 160\nwait "
                              "20\nup left\n" +
                                  keys({"O"}),
                              207},
                      Outcome{"moving_resets_the_sample", kOnStrip + keys({"Right", "O"}), 150},
                      Outcome{"click_on_the_face", "wait 5\nclick 150 195\n" + keys({"O"}), 150}),
    [](const auto& info) { return std::string(info.param.name); });

// The window's starting corner, the keys to press and the place it must end up.
struct Move {
  const char* name;
  int16_t x, y;
  std::vector<const char*> keys;
  Box window;  // where it ends, as far as it is on the screen
};

class PickerMove : public Picker, public ::testing::WithParamInterface<Move> {};

// The step is 9 at first, so Right takes the left edge from 100 to 109, and the key 5 makes it 50.
// A move that would take the window too far is refused whole: from x = 639 a second Right changes
// nothing. A window opened at -290 would have its right edge at 10, and it is brought in until
// that edge is at 30.
TEST_P(PickerMove, KeysMoveTheWindowByTheStep) {
  const Move& m = GetParam();
  std::string script;
  for (const char* k : m.keys) script += keys({k});
  EXPECT_EQ(pick(script + "wait 20\n" + dump("moved") + "key Esc\n", false, m.x, m.y), -1);
  // The pixels that differ from the first screen give the window's outline, which is how its
  // position is read without asking the dialog.
  EXPECT_EQ(changed(before_, dumped("moved")), m.window);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PickerMove,
    ::testing::Values(
        Move{"right", 100, 100, {"Right"}, {109, 100, 400 + 9, 200}},
        Move{"letter_M", 100, 100, {"M"}, {109, 100, 409, 200}},
        Move{"down", 100, 100, {"Down"}, {100, 109, 400, 209}},
        Move{"up", 100, 100, {"Up"}, {100, 91, 400, 191}},
        Move{"step_50_left", 100, 100, {"5", "Left"}, {50, 100, 350, 200}},
        Move{"up_refused_near_the_top", 100, -92, {"9", "Up"}, {100, 0, 400, 8}},
        Move{"right_stops_at_the_edge", 630, 100, {"Right", "Right"}, {639, 100, 639, 200}},
        Move{"left_refused", -250, 100, {"9", "Left"}, {0, 100, 50, 200}},
        Move{"down_refused", 100, 475, {"Down"}, {100, 475, 400, 479}},
        Move{"opened_left_of_30", -290, 100, {}, {0, 100, 30, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

// The window moves by as much as the pointer does: 50 right and 20 down takes its corner from
// (100, 100) to (150, 120). In the second case the pointer rises 15 rows from a window at y = 10,
// and the top stops at 0 instead of -5.
TEST_F(Picker, DraggingTheTitleMovesTheWindowAndKeepsItsTopOnTheScreen) {
  struct Case {
    const char* name;
    int16_t x, y;
    int from_x, from_y, to_x, to_y;
    Box window;
  } cases[] = {
      {"by_50_20", 100, 100, 200, 110, 250, 130, {150, 120, 450, 220}},
      {"up_past_the_top", 100, 10, 200, 15, 200, 0, {100, 0, 400, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer travels through the halfway point with the button held, so the dialog has to
    // follow two moves in one drag.
    const std::string script = "wait 5\nmouse " + std::to_string(c.from_x) + " " +
                               std::to_string(c.from_y) + "\ndown left\nwait 20\nmouse " +
                               std::to_string((c.from_x + c.to_x) / 2) + " " +
                               std::to_string((c.from_y + c.to_y) / 2) + "\nwait 20\nmouse " +
                               std::to_string(c.to_x) + " " + std::to_string(c.to_y) +
                               "\nwait 20\nup left\nwait 20\n" + dump("dragged") + "key Esc\n";
    EXPECT_EQ(pick(script, true, c.x, c.y), -1);
    EXPECT_EQ(changed(before_, dumped("dragged")), c.window);
  }
}

TEST_F(Picker, RightEdgeStaysAtThirtyWhenThePointerGoesFurther) {
  // A driver whose pointer may leave the screen on the left.
  const std::string script =
      "wait 5\nmouse 40 110\ndown left\nwait 20\nmouse -300 110\nwait 20\nup left\nwait 20\n" +
      dump("dragged") + "key Esc\n";
  boot(script);
  pattern();
  before_ = screen();
  Msinit();
  // The limit is changed between Msinit() and the dialog, which pick() has no place for, so its
  // steps are written out here. The pointer then goes 340 to the left; the right edge would go
  // from 300 to -40 but is held at 30.
  pc::machine().mouse.min_x = -400;
  EXPECT_EQ(getcolortable(150, 0, 100, 102), -1);
  EXPECT_EQ(changed(before_, dumped("dragged")), (Box{0, 100, 30, 200}));
  EXPECT_EQ(screen(), before_);
}

int g_fires = 0;
int16_t g_fire_x = 0, g_fire_y = 0;
// Stands in for the fire routine: it counts the calls and keeps the last position it was given.
void count_fire(int16_t x, int16_t y) {
  ++g_fires;
  g_fire_x = x;
  g_fire_y = y;
}

// The routine is given the window's corner, (100, 100), and not the pointer's position. A pointer
// at (130, 140) or (81, 81) is near enough to start it, and (500, 400) is not.
TEST_F(Picker, CornerFireRunsOnlyWhileThePointerIsNearTheCorner) {
  getcolortable_fire = count_fire;
  struct Case {
    const char* pointer;
    bool burns;
  } cases[] = {{"mouse 500 400", false}, {"mouse 130 140", true}, {"mouse 81 81", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    g_fires = 0;
    pick(std::string("wait 1\n") + c.pointer + "\nwait 30\n" + keys({"o"}), true);
    EXPECT_EQ(g_fires > 0, c.burns);
    if (c.burns) {
      EXPECT_EQ(g_fire_x, 100);
      EXPECT_EQ(g_fire_y, 100);
    }
  }
  // The hook is a global pointer, so it is cleared for the tests that run after this one.
  getcolortable_fire = nullptr;
}

}  // namespace
}  // namespace dialogs_test
