/*
 * Tests the message box, the text and number fields and the string helpers they are named with.
 * The dialog calls block until a key ends them, so keys are queued or scripted beforehand, and
 * afterwards the tests look at the result, the text and the next key still waiting. Because a
 * message box is gone when its call returns, its picture is taken from a timer interrupt while it
 * is open. Appearance is checked on single pixels or by comparing whole screens.
 */
#include <cstring>
#include <filesystem>
#include <string>

#include "base/tcvn3.h"
#include "gui_fixture.h"

namespace {

using namespace std::string_literals;

// Keys as the keyboard delivers them: an extended key is a 0 byte and its scan code.
const std::string Left = "\0K"s, Right = "\0M"s, Home = "\0G"s, End = "\0O"s, Up = "\0H"s,
                  Down = "\0P"s, Del = "\0S"s, Ins = "\0R"s, ShiftTab = "\0\x0f"s,
                  AltBracket = "\0\x1a"s, PgUp = "\0I"s;

// getch() would wait on an empty queue, so kbhit() is asked first and -1 stands for no key. An
// extended key gives its 0 byte here and its scan code on the next call.
int next_key() {
  return pc::kbhit() ? pc::getch() : -1;
}

// ---- Message ----

std::vector<uint8_t> g_shot;
// Stays at -1 until the first tick has looked at the cursor.
int16_t g_cursor_during = -1;
pc::isr g_old_tick = nullptr;
// Runs on each timer tick while Message() waits for its key. An empty g_shot means that no picture
// has been taken yet, so only the first tick after a clear records one. The handler that was
// installed before is called every time, so the tick chain stays whole.
void capture_tick() {
  if (g_shot.empty()) {
    g_shot = GuiTest::screen();
    g_cursor_during = must_show_mouse;
  }
  g_old_tick();
}

class MessageBox : public GuiTest {
 protected:
  void SetUp() override {
    // The wait before the key leaves time for a timer tick while the box is open.
    boot("wait 300\nkey a\nwait 10000\n");
    pattern();
    g_shot.clear();
    // The old vector must be read before the new one is installed, because capture_tick() calls
    // it; read afterwards, it would be capture_tick() itself.
    g_old_tick = pc::getvect(0x1C);
    pc::setvect(0x1C, capture_tick);
  }
};

class MessageWidth : public MessageBox, public ::testing::WithParamInterface<uint8_t> {};

// The box closes on the scripted key and returns it. The saved background must then be back on the
// screen and the temporary file message.img deleted.
TEST_P(MessageWidth, MarginOfWCharactersEachSide) {
  const uint8_t W = GetParam();
  const auto before = screen();
  EXPECT_EQ(Message("Hi", 100, 100, W), 'a');
  ASSERT_FALSE(g_shot.empty());
  // A character is 8 pixels wide, and the text has two plus W on each side. With W = 1 the right
  // edge is at 100 + 8 * 4 = 132.
  const int X = 100 + 8 * (2 + 2 * W);
  const auto at = [](int x, int y) { return g_shot[size_t(y) * 640 + x]; };
  EXPECT_EQ(at(100, 100), 8);
  EXPECT_EQ(at(X - 1, 100), 8);
  EXPECT_EQ(at(X, 100), 15);
  EXPECT_EQ(at(X, 130), 15);
  // The shadow is two columns wide, just right of the edge; the third column must still show the
  // background.
  EXPECT_EQ(at(X + 1, 115), 0);
  EXPECT_EQ(at(X + 2, 115), 0);
  EXPECT_EQ(at(X + 3, 115), before[115 * 640 + X + 3]);
  EXPECT_EQ(at(101, 101), 14);
  EXPECT_EQ(screen(), before);
  EXPECT_FALSE(std::filesystem::exists(pc::temp_path("message.img")));
}

INSTANTIATE_TEST_SUITE_P(Margins, MessageWidth, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "margin_" + std::to_string(info.param); });

class MessageCursor : public MessageBox, public ::testing::WithParamInterface<bool> {};

// The cursor is on while the box is open, even if it was off before, and afterwards it goes back
// to the state in which it was found.
TEST_P(MessageCursor, ShowsTheMouseWhileOpenAndLeavesItAsFound) {
  Msinit();
  if (GetParam()) Msshow();
  const auto before = screen();
  Message("Hi", 100, 100, 1);
  EXPECT_EQ(g_cursor_during, 1);
  EXPECT_EQ(must_show_mouse, GetParam() ? 1 : 0);
  EXPECT_EQ(screen(), before);
}

