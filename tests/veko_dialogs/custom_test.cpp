// The customize dialog at (150, 130)-(475, 365) on a screen of colour 5.
#include "veko/custom.h"

#include <cstring>
#include <string>

#include "base/tcvn3.h"
#include "tests/svga/dialog_fixture.h"
#include "veko/struct.h"

namespace dialogs_test {
namespace {

const std::string kTitle =
    "Chương trình mô phỏng hiển thị mục tiêu radar trên màn hình máy PC *.kel "_vn;

class Customize : public DialogTest {
 protected:
  // mouse: the driver is set up; min_x below 0 lets the pointer leave the screen on the left.
  void run(const std::string& script, bool mouse = false, int16_t min_x = 0) {
    boot(script);
    const uint16_t pass[8] = {110, 120, 130, 140, 150, 160, 3, 80};
    const uint8_t colors[6] = {220, 110, 130, 140, 150, 160};
    std::memcpy(PASS, pass, sizeof PASS);
    std::memcpy(Q_color, colors, sizeof Q_color);
    for (int k = 0; k < 6; ++k) c_muctieu[k].color = fill[k].color = fil[k].color = colors[k];
    MultiShow = 1;
    m_CanhSong = 5;  // as while a target is tracked
    std::strcpy(title, kTitle.c_str());
    MN_string.back = 1;
    MN_string.color = 30;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) px(x, y) = 5;
    before_ = screen();
    if (mouse) Msinit();
    if (min_x < 0) pc::machine().mouse.min_x = min_x;
    Custom(150, 130);
    EXPECT_EQ(must_show_mouse, 0);
  }
  // Nothing but the dialog's own work changed: the screen and the settings.
  void expect_untouched(bool screen_too = true) {
    if (screen_too) {
      EXPECT_EQ(screen(), before_);
    }
    const uint16_t pass[8] = {110, 120, 130, 140, 150, 160, 3, 80};
    EXPECT_EQ(std::memcmp(PASS, pass, sizeof PASS), 0);
    EXPECT_EQ(Q_color[2], 130);
    EXPECT_EQ(MultiShow, 1);
    EXPECT_EQ(m_CanhSong, 3);
  }
  Screen before_;
};

// Long enough for a button's click animation (60 ms) and what it opens.
const std::string kClick = "wait 150\n";

// The two burning corners of the dialog at (150, 130) blanked, as they flicker.
Screen without_fire(Screen s) {
  for (int y = 134; y <= 159; ++y)
    for (int x : {153, 445})
      for (int i = 0; i <= 26; ++i) s[size_t(y) * 640 + size_t(x + i)] = 0;
  return s;
}

struct Close {
  const char* name;
  std::string script;
};

class CustomClose : public Customize, public ::testing::WithParamInterface<Close> {};

TEST_P(CustomClose, ClosesWithNoOtherChange) {
  run(GetParam().script, true);
  expect_untouched();
  EXPECT_FALSE(pc::kbhit());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CustomClose,
    ::testing::Values(Close{"escape", keys({"Esc"})}, Close{"dash", keys({"-"})},
                      Close{"escape_drops_keys_typed_after", "wait 20\nkey Esc 1 2 Tab\n"},
                      Close{"left_corner", "wait 20\nclick 140 120\n"},
                      Close{"right_corner", "wait 20\nclick 470 120\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Field {
  const char* name;
  std::vector<const char*> keys;
  int index;       // PASS entry
  uint16_t value;  // afterwards
  bool notice;     // the refusal notice was shown
  uint8_t width;   // m_CanhSong after closing
};

class CustomField : public Customize, public ::testing::WithParamInterface<Field> {};

TEST_P(CustomField, EditsTheFactorOrRefusesZero) {
  const Field& f = GetParam();
  std::string script;
  for (const char* k : f.keys) script += keys({k});
  run(script + "wait 20\n" + dump("after") + keys({"x", "Esc"}));
  EXPECT_EQ(PASS[f.index], f.value);
  EXPECT_EQ(m_CanhSong, f.width);
  EXPECT_EQ(dumped("after")[203 * 640 + 152] == 14, f.notice);  // face of the notice box
  EXPECT_EQ(screen(), before_);
}

std::vector<const char*> edit(std::vector<const char*> reach, std::vector<const char*> typed) {
  reach.push_back("Enter");
  for (const char* k : {"Backspace", "Backspace", "Backspace"}) reach.push_back(k);
  reach.insert(reach.end(), typed.begin(), typed.end());
  return reach;
}

const std::vector<const char*> kToField1 = {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab"};

INSTANTIATE_TEST_SUITE_P(
    Values, CustomField,
    ::testing::Values(Field{"zero_refused", edit(kToField1, {"0", "Enter"}), 0, 110, true, 3},
                      Field{"empty_refused", edit(kToField1, {"Enter"}), 0, 110, true, 3},
                      Field{"five", edit(kToField1, {"5", "Enter"}), 0, 5, false, 3},
                      Field{"tab_keeps_the_text", edit(kToField1, {"7", "Tab"}), 0, 7, false, 3},
                      Field{"beam_width_low_8_bits",
                            edit({"ShiftTab", "ShiftTab", "ShiftTab"}, {"3", "0", "0", "Enter"}), 6,
                            300, false, 44}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Customize, DigitOpensThePickerNearItsSwatchAndCancelChangesNothing) {
  // Swatch 3 is at (225, 260); the picker opens 100 left and 30 below it. After the cancel
  // the focus is on swatch 3, so Tab and Enter open the picker of swatch 4.
  run(keys({"3"}) + kClick + dump("picker3") + keys({"Esc"}) + kClick + dump("cancelled") +
      keys({"Tab", "Enter"}) + kClick + dump("picker4") + keys({"Esc", "Esc"}));
  const Screen cancelled = without_fire(dumped("cancelled"));
  EXPECT_EQ(changed(cancelled, without_fire(dumped("picker3"))), (Box{125, 290, 425, 390}));
  // Swatch 4's picker, 25 lower, and the focus mark gone from swatch 3 (from y 264).
  EXPECT_EQ(changed(cancelled, without_fire(dumped("picker4"))), (Box{125, 264, 425, 415}));
  expect_untouched();
}

TEST_F(Customize, PickedColourGoesToTheTargetItsMarksAndSwatch) {
  // Swatch 3's picker strip starts at x 140 with entry 102.
  run(keys({"3"}) + kClick + "click 238 350\n" + keys({"o"}) + kClick + dump("picked") +
          keys({"Esc"}),
      true);
  EXPECT_EQ(Q_color[2], 200);
  EXPECT_EQ(c_muctieu[2].color, 200);
  EXPECT_EQ(fill[2].color, 200);
  EXPECT_EQ(fil[2].color, 200);
  EXPECT_EQ(dumped("picked")[266 * 640 + 227], 200);
  EXPECT_EQ(screen(), before_);
}

TEST_F(Customize, ClickedSwatchOpensThePickerAtTheFixedPlace) {
  run("wait 20\nclick 235 220\n" + kClick + dump("picker") + keys({"Esc"}) + kClick +
          dump("cancelled") + keys({"Esc"}),
      true);
  EXPECT_EQ(changed(without_fire(dumped("cancelled")), without_fire(dumped("picker"))),
            (Box{130, 300, 430, 400}));
  expect_untouched();
}

TEST_F(Customize, CheckBoxTogglesTheSeveralTargetDisplay) {
  // The box is item 13 at (389, 308)-(409, 328).
  run("wait 20\n" + dump("open") + keys({"ShiftTab", "ShiftTab", "Enter"}) + "wait 20\n" +
      dump("once") + keys({"Enter"}) + "wait 20\n" + dump("twice") + keys({"Esc"}));
  const Screen open = dumped("open"), once = dumped("once"), twice = dumped("twice");
  EXPECT_EQ(once[318 * 640 + 399], 15);
  EXPECT_EQ(once[318 * 640 + 403], 15);
  EXPECT_EQ(region(twice, 389, 308, 409, 328), region(open, 389, 308, 409, 328));
  EXPECT_EQ(MultiShow, 1);
}

TEST_F(Customize, CheckBoxOnceLeavesItTicked) {
  run(keys({"ShiftTab", "ShiftTab", "Enter", "Esc"}));
  EXPECT_EQ(MultiShow, 0);
}

TEST_F(Customize, HelpByKeyButtonAndRightClick) {
  struct Case {
    const char* name;
    std::string open;
    bool mouse;
  } cases[] = {
      {"h", keys({"h"}), false},
      {"button", keys({"ShiftTab", "Enter"}), false},
      {"right_click_over_a_swatch", "wait 20\nclick 235 220 right\n", true},
      {"right_click_on_the_face", "wait 20\nclick 300 350 right\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c.open + kClick + dump("help") + keys({"Esc", "Esc"}), c.mouse);
    const Screen help = dumped("help");
    EXPECT_EQ(help[200 * 640 + 140], 151);  // the help screen's left band
    EXPECT_EQ(help[200 * 640 + 544], 151);
    expect_untouched();
  }
}

TEST_F(Customize, DraggingTheTitleStripMovesTheDialog) {
  struct Case {
    const char* name;
    int to_x, to_y;
    bool wide_driver;  // the pointer may leave the screen on the left
    Box dialog;
  } cases[] = {
      {"by_40_30", 340, 170, false, {190, 160, 515, 395}},
      {"top_stops_at_0", 300, 0, false, {150, 0, 475, 235}},
      {"left_as_far_as_the_pointer_goes", 0, 140, false, {0, 130, 175, 365}},
      {"right_edge_stops_at_30", -300, 140, true, {0, 130, 30, 365}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script =
        "wait 20\nmouse 300 140\ndown left\nwait 20\nmouse " + std::to_string((300 + c.to_x) / 2) +
        " " + std::to_string((140 + c.to_y) / 2) + "\nwait 20\nmouse " + std::to_string(c.to_x) +
        " " + std::to_string(c.to_y) + "\nwait 20\nup left\nwait 20\n" + dump("moved") +
        "mouse 600 470\n" + keys({"Esc"});
    run(script, true, c.wide_driver ? int16_t(-400) : int16_t(0));
    EXPECT_EQ(changed(before_, dumped("moved")), c.dialog);
    expect_untouched();
  }
}

// The arrow's top three rows, drawn anywhere on the screen.
bool cursor_shown(const Screen& s) {
  const int arrow[3][5] = {{15, 0, -1, -1, -1}, {0, 15, 0, 0, -1}, {15, 4, 12, 14, 0}};
  for (int y = 0; y + 3 <= 480; ++y)
    for (int x = 0; x + 5 <= 640; ++x) {
      bool same = true;
      for (int j = 0; j < 3 && same; ++j)
        for (int i = 0; i < 5 && same; ++i)
          same = arrow[j][i] < 0 || s[size_t(y + j) * 640 + size_t(x + i)] == arrow[j][i];
      if (same) return true;
    }
  return false;
}

// A second press where a drag ended, with the pointer not moved since: the dialog keeps the
// cursor hidden until the outline steps; the colour picker shows it while the pointer stands
// still and hides it as the outline steps.
TEST_F(Customize, DraggingHidesTheCursorAsEachWindowDoes) {
  struct Case {
    const char* name;
    std::string open;
    int x, y;  // on the title strip; the drag goes by (30, 20), then by (10, 5)
    bool held, stepped, still;
  } cases[] = {
      {"dialog", "", 300, 140, false, true, true},
      {"colour_picker", "click 235 220\n" + kClick, 250, 312, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto at = [&c](int dx, int dy) {
      return "mouse " + std::to_string(c.x + dx) + " " + std::to_string(c.y + dy) + "\n";
    };
    const std::string script = "wait 20\n" + c.open + at(0, 0) + "down left\nwait 20\n" +
                               at(30, 20) + "wait 20\nup left\nwait 50\ndown left\nwait 20\n" +
                               dump("held") + at(40, 25) + "wait 1\n" + dump("stepped") +
                               "wait 20\n" + dump("still") + "up left\nwait 50\nmouse 600 470\n" +
                               keys({"Esc", "Esc"});
    run(script, true);
    EXPECT_EQ(cursor_shown(dumped("held")), c.held);
    EXPECT_EQ(cursor_shown(dumped("stepped")), c.stepped);
    EXPECT_EQ(cursor_shown(dumped("still")), c.still);
    expect_untouched(false);
  }
}

TEST_F(Customize, ClickOnTheTitleBarEditsTheProgramTitle) {
  // The title is 73 bytes long and the field takes at most 70: three typed bytes, two fit.
  run("wait 20\nclick 300 10\n" +
          keys({"Backspace", "Backspace", "Backspace", "Backspace", "Backspace"}) +
          "wait 20\ntype 123\n" + keys({"Enter", "Esc"}),
      true);
  EXPECT_EQ(std::string(title), kTitle.substr(0, kTitle.size() - 5) + "12");
  EXPECT_EQ(shape_cursor, 10);
  expect_untouched(false);
}

}  // namespace
}  // namespace dialogs_test