INSTANTIATE_TEST_SUITE_P(CursorWasOn, MessageCursor, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "shown" : "hidden"; });

// An extended key arrives as two bytes. Message() takes the 0 and returns it, and the scan code is
// left for the caller to read.
TEST_F(GuiTest, MessageReturnsZeroForAnExtendedKeyAndLeavesItsCode) {
  ext(72);
  EXPECT_EQ(Message("x", 10, 10, 0), 0);
  EXPECT_EQ(next_key(), 72);
}

// ---- Fields ----

struct FieldCase {
  const char* name;
  std::string text;
  // The longest text allowed, without its closing zero byte.
  uint8_t limit;
  uint8_t cham;  // numeric field only
  // With 1, Up and Down leave the field; with 0, Up cuts the text at the cursor instead.
  uint8_t type;
  std::string keys;
  std::string result_text;
  // 1 after Enter, 0 when another key ended the edit.
  int16_t result;
  int left_over;  // next key for the caller, -1 none
};

// Runs one edit on queued keys and checks its result, its text, the key left over and the bytes
// behind the buffer.
class Field : public GuiTest {
 protected:
  static constexpr size_t kGuard = 32;
  // The caller's buffer is limit + 1 bytes; the guard after it must stay untouched.
  template <typename Edit>
  void run(const FieldCase& c, Edit edit) {
    const size_t room = size_t(c.limit) + 1;
    // The starting text may be longer than the limit, so the larger size counts. With limit 3 and
    // "abc", 4 bytes belong to the field and the next 32 must stay '~'.
    std::vector<char> buf(std::max(room, c.text.size() + 1) + kGuard, '~');
    std::memcpy(buf.data(), c.text.c_str(), c.text.size() + 1);
    // The keys are queued first, since the edit does not return until it reads one that ends it.
    type(c.keys);
    EXPECT_EQ(edit(buf.data()), c.result);
    EXPECT_EQ(std::string(buf.data()), c.result_text);
    EXPECT_EQ(next_key(), c.left_over);
    for (size_t i = std::max(room, c.text.size() + 1); i < buf.size(); ++i)
      ASSERT_EQ(buf[i], '~') << "overflow at " << i;
  }
  MENU field{100, 100, 300, 124, ""};
};

class TextField : public Field, public ::testing::WithParamInterface<FieldCase> {};

// Covers plain letters, composed Vietnamese letters, cursor keys and each way out. "aa" becomes
// one letter unless Alt+[ has switched composition off. Ins cuts the text at the cursor: two Lefts
// from the end of "abc" leave "a". Minus ends the edit and is used up, so after "c-d" the next key
// is 'd'.
TEST_P(TextField, Keys) {
  const FieldCase& c = GetParam();
  run(c, [&](char* s) { return vd_getstring(field, s, c.limit, c.type); });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextField,
    ::testing::Values(
        FieldCase{"enter", "abc", 10, 0, 0, "\r", "abc", 1, -1},
        FieldCase{"doubled_a", "", 10, 0, 0, "aa\r", "â"_vn, 1, -1},
        FieldCase{"cursor_after_merge", "", 10, 0, 0, "aab\r", "âb"_vn, 1, -1},
        FieldCase{"composition_off", "", 10, 0, 0, AltBracket + "aa" + AltBracket + "\r", "aa", 1,
                  -1},
        FieldCase{"tone", "", 10, 0, 0, "toans\r", "toán"_vn, 1, -1},
        FieldCase{"full", "abc", 3, 0, 0, "d\r", "abc", 1, -1},
        FieldCase{"overflow", "", 3, 0, 0, "bcdfghkl\r", "bcd", 1, -1},
        FieldCase{"escape", "abc", 10, 0, 0, "\x1b", "abc", 0, -1},
        FieldCase{"tab_consumed", "abc", 10, 0, 0, "\tz", "abc", 0, 'z'},
        FieldCase{"byte15", "abc", 10, 0, 0, "\x0f", "abc", 0, -1},
        FieldCase{"minus_ends", "ab", 10, 0, 0, "c-d", "abc", 0, 'd'},
        FieldCase{"backspace", "abc", 10, 0, 0, "\b\b\r", "a", 1, -1},
        FieldCase{"backspace_at_start", "abc", 10, 0, 0, Home + "\bx\r", "xabc", 1, -1},
        FieldCase{"delete", "abc", 10, 0, 0, Left + Left + Del + "\r", "ac", 1, -1},
        FieldCase{"delete_at_end", "abc", 10, 0, 0, Del + Right + "d\r", "abcd", 1, -1},
        FieldCase{"insert_cuts", "abc", 10, 0, 0, Left + Left + Ins + "\r", "a", 1, -1},
        FieldCase{"end", "abc", 10, 0, 0, Home + End + "d\r", "abcd", 1, -1},
        FieldCase{"pgup", "abc", 10, 0, 0, PgUp + "d\r", "dabc", 1, -1},
        FieldCase{"up_type1_leaves", "abc", 10, 0, 1, Left + Up + "z", "abc", 0, 'z'},
        FieldCase{"down_type1_leaves", "abc", 10, 0, 1, Down, "abc", 0, -1},
        FieldCase{"up_type0_cuts", "abc", 10, 0, 0, Left + Left + Up + "\r", "a", 1, -1},
        FieldCase{"shift_tab_ignored", "abc", 10, 0, 0, ShiftTab + "\r", "abc", 1, -1},
        FieldCase{"capital_k_is_a_letter", "ab", 10, 0, 0, Left + "K\r", "aKb", 1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

class NumberField : public Field, public ::testing::WithParamInterface<FieldCase> {};

// A nonzero cham allows one decimal point; with 0, "1.2a-" gives "12". A point typed at the start
// becomes "0." and drops the rest, and in a field of one character only the "0" fits. Once the
// point is deleted or cut off, another may be typed. Tab and Shift+Tab are put back for the
// caller, while the text field uses Tab up.
TEST_P(NumberField, Keys) {
  const FieldCase& c = GetParam();
  run(c, [&](char* s) { return vd_getsnum(field, s, c.limit, c.cham, c.type); });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberField,
    ::testing::Values(
        FieldCase{"point_on_empty", "", 5, 1, 0, ".\r", "0.", 1, -1},
        FieldCase{"second_point_ignored", "", 5, 1, 0, "..\r", "0.", 1, -1},
        FieldCase{"point_again_after_backspace", "", 5, 1, 0, ".\b.\r", "0.", 1, -1},
        FieldCase{"point_after_digits", "", 5, 1, 0, "12.5.\r", "12.5", 1, -1},
        FieldCase{"point_at_start_drops_the_rest", "123", 5, 1, 0, Home + ".\r", "0.", 1, -1},
        FieldCase{"point_present_at_start", "1.5", 5, 1, 0, ".7\r", "1.57", 1, -1},
        FieldCase{"cut_point_allows_another", "1.5", 5, 1, 0, Left + Left + Ins + ".\r", "1.", 1,
                  -1},
        FieldCase{"delete_point", "1.5", 5, 1, 0, Left + Left + Del + ".\r", "1.5", 1, -1},
        FieldCase{"point_in_full_field", "", 1, 1, 0, ".\r", "0", 1, -1},
        FieldCase{"digits_only_without_cham", "", 5, 0, 0, "1.2a-", "12", 0, -1},
        FieldCase{"tab_put_back", "12", 5, 1, 0, "\t", "12", 0, '\t'},
        FieldCase{"shift_tab_put_back", "12", 5, 1, 0, ShiftTab, "12", 0, 15},
        FieldCase{"byte15_consumed", "12", 5, 1, 0, "\x0f", "12", 0, -1},
        FieldCase{"escape", "12", 5, 1, 0, "3\x1b", "123", 0, -1},
        FieldCase{"limit_capped_at_20", "", 30, 0, 0, std::string(25, '7') + "\r",
                  std::string(20, '7'), 1, -1},
        FieldCase{"full", "123", 3, 0, 0, "4\r", "123", 1, -1},
        FieldCase{"up_type1_leaves", "12", 5, 1, 1, Up, "12", 0, -1},
        FieldCase{"up_type0_cuts", "12", 5, 1, 0, Left + Up + "\r", "1", 1, -1},
        FieldCase{"composition_switch", "5", 5, 1, 0, AltBracket + "7" + AltBracket + "8\r", "578",
                  1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Field, HookSeesEveryByteAndEndsTheEdit) {
  // The hook is a lambda without captures, so it can reach this string only because it is static.
  // It is cleared because a static keeps its contents if the test is run again.
  static std::string seen;
  seen.clear();
  kel_getmessage = [](char ch) -> int16_t {
    seen.push_back(ch);
    // A nonzero answer ends the edit: 'q' is not inserted, the result is 0 and 'd' stays in the
    // queue.
    return ch == 'q';
  };
  char text[16] = "ab";
  type(Left + "cqd");
  EXPECT_EQ(vd_getstring(field, text, 10, 0), 0);
  EXPECT_STREQ(text, "acb");
  // For the Left key the hook gets the leading 0 byte but not the scan code 'K' after it.
  EXPECT_EQ(seen, "\0cq"s);
  EXPECT_EQ(next_key(), 'd');
}

// The field after the edits looks the same as a field opened on the final text.
struct RepaintCase {
  const char* name;
  std::string text, keys;
};

class Repaint : public Field, public ::testing::WithParamInterface<RepaintCase> {};

// Catches pixels left over from editing. The first run edits the text and keeps the screen; the
// second clears it, opens a field on the text the first run produced and closes it at once. The
// two screens must be equal, so a character not erased after a cut or a delete shows up.
TEST_P(Repaint, MatchesAFreshField) {
  char text[32];
  std::strcpy(text, GetParam().text.c_str());
  field.show(0, 0);  // the caller's sunken field
  type(GetParam().keys + "\r");
  vd_getstring(field, text, 20, 0);
  const auto edited = screen();
  fill(0, 0, 639, 479, 0);
  field.show(0, 0);
  type("\r");
  vd_getstring(field, text, 20, 0);
  EXPECT_EQ(edited, screen()) << text;
}

INSTANTIATE_TEST_SUITE_P(Edits, Repaint,
                         ::testing::Values(RepaintCase{"capital_k", "abc", Left + Left + "K"},
                                           RepaintCase{"capital_m", "abc", Home + "M"},
                                           RepaintCase{"cut", "abcdef", Left + Left + Left + Ins},
                                           RepaintCase{"tone_shortens", "toan", "s"},
                                           RepaintCase{"delete_first", "abc", Home + Del},
                                           RepaintCase{"backspace_all", "ab", "\b\b"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike Message(), the number field does not bring the cursor back: it is still hidden after the
// return, and a caller that wants it has to show it again.
TEST_F(Field, NumberFieldHidesTheMouseWhileEditing) {
  Msinit();
  Msshow();
  char text[8] = "1";
  type("2\r");
  vd_getsnum(field, text, 5, 0, 0);
  EXPECT_EQ(must_show_mouse, 0);
}

// One call of a string helper, with the text before and after it.
struct StringOp {
  const char* name;
  std::string before;
  char op;  // i insert 'X', d delete, e cut
  // Counted from 0; for the cut it is also the number of characters kept, so 1 turns "abcd" into
  // "a".
  uint8_t pos;
  std::string after;
};

// These helpers work on plain memory, so no machine is started.
class StringOps : public ::testing::TestWithParam<StringOp> {};

// A position equal to the length is allowed: inserting there appends, while deleting or cutting
// there changes nothing. The buffer of 16 bytes leaves room for the one character an insert adds.
TEST_P(StringOps, EditInPlace) {
  char s[16] = {};
  std::strcpy(s, GetParam().before.c_str());
  if (GetParam().op == 'i') vd_insertstringpos(s, GetParam().pos, 'X');
  if (GetParam().op == 'd') vd_deletestringpos(s, GetParam().pos);
  if (GetParam().op == 'e') vd_deletestringend(s, GetParam().pos);
  EXPECT_EQ(std::string(s), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Ops, StringOps,
                         ::testing::Values(StringOp{"insert_front", "abc", 'i', 0, "Xabc"},
                                           StringOp{"insert_end", "abc", 'i', 3, "abcX"},
                                           StringOp{"delete_middle", "abc", 'd', 1, "ac"},
                                           StringOp{"delete_past_end", "abc", 'd', 3, "abc"},
                                           StringOp{"cut_middle", "abcd", 'e', 1, "a"},
                                           StringOp{"cut_at_end", "abcd", 'e', 4, "abcd"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
